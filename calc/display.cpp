// SPDX-License-Identifier: MIT
// Display stage: decimals by field and size, rounding, fixed-point text.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "tone_block.h"
#include "utf8.h"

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

// The display shows at most 8 integer digits in fixed-point form: for d
// decimals, |n| must stay below 10^8 * 10^d (compared, not divided: a 64-bit
// division costs more than the whole rest of a field).
constexpr std::int64_t displayable_limits[] = {
    100'000'000LL,       1'000'000'000LL,      10'000'000'000LL,     100'000'000'000LL,
    1'000'000'000'000LL, 10'000'000'000'000LL, 100'000'000'000'000LL};

// Inside the hot path decimals are a plain int: an optional<int> return is
// packed through the stack and costs a store-forwarding stall per field.
constexpr int less_than = -1;

int capacitor_decimals(float x) {
  if (x > ten) return 1;
  if (x > tenth) return 3;
  if (x > thousandth) return 4;
  if (x >= ten_thousandth) return 6;
  return less_than;
}

int r2_decimals(float x) { return x >= ten ? 1 : x >= one ? 2 : 3; }
int r4_r5_decimals(float x) { return x >= ten ? 0 : x >= one ? 1 : 3; }

// floor(y + 0.5) for a single y, or nothing when it does not fit in 64 bits.
// y + 0.5 is exact in double whenever y has a fractional part that matters
// (|y| < 2^23 and |y| >= 2^-29); a smaller y sums to within 2^-29 of 0.5,
// which floors like the exact sum, so k + 0.5 goes up to k + 1 and nothing
// else moves.
bool round_half_up(float y, std::int64_t& n) {
  const double sum = static_cast<double>(y) + 0.5;
  if (!(std::fabs(sum) < 0x1p63)) return false;
  n = static_cast<std::int64_t>(sum);     // truncates toward zero
  if (static_cast<double>(n) > sum) --n;  // so step down for negative sums
  return true;
}

