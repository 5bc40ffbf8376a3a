// SPDX-License-Identifier: MIT
// libFuzzer target: the first byte picks the decimal separator, the rest is
// the input text. The core must answer exactly as the exact model does: the
// same message, always one of the check stage, or the same seven singles bit
// for bit and the same seven display texts byte for byte. The converted
// extended value is compared too, since the rounding to a single hides most
// conversion faults.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "exact_reference.h"
#include "tone_block.h"
#include "utf8.h"

namespace {

using namespace quarvelline;

constexpr const char* field_names[result_field_count] = {"C1", "C2", "C3", "C4", "R2", "R4", "R5"};

// Prints what differs and stops, so that libFuzzer keeps the input.
[[noreturn]] void fail(std::string_view text, std::string_view separator, const std::string& what) {
  std::fprintf(stderr, "input \"%.*s\" separator \"%.*s\": %s\n", static_cast<int>(text.size()), text.data(),
               static_cast<int>(separator.size()), separator.data(), what.c_str());
  std::abort();
}

// ASCII bytes stand for themselves; the others pick a separator of two,
// three or four bytes in UTF-8.
char32_t separator_from(std::uint8_t byte) {
  if (byte < 0x80) return byte;
  return byte < 0xAB ? U'\u066B' : byte < 0xD6 ? U'\u2396' : U'\U0001D7D8';
}

std::string hex_bits(float x) {
  std::ostringstream s;
  s << std::hexfloat << x << " (0x" << std::hex << std::bit_cast<std::uint32_t>(x) << ")";
  return s.str();
}

void compare_conversion(std::string_view text, char32_t separator, std::string_view sep) {
  const std::optional<extended> core = text_to_extended(text, separator);
  const std::optional<exact::binary> model = exact::text_value(text, sep);
  if (core.has_value() != model.has_value())
    fail(text, sep, core ? "the core reads a number, the model none" : "the core reads no number");
  if (!core) return;
  const extended_bits got = extended_bits_of(*core);
  if (exact::compare(exact::from_x87({got.significand, got.sign_exponent}), *model) != 0) {
    const exact::x87_image expected = exact::to_x87(*model);
    std::ostringstream s;
    s << std::hex << "extended image 0x" << got.sign_exponent << ":0x" << got.significand << ", expected 0x"
      << expected.sign_exponent << ":0x" << expected.significand;
    fail(text, sep, s.str());
  }
}

void compare_values(std::string_view text, char32_t separator, std::string_view sep,
                    const component_values& got, const exact::singles& expected) {
  const std::optional<display_texts> texts = format_results(got, separator);
  if (!texts) fail(text, sep, "format_results failed");
  for (std::size_t f = 0; f < result_field_count; ++f) {
    const float value = got[all_result_fields[f]];
    if (std::bit_cast<std::uint32_t>(value) != std::bit_cast<std::uint32_t>(expected[f]))
      fail(text, sep,
           std::string(field_names[f]) + " = " + hex_bits(value) + ", expected " + hex_bits(expected[f]));
    const std::string expected_text = exact::display_text(static_cast<int>(f), expected[f], sep);
    if ((*texts)[f] != expected_text)
      fail(text, sep,
           std::string(field_names[f]) + " text \"" + (*texts)[f] + "\", expected \"" + expected_text + "\"");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char32_t separator = separator_from(data[0]);
  const std::string sep = utf8_string(separator);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  compare_conversion(text, separator, sep);
  const tone_block_result core = compute_tone_block(text, separator);
  const exact::outcome model = exact::tone_block(text, sep);
  if (const auto* expected = std::get_if<exact::outcome_message>(&model)) {
    const auto* got = std::get_if<calc_message>(&core);
    if (got == nullptr) fail(text, sep, "accepted, expected: " + std::string(exact::message_text(*expected)));
    if (!is_check_stage_message(*got)) fail(text, sep, "internal fault: " + std::string(message_text(*got)));
    if (message_text(*got) != exact::message_text(*expected))
      fail(text, sep,
           "message \"" + std::string(message_text(*got)) + "\", expected \"" +
               std::string(exact::message_text(*expected)) + "\"");
    return 0;
  }
  const auto* got = std::get_if<component_values>(&core);
  if (got == nullptr) fail(text, sep, "rejected: " + std::string(message_text(std::get<calc_message>(core))));
  compare_values(text, separator, sep, *got, std::get<exact::singles>(model));
  return 0;
}
