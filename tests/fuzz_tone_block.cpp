// libFuzzer target: the first byte picks the decimal separator, the rest is
// the input text. Whatever the text, the core answers with one of the check
// stage's messages or with seven finite positive singles and seven texts of
// the shape their field's decimals ask for.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tone_block.h"

namespace {

using namespace quarvelline;

void require(bool condition) {
  if (!condition) std::abort();
}

// ASCII bytes stand for themselves; the others pick a separator of two or
// three bytes in UTF-8.
char32_t separator_from(std::uint8_t byte) {
  if (byte < 0x80) return byte;
  return byte < 0xC0 ? U'\u066B' : U'\u2396';
}

bool is_check_stage_message(calc_message m) {
  switch (m) {
    case calc_message::not_a_number:
    case calc_message::negative:
    case calc_message::zero:
    case calc_message::below_minimum:
    case calc_message::above_maximum:
    case calc_message::check_error: return true;
    case calc_message::calculation_error:
    case calc_message::display_error: return false;
  }
  return false;
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Digits, then for d > 0 the separator and exactly d digits.
bool has_fixed_point_shape(std::string_view text, int d, std::string_view separator) {
  if (d == 0) return all_digits(text);
  if (text.size() < separator.size() + static_cast<std::size_t>(d) + 1) return false;
  const std::size_t at = text.size() - static_cast<std::size_t>(d) - separator.size();
  return all_digits(text.substr(0, at)) && text.substr(at, separator.size()) == separator &&
         all_digits(text.substr(at + separator.size()));
}

void check_accepted(const component_values& v, char32_t separator) {
  for (result_field f : all_result_fields) require(std::isfinite(v[f]) && v[f] > 0);
  const std::optional<display_texts> texts = format_results(v, separator);
  require(texts.has_value());
  const std::string sep = utf8_encode(separator);
  for (result_field f : all_result_fields) {
    const std::string& text = (*texts)[static_cast<std::size_t>(f)];
    const std::optional<int> d = display_decimals(f, v[f]);
    if (!d) {
      require(f == result_field::C2 || f == result_field::C3 || f == result_field::C4);
      require(text == less_than_text);
    } else {
      require(*d >= 0 && *d <= 6 && has_fixed_point_shape(text, *d, sep));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char32_t separator = separator_from(data[0]);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const tone_block_result r = compute_tone_block(text, separator);
  if (const auto* v = std::get_if<component_values>(&r)) {
    check_accepted(*v, separator);
  } else {
    const calc_message m = std::get<calc_message>(r);
    require(is_check_stage_message(m) && !message_text(m).empty());
    // Not a number exactly when the conversion finds none.
    require((m == calc_message::not_a_number) == !text_to_extended(text, separator).has_value());
  }
  return 0;
}
