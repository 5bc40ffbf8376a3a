// SPDX-License-Identifier: MIT
// The tone-block calculation: from the text of the input field to either one
// message for the user or the seven component values, and from those values to
// the seven display texts.
//
// Arithmetic environment. Every value the user sees is an IEEE single; every
// intermediate result inside one formula is the x87 80-bit extended type
// (`extended`, extended.h: 64-bit significand), rounded to nearest, ties to
// even. Where that is the hardware's long double, the process keeps the
// default x87 control word of x86-64 Linux (0x037F: 64-bit precision, round
// to nearest). Faults (invalid operation, division by zero, overflow) are not
// trapped: they are recognised from the value they leave behind (NaN or
// infinity), which is deterministic and does not depend on the optimisation
// level. Underflow and inexact results are not faults.
//
// Texts are UTF-8. The decimal separator is one Unicode character, passed in
// by the caller (the user's locale's, "," under the usual Russian settings).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "extended.h"

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "float and double must be IEEE 754 single and double");

namespace quarvelline {

// The seven result fields, always in this order (window rows, report lines).
enum class result_field : std::uint8_t { C1, C2, C3, C4, R2, R4, R5 };
inline constexpr std::size_t result_field_count = 7;
inline constexpr std::array<result_field, result_field_count> all_result_fields = {
    result_field::C1, result_field::C2, result_field::C3, result_field::C4,
    result_field::R2, result_field::R4, result_field::R5};

// What each field holds and the unit it is shown in, in field order, as the
// windows caption them ("<quantity>, <unit>") and the report lists them
// ("<quantity>: <value> <unit>").
struct field_naming {
  std::string_view quantity;  // "Ёмкость конденсатора C1"
  std::string_view unit;      // "пФ"
};
inline constexpr std::array<field_naming, result_field_count> field_namings = {{
    {"Ёмкость конденсатора C1", "пФ"},
    {"Ёмкость конденсатора C2", "мкФ"},
    {"Ёмкость конденсатора C3", "мкФ"},
    {"Ёмкость конденсатора C4", "мкФ"},
    {"Сопротивление резистора R2", "кОм"},
    {"Сопротивление резистора R4", "кОм"},
    {"Сопротивление резистора R5", "кОм"},
}};

// A field's caption in the windows: field_caption(result_field::C1) -> "Ёмкость конденсатора C1, пФ".
std::string field_caption(result_field f);

// The input field's caption, which the messages about its text quote.
inline constexpr std::string_view input_caption = "Сопротивления резисторов R1 и R3, кОм";

// C1 in picofarads, C2..C4 in microfarads, R2, R4, R5 in kilohms; R is
// R1 = R3 in kilohms, the checked single they were computed for.
struct component_values {
  float C1 = 0, C2 = 0, C3 = 0, C4 = 0, R2 = 0, R4 = 0, R5 = 0;
  float R = 0;