// Every 64-bit power of ten, for counting digits without a chain of divisions.
constexpr std::array<std::uint64_t, 20> powers_of_ten = [] {
  std::array<std::uint64_t, 20> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

// log10 from the bit width (1233 / 4096 ~ log10(2)), corrected by one
// comparison; v | 1 has as many digits as v and keeps 0 at one digit.
int decimal_digits(std::uint64_t v) {
  v |= 1;
  // At most 64 * 1233 >> 12 = 19, so the narrowing keeps the value.
  const int estimate = static_cast<int>((std::bit_width(v) * 1233) >> 12);
  return estimate - (v < powers_of_ten[static_cast<std::size_t>(estimate)] ? 1 : 0) + 1;
}

// "00", "01", ..., "99": two digits per division halves the dependent chain.
constexpr std::array<char, 200> digit_pairs = [] {
  std::array<char, 200> t{};
  for (std::size_t i = 0; i < 100; ++i) {
    t[2 * i] = static_cast<char>('0' + i / 10);
    t[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

// The last `count` digits of v, zero-padded, written so that they end at `end`.
char* write_digits_backwards(char* end, std::uint64_t v, int count) {
  for (; count >= 2; count -= 2, v /= 100) {
    end -= 2;
    end[0] = digit_pairs[2 * (v % 100)];
    end[1] = digit_pairs[2 * (v % 100) + 1];
  }
  if (count > 0) *--end = static_cast<char>('0' + v % 10);
  return end;
}

// Writes n with the separator before its last d digits, zero-padded so that
// at least one digit stands before the separator: (150, 3) -> "0,150".
void write_fixed_point(std::int64_t n, int d, const utf8_char& separator, std::string& out) {
  // Work on the magnitude as unsigned so that INT64_MIN is no trap.
  const std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  const int total_digits = std::max(decimal_digits(magnitude), d + 1);
  char digits[20];
  const char* from = write_digits_backwards(digits + total_digits, magnitude, total_digits);

  out.resize((n < 0 ? 1 : 0) + static_cast<std::size_t>(total_digits) + (d > 0 ? separator.size : 0));
  char* to = out.data();
  if (n < 0) *to++ = '-';
  for (int i = 0; i < total_digits - d; ++i) *to++ = *from++;
  if (d > 0)
    for (std::size_t i = 0; i < separator.size; ++i) *to++ = separator.bytes[i];
  for (int i = 0; i < d; ++i) *to++ = *from++;
}

// x rounded to d decimals, times 10^d, in n. False on a fault.
bool round_scaled(float x, int d, std::int64_t& n) {
  if (d < 0 || d > max_decimals || !std::isfinite(x)) return false;
  // Single times single: the exact product rounded once to a single, so a
  // decimal ...5 at the first dropped place may go either way (1.045 -> 1,04).
  const float y = x * rounding_factors[d];
  return round_half_up(y, n);
}

int decimals_for(result_field f, float x) {
  switch (f) {
    case result_field::C1: return 0;
    case result_field::C2:
    case result_field::C3:
    case result_field::C4: return capacitor_decimals(x);
    case result_field::R2: return r2_decimals(x);
    case result_field::R4:
    case result_field::R5: return r4_r5_decimals(x);
  }
  return less_than;
}

// A field as the display rounds it: its decimals in d (less_than for the
// text instead of a number) and, for a number, n. False on an internal fault.
// The texts and the shown numbers both come from here, so they agree.
bool round_field(result_field f, float x, int& d, std::int64_t& n) {
  if (!std::isfinite(x)) return false;
  d = decimals_for(f, x);
  if (d == less_than) return true;
  // Past 8 integer digits the fixed-point display would change form: no
  // value of the calculation comes near, so treat it as an internal fault.
  return round_scaled(x, d, n) && n < displayable_limits[d] && n > -displayable_limits[d];
}

bool write_field_text(result_field f, float x, const utf8_char& separator, std::string& out) {
  int d = 0;
  std::int64_t n = 0;
  if (!round_field(f, x, d, n)) return false;
  if (d == less_than)
    out = less_than_text;
  else
    write_fixed_point(n, d, separator, out);
  return true;
}

}  // namespace

std::optional<int> display_decimals(result_field f, float x) {
  const int d = decimals_for(f, x);
  if (d == less_than) return std::nullopt;
  return d;
}

std::optional<rounded_value> rounded_text(float x, int d, char32_t decimal_separator) {
  rounded_value r{0, {}};
  if (!round_scaled(x, d, r.n)) return std::nullopt;
  write_fixed_point(r.n, d, encode_utf8(decimal_separator), r.text);
  return r;
}

std::optional<std::string> display_text(result_field f, float x, char32_t decimal_separator) {
  std::string text;
  if (!write_field_text(f, x, encode_utf8(decimal_separator), text)) return std::nullopt;
  return text;
}

std::optional<display_texts> format_results(const component_values& v, char32_t decimal_separator) {
  const utf8_char separator = encode_utf8(decimal_separator);
  // One named result, returned on every path, so that it is built in place.
  std::optional<display_texts> texts(std::in_place);
  for (result_field f : all_result_fields) {
    if (!write_field_text(f, v[f], separator, (*texts)[static_cast<std::size_t>(f)])) {
      texts.reset();
      break;
    }
  }
  return texts;
}

double shown_number::value() const {
  // scaled is below 10^14 and 10^decimals at most 10^6, both exact doubles,
  // so the one rounding is the division's: the double nearest the decimal.
  return static_cast<double>(scaled) / static_cast<double>(rounding_factors[decimals]);
}

std::optional<shown_numbers> shown_results(const component_values& v) {
  shown_numbers shown{};
  for (result_field f : all_result_fields) {
    shown_number& s = shown[static_cast<std::size_t>(f)];
    if (!round_field(f, v[f], s.decimals, s.scaled)) return std::nullopt;
    s.less_than = s.decimals == less_than;
    if (s.less_than) s.decimals = 0;
  }
  return shown;
}

}  // namespace quarvelline
