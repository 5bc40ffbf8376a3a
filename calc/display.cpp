// Display stage: decimals by field and size, rounding, fixed-point text.
#include <cmath>

#include "tone_block.h"

namespace quarvelline {
namespace {

// Range limits in their own formats; a single compares exactly with each
// (0.1 as a double lies below the single nearest 0.1, so C3 at R = 22 kOhm
// shows three decimals while C2 at R = 15 kOhm, just below it, shows four).
constexpr float ten = 10.0f, one = 1.0f;
constexpr double tenth = 0.1, thousandth = 0.001, ten_thousandth = 0.0001;

// 10^d as singles, all exact.
constexpr float rounding_factors[] = {1.0f, 10.0f, 100.0f, 1000.0f, 10000.0f, 100000.0f, 1000000.0f};
constexpr int max_decimals = 6;

// The display shows at most 8 significant digits in fixed-point form.
constexpr std::int64_t largest_displayable_integer_part = 99'999'999;

std::optional<int> capacitor_decimals(float x) {
  if (x > ten) return 1;
  if (x > tenth) return 3;
  if (x > thousandth) return 4;
  if (x >= ten_thousandth) return 6;
  return std::nullopt;
}

int r2_decimals(float x) { return x >= ten ? 1 : x >= one ? 2 : 3; }
int r4_r5_decimals(float x) { return x >= ten ? 0 : x >= one ? 1 : 3; }

std::int64_t power_of_ten(int d) {
  std::int64_t p = 1;
  while (d-- > 0) p *= 10;
  return p;
}

// n with the separator before its last d digits, zero-padded so that at
// least one digit stands before the separator: (150, 3) -> "0,150".
std::string fixed_point(std::int64_t n, int d, std::string_view separator) {
  char digits[24];
  int count = 0;
  // Work on the magnitude as unsigned so that INT64_MIN is no trap.
  std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0 || count <= d);

  std::string text;
  text.reserve(static_cast<std::size_t>(count) + separator.size() + 1);
  if (n < 0) text += '-';
  for (int i = count - 1; i >= 0; --i) {
    text += digits[i];
    if (i == d && d > 0) text += separator;
  }
  return text;
}

}  // namespace

std::optional<int> display_decimals(result_field f, float x) {
  switch (f) {
    case result_field::C1: return 0;
    case result_field::C2:
    case result_field::C3:
    case result_field::C4: return capacitor_decimals(x);
    case result_field::R2: return r2_decimals(x);
    case result_field::R4:
    case result_field::R5: return r4_r5_decimals(x);
  }
  return std::nullopt;
}

std::optional<rounded_value> rounded_text(float x, int d, char32_t decimal_separator) {
  if (d < 0 || d > max_decimals || !std::isfinite(x)) return std::nullopt;
  // Single times single: the exact product rounded once to a single, so a
  // decimal ...5 at the first dropped place may go either way (1.045 -> 1,04).
  const float y = x * rounding_factors[d];
  if (!std::isfinite(y)) return std::nullopt;
  // y + 0.5 is exact in extended for every y that can reach here with a
  // fractional part, so k + 0.5 always goes up to k + 1.
  const long double n = std::floor(static_cast<long double>(y) + 0.5L);
  if (!(std::fabs(n) < 0x1p63L)) return std::nullopt;
  const auto whole = static_cast<std::int64_t>(n);
  return rounded_value{whole, fixed_point(whole, d, utf8_encode(decimal_separator))};
}

std::optional<std::string> display_text(result_field f, float x, char32_t decimal_separator) {
  if (!std::isfinite(x)) return std::nullopt;
  const std::optional<int> d = display_decimals(f, x);
  if (!d) return std::string(less_than_text);
  std::optional<rounded_value> r = rounded_text(x, *d, decimal_separator);
  // Past 8 integer digits the fixed-point display would change form: no
  // value of the calculation comes near, so treat it as an internal fault.
  if (!r || r->n / power_of_ten(*d) > largest_displayable_integer_part ||
      r->n / power_of_ten(*d) < -largest_displayable_integer_part)
    return std::nullopt;
  return std::move(r->text);
}

std::optional<display_texts> format_results(const component_values& v, char32_t decimal_separator) {
  display_texts texts;
  for (result_field f : all_result_fields) {
    std::optional<std::string> text = display_text(f, v[f], decimal_separator);
    if (!text) return std::nullopt;
    texts[static_cast<std::size_t>(f)] = std::move(*text);
  }
  return texts;
}

}  // namespace quarvelline
