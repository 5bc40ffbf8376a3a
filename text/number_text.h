// SPDX-License-Identifier: MIT
// Numbers to text and back with the user's decimal separator: the one
// separator type every writer of numbers takes, and the writers.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "refused_characters.h"
#include "utf8.h"

namespace quarvelline::text {

// Whether `c` is a bidi control: one that embeds, overrides or isolates a
// direction (U+202A..U+202E, U+2066..U+2069) or marks one (U+200E, U+200F,
// U+061C). Invisible, and they reorder the text around them.
//   is_bidi_control(U'\u202E') -> true      is_bidi_control(U'\u200D') -> false
constexpr bool is_bidi_control(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
         c == 0x061C;
}

// Whether `c` is of a category no separator may be (refused_characters.h):
// a decimal digit of any script, a space, line or paragraph separator, a
// control, a format character (invisible, as U+200B, U+00AD, U+FEFF and the
// bidi controls), a combining mark or a surrogate.
//   is_refused_category(U'\u0663') -> true (Arabic-Indic three)
//   is_refused_category(U'\u00A0') -> true (no-break space)    is_refused_category(U',') -> false
constexpr bool is_refused_category(char32_t c) {
  const auto* after = std::ranges::upper_bound(refused_character_ranges, c, {}, &code_point_range::first);
  return after != refused_character_ranges.begin() && c <= std::prev(after)->last;
}

// Whether `c` can serve as decimal separator: a code point of no refused
// category (is_refused_category), neither a sign nor an exponent letter,
// and no noncharacter such as U+FFFE, which XML 1.0 or interchange has no
// place for, since the separator ends up in SVG too. Such a character would
// be taken for part of the number, or hide in it: "-20\u200B1553" reads as
// -201553.
//   is_separator_character(U',')      -> true
//   is_separator_character(U'\u066B') -> true (Arabic decimal separator)
//   is_separator_character(U'e')      -> false
//   is_separator_character(U'\uFF10') -> false (full-width digit zero)
//   is_separator_character(U'\uFFFE') -> false (noncharacter)
constexpr bool is_separator_character(char32_t c) {
  constexpr std::u32string_view taken = U"+-eE";
  // U+FDD0..U+FDEF and the last two code points of every plane.
  const bool noncharacter = (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
  return c <= 0x10FFFF && !noncharacter && !is_refused_category(c) &&
         taken.find(c) == std::u32string_view::npos;
}

// One character that is_separator_character accepts, with its UTF-8 bytes.
// Texts from outside come in through of_utf8 or of, which refuse the others;
// a literal converts at compile time and does not compile when refused:
//   decimal_separator::of_utf8(",")          -> U',' ","
//   decimal_separator::of_utf8("\xD9\xAB")   -> U'\u066B' "\xD9\xAB"
//   decimal_separator::of_utf8(",,")         -> nothing
//   decimal_separator::of_utf8("\xC0\x80")   -> nothing (overlong)
//   decimal_separator::of(U'\uFFFF')         -> nothing
//   decimal_separator sep = U',';            // fine; U'5' or "5" would not compile
class decimal_separator {
 public:
  // ".".
  constexpr decimal_separator() = default;
  // A literal, U',' or ",", checked as the program is compiled.
  consteval decimal_separator(char32_t c) : decimal_separator(checked(c)) {}  // NOLINT: implicit
  consteval decimal_separator(const char* utf8)
      : decimal_separator(checked_utf8(utf8)) {}  // NOLINT: implicit

  static constexpr std::optional<decimal_separator> of(char32_t c) {
    if (!is_separator_character(c)) return std::nullopt;
    return decimal_separator(c, encode_utf8(c));
  }
  // Exactly one well-formed character.
  static constexpr std::optional<decimal_separator> of_utf8(std::string_view bytes) {
    const std::optional<utf8_decoded> c = decode_utf8(bytes);
    if (!c || c->size != bytes.size()) return std::nullopt;
    return of(c->character);
  }

  constexpr char32_t character() const { return character_; }
  std::string_view utf8() const { return bytes_.view(); }

  friend constexpr bool operator==(const decimal_separator& a, const decimal_separator& b) {
    return a.character_ == b.character_;
  }

 private:
  constexpr decimal_separator(char32_t c, utf8_char bytes) : character_(c), bytes_(bytes) {}
  static consteval decimal_separator checked(char32_t c) {
    if (!is_separator_character(c)) throw "not a decimal separator";
    return decimal_separator(c, encode_utf8(c));
  }
  static consteval decimal_separator checked_utf8(std::string_view bytes) {
    const std::optional<decimal_separator> s = of_utf8(bytes);
    if (!s) throw "not a decimal separator";
    return *s;
  }

  char32_t character_ = U'.';
  utf8_char bytes_ = encode_utf8(U'.');
};

// The locale's radix text as separator; "." when it is not one.
//   separator_or_point(",")  -> ','     separator_or_point("")   -> '.'
//   separator_or_point("\xEF\xBF\xBE") -> '.' (U+FFFE)
decimal_separator separator_or_point(std::string_view radix);

// A finite number written with "." or the separator before its fraction;
// nothing for anything else.
//   read_decimal("0,9", ',') -> 0.9     read_decimal("0.9", ',') -> 0.9
//   read_decimal("1e400", '.') -> nothing      read_decimal("1,2x", ',') -> nothing
std::optional<double> read_decimal(std::string_view text, decimal_separator separator);

// ---- Numbers for data: ASCII minus, nothing when not finite ----

// `x` with `decimals` decimals, never "-0".
//   fixed_text(-2.346, 2, ',') -> "-2,35"     fixed_text(-0.001, 2, '.') -> "0.00"
//   fixed_text(NaN, 2, '.')    -> nothing
std::optional<std::string> fixed_text(double x, int decimals, decimal_separator separator);

// `x` with `significant` significant digits as printf's %g writes it:
//   general_text(25.118864, 6, ',') -> "25,1189"    general_text(20000, 6, '.') -> "20000"
std::optional<std::string> general_text(double x, int significant, decimal_separator separator);

// The field delimiter of CSV whose numbers take `separator`: ";" beside a
// decimal ",", as spreadsheets of such locales read it, else ",".
//   csv_delimiter(',') -> ';'      csv_delimiter('.') -> ','
char csv_delimiter(decimal_separator separator);

// The fields joined by csv_delimiter(separator), without a line end:
//   csv_line({"20", "-1,5"}, ',') -> "20;-1,5"
std::string csv_line(std::span<const std::string> fields, decimal_separator separator);

// ---- Numbers for people: a minus sign (U+2212) for negative values ----

// `value` with `decimals` decimals, never "−0": number_text(-2.5, 1, ',') -> "−2,5".
// "?" when not finite.
std::string number_text(double value, int decimals, decimal_separator separator);

// The significant digits of a value in a text: enough for any part or
// setting, and few enough that binary noise never shows (3300 pF is
// 3.2999999999999998e-9 F).
inline constexpr int shown_significant_digits = 6;

// `value` rounded to shown_significant_digits, as the shortest decimal that
// reads back as the rounded value, without an exponent; "?" when not finite.
// Every value a figure, a plot or advice shows goes through it.
//   decimal_text(0.25, ',') -> "0,25"     decimal_text(1234567, '.') -> "1234570"
//   decimal_text(999999.5, '.') -> "1000000"
std::string decimal_text(double value, decimal_separator separator);

// `value` times 10^`exponent`, rounded as decimal_text, its digits shifted
// rather than multiplied, so nothing rounds again; "?" when not finite:
//   scaled_decimal_text(0.07, 2, ',') -> "7" (0.07 * 100 is 7.000000000000001)
//   scaled_decimal_text(82, 1, '.')   -> "820"  (a standard value {82, 1})
//   scaled_decimal_text(124, -4, '.') -> "0.0124"
std::string scaled_decimal_text(double value, int exponent, decimal_separator separator);

// A resistance or a capacitance with the prefix that makes the number at
// least 1 and below 1000 (past the ends of the prefixes, the first or the
// last), the number as scaled_decimal_text, the prefix chosen by the rounded
// number (999999.5 Ohm is "1 МОм"):
//   resistance_text(4700, ',') -> "4,7 кОм", resistance_text(1e6, '.') -> "1 МОм"
//   capacitance_text(2.2e-9, ',') -> "2,2 нФ", capacitance_text(1.5e-10, '.') -> "150 пФ"
std::string resistance_text(double ohms, decimal_separator separator);
std::string capacitance_text(double farads, decimal_separator separator);

}  // namespace quarvelline::text