  float operator[](result_field f) const;
};

// The accepted R in kilohms, as doubles: a single compares with them exactly.
// The double 0.1 lies just below the single 0.1f, so R = 0.1 is accepted.
inline constexpr double lowest_r_kohm = 0.1;
inline constexpr double highest_r_kohm = 15000;

// Whether R passes the check stage's range tests:
//   is_accepted_r(0.1f) -> true, is_accepted_r(0.0999999f) -> false,
//   is_accepted_r(15000.001f) -> false
constexpr bool is_accepted_r(float R) {
  return static_cast<double>(R) >= lowest_r_kohm && static_cast<double>(R) <= highest_r_kohm;
}

// Every failure the calculate command can report, one fixed text each.
enum class calc_message : std::uint8_t {
  not_a_number,       // the text does not read as a number
  negative,           // R < 0
  zero,               // R == 0
  below_minimum,      // R < lowest_r_kohm
  above_maximum,      // R > highest_r_kohm
  check_error,        // arithmetic fault while checking (R beyond the single range)
  calculation_error,  // fault in the formulas (never happens for a checked R)
  display_error,      // fault while rounding or writing a result
};

// Whether the message answers the text itself (conversion and range tests)
// rather than reporting an internal fault of the calculation or display stage.
constexpr bool is_check_stage_message(calc_message m) {
  return m != calc_message::calculation_error && m != calc_message::display_error;
}

// The Russian text shown in the message box, UTF-8.
std::string_view message_text(calc_message m);

using tone_block_result = std::variant<component_values, calc_message>;

// Check stage (conversion and range tests), then the calculation stage.
//   compute_tone_block("120", U',')   -> {C1 = 833.333313f, C2 = 0.0124999993f, ..., R = 120}
//   compute_tone_block("0.1", U',')   -> calc_message::not_a_number
//   compute_tone_block("-0", U',')    -> calc_message::zero
//   compute_tone_block("1e39", U',')  -> calc_message::check_error
tone_block_result compute_tone_block(std::string_view text, char32_t decimal_separator);

// The calculation stage alone, for an R that has passed the check stage.
tone_block_result compute_components(float R);

// The conversion of the check stage: the extended value of the text, or
// nothing when the text is not a number. The whole text must read as, in
// this order:
//   spaces    any number of " " (U+0020 only: no tab, no no-break space)
//   sign      "+" or "-", optional
//   mantissa  ASCII digits, then optionally the separator (its UTF-8 bytes)
//             and more digits; at least one digit or the separator
//   exponent  optional: "E" or "e", an optional sign, then digits, each read
//             only while the exponent so far is below 500 (no digits: 0)
//   spaces    any number of " "
// Nothing too when the mantissa's digits or the scaled value go beyond the
// extended range; a value too small for it becomes zero.
//   text_to_extended(" -1,5e2 ", U',') -> -150
//   text_to_extended("+,5", U',')      -> 0.5
//   text_to_extended("5,", U',')       -> 5
//   text_to_extended(",", U',')        -> 0
//   text_to_extended(",5e1", U',')     -> 5
//   text_to_extended("1e", U',')       -> 1
//   text_to_extended("1e+", U',')      -> 1
//   text_to_extended("1e00002", U',')  -> 100
//   text_to_extended("0e4999", U',')   -> 0
//   text_to_extended("1e-4999", U',')  -> 0
//   text_to_extended("0e5000", U',')   -> nullopt (the last "0" is left over)
//   text_to_extended("1e4933", U',')   -> nullopt (beyond the extended range)
//   text_to_extended("", U',')         -> nullopt
//   text_to_extended("-", U',')        -> nullopt
//   text_to_extended("e5", U',')       -> nullopt
//   text_to_extended("- 1", U',')      -> nullopt
//   text_to_extended("\t1", U',')      -> nullopt
//   text_to_extended("1.5", U',')      -> nullopt
//   text_to_extended("1 000", U',')    -> nullopt
//   text_to_extended("1,5,", U',')     -> nullopt
std::optional<extended> text_to_extended(std::string_view text, char32_t decimal_separator);

// ---- Display stage ----

// Shown instead of a number for a capacitor below 0.0001 uF; always a comma.
inline constexpr std::string_view less_than_text = "менее 0,0001";

// Decimals for a value of a field, chosen on the unrounded single; nothing
// means the field shows `less_than_text`.
std::optional<int> display_decimals(result_field f, float x);

struct rounded_value {
  std::int64_t n;    // x rounded to d decimals, times 10^d
  std::string text;  // n written with d decimals
};

// x rounded to d decimals (d in 0..6): y = x * 10^d rounded to a single,
// n = floor(y + 0.5) exactly, text = n with the separator before its last d
// digits and at least one digit before the separator.
//   rounded_text(0.150000006f, 3, U',') -> {150, "0,150"}
//   rounded_text(1.04499996f, 2, U',')  -> {104, "1,04"}
// Nothing when x is not finite or n does not fit in 64 bits.
std::optional<rounded_value> rounded_text(float x, int d, char32_t decimal_separator);

// The display text of one field, or nothing on an internal fault (a value
// that is not finite, or has more integer digits than the display can show).
std::optional<std::string> display_text(result_field f, float x, char32_t decimal_separator);

using display_texts = std::array<std::string, result_field_count>;

// All seven display texts in field order, or nothing on an internal fault.
std::optional<display_texts> format_results(const component_values& v, char32_t decimal_separator);

// One field as the display shows it, as a number: the value rounded to
// `decimals` decimals, or a capacitor shown as less_than_text.
struct shown_number {
  bool less_than = false;
  std::int64_t scaled = 0;  // the rounded value times 10^decimals
  int decimals = 0;

  // scaled / 10^decimals, the double nearest the decimal the display
  // writes: {150, 3} -> 0.15, as "0,150" reads; 0 for less_than.
  double value() const;
};

using shown_numbers = std::array<shown_number, result_field_count>;

// The numbers behind format_results' texts, from the same rounding, in field
// order; nothing exactly when format_results gives nothing.
//   shown_results(R = 120)   -> C1 {833, 0} ("833"), C2 {125, 4} ("0,0125"), ..., R5 {72, 1} ("7,2")
//   shown_results(R = 15000) -> C2 {.less_than = true} ("менее 0,0001"), ...
std::optional<shown_numbers> shown_results(const component_values& v);

}  // namespace quarvelline
