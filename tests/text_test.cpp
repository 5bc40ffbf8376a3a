// SPDX-License-Identifier: MIT
// Numbers as text with the user's decimal separator: which characters may
// be one, and the writers of numbers for data and for people.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "named_rows.h"
#include "number_text.h"

namespace {

using namespace quarvelline::text;
using namespace std::string_view_literals;

// ---- Separators, from an argument or from the locale ----

struct separator_case {
  // The suites pass row_name as their name generator, so each row is known by this name in the
  // test's title.
  const char* name;
  std::string_view text;
  // The one character the text must yield, or nullopt when the text must be refused. The locale
  // test reads the same nullopt as "falls back to the point", so each row serves both tests.
  std::optional<char32_t> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. A failing row is then reported by its name instead of a dump of its bytes.
void PrintTo(const separator_case& c, std::ostream* out) { *out << c.name; }

class SeparatorCharacter : public testing::TestWithParam<separator_case> {};

// Both sides must agree on whether there is a separator before either is dereferenced: the ASSERT
// ends the test on a disagreement, and the return ends it for a text rightly refused. An accepted
// text must also come back from utf8() byte for byte. The casts make a failure print the code
// point as a number.
TEST_P(SeparatorCharacter, AcceptsOneCharacterTheGrammarLeavesFree) {
  const std::optional<decimal_separator> s = decimal_separator::of_utf8(GetParam().text);
  ASSERT_EQ(s.has_value(), GetParam().expected.has_value());
  if (!s) return;
  EXPECT_EQ(static_cast<unsigned long>(s->character()), static_cast<unsigned long>(*GetParam().expected));
  EXPECT_EQ(s->utf8(), GetParam().text);
}

TEST_P(SeparatorCharacter, LocaleFallsBackToPoint) {
  EXPECT_EQ(static_cast<unsigned long>(separator_or_point(GetParam().text).character()),
            static_cast<unsigned long>(GetParam().expected.value_or(U'.')));
}

// Covers UTF-8 of one to four bytes, and the edges of what is refused: U+FDCF and U+FDF0 lie just
// outside the noncharacters U+FDD0..U+FDEF, and U+10FFFD just below the pair that ends the last
// plane. "d" shows that letters are free except for the e of an exponent.
INSTANTIATE_TEST_SUITE_P(
    Valid, SeparatorCharacter,
    testing::Values(separator_case{"comma", ",", U','}, separator_case{"point", ".", U'.'},
                    separator_case{"letter_other_than_e", "d", U'd'},
                    separator_case{"arabic_decimal_separator", "\u066B", U'\u066B'},
                    separator_case{"middle_dot", "\u00B7", U'\u00B7'},
                    separator_case{"beyond_the_basic_plane", "\U0001F600", U'\U0001F600'},
                    separator_case{"last_assigned_plane", "\U0010FFFD", U'\U0010FFFD'},
                    separator_case{"beside_the_noncharacters", "\uFDCF", U'\uFDCF'},
                    separator_case{"after_the_noncharacters", "\uFDF0", U'\uFDF0'}),
    row_name);

// The nul row needs the sv suffix: built from a plain literal, the view would stop at the NUL and
// merely repeat the empty row. The byte rows each break UTF-8 in another way: C0 AC would decode
// to 0x2C, a comma, but in two bytes where one is due; ED A0 80 would be U+D800; F4 90 80 80 would
// be U+110000, one past the last code point; E2 82 lacks its third byte. In ",\xFF" a good first
// character must not hide the bad byte after it.
INSTANTIATE_TEST_SUITE_P(
    Invalid, SeparatorCharacter,
    testing::Values(
        separator_case{"empty", "", std::nullopt}, separator_case{"two_commas", ",,", std::nullopt},
        separator_case{"comma_and_stray_byte", ",\xFF", std::nullopt},
        separator_case{"two_characters", "\u066B.", std::nullopt},
        separator_case{"digit_zero", "0", std::nullopt}, separator_case{"digit_five", "5", std::nullopt},
        separator_case{"digit_nine", "9", std::nullopt}, separator_case{"plus", "+", std::nullopt},
        separator_case{"minus", "-", std::nullopt}, separator_case{"small_e", "e", std::nullopt},
        separator_case{"capital_e", "E", std::nullopt}, separator_case{"space", " ", std::nullopt},
        separator_case{"tab", "\t", std::nullopt}, separator_case{"line_feed", "\n", std::nullopt},
        separator_case{"carriage_return", "\r", std::nullopt}, separator_case{"nul", "\0"sv, std::nullopt},
        separator_case{"delete", "\x7F", std::nullopt},
        separator_case{"c1_next_line", "\xC2\x85", std::nullopt},
        separator_case{"c1_last", "\xC2\x9F", std::nullopt},
        separator_case{"line_separator", "\u2028", std::nullopt},
        separator_case{"paragraph_separator", "\u2029", std::nullopt},
        separator_case{"overlong_nul", "\xC0\x80", std::nullopt},
        separator_case{"overlong_comma", "\xC0\xAC", std::nullopt},
        separator_case{"surrogate", "\xED\xA0\x80", std::nullopt},
        separator_case{"beyond_unicode", "\xF4\x90\x80\x80", std::nullopt},
        separator_case{"lone_continuation", "\x80", std::nullopt},
        separator_case{"cut_short", "\xE2\x82", std::nullopt},
        // Noncharacters: XML 1.0 has no place for U+FFFE and U+FFFF, and none is
        // meant for interchange.
        separator_case{"noncharacter_fffe", "\uFFFE", std::nullopt},
        separator_case{"noncharacter_ffff", "\uFFFF", std::nullopt},
        separator_case{"noncharacter_fdd0", "\uFDD0", std::nullopt},
        separator_case{"noncharacter_fdef", "\uFDEF", std::nullopt},
        separator_case{"noncharacter_plane_1", "\U0001FFFE", std::nullopt},
        separator_case{"noncharacter_last_plane", "\U0010FFFF", std::nullopt},
        // Digits of other scripts, which would read as part of the number.
        separator_case{"arabic_indic_three", "\u0663", std::nullopt},
        separator_case{"full_width_zero", "\uFF10", std::nullopt},
        separator_case{"mathematical_bold_two", "\U0001D7D8", std::nullopt},
        // Invisible: "-20\u200B1553" reads as -201553.
        separator_case{"zero_width_space", "\u200B", std::nullopt},
        separator_case{"soft_hyphen", "\u00AD", std::nullopt},
        separator_case{"byte_order_mark", "\uFEFF", std::nullopt},
        separator_case{"right_to_left_override", "\u202E", std::nullopt},
        separator_case{"combining_acute", "\u0301", std::nullopt},
        separator_case{"no_break_space", "\u00A0", std::nullopt},
        separator_case{"ideographic_space", "\u3000", std::nullopt}),
    row_name);

// ---- Numbers for data: the summary and the CSV ----

struct fixed_case {
  const char* name;
  double x;
  // Digits after the separator, written even when they are zeros: 0 with one decimal is "0,0".
  int decimals;
  decimal_separator separator;
  // Expects nullopt for a value that is not finite, so a caller can tell it from a written number.
  std::optional<std::string_view> text;
};

void PrintTo(const fixed_case& c, std::ostream* out) { *out << c.name; }

class FixedText : public testing::TestWithParam<fixed_case> {};

// Compares optional with optional, so a refused number matches only a row that expects nullopt,
// and a written one only its exact text.
TEST_P(FixedText, RoundsWithTheSeparator) {
  EXPECT_EQ(fixed_text(GetParam().x, GetParam().decimals, GetParam().separator), GetParam().text);
}

// Text for data keeps the ASCII hyphen as its minus and does not group thousands. The sign is
// settled after rounding: -0.001 to two decimals is zero, so the text is "0.00" and not "-0.00",
// and -0.0 loses its sign likewise.
INSTANTIATE_TEST_SUITE_P(Numbers, FixedText,
                         testing::Values(fixed_case{"comma", -2.346, 2, ",", "-2,35"},
                                         fixed_case{"whole", 18452.4, 0, ".", "18452"},
                                         fixed_case{"multibyte_separator", 1234.56, 1, "٫", "1234٫6"},
                                         fixed_case{"negative_rounding_to_zero", -0.001, 2, ".", "0.00"},
                                         fixed_case{"negative_zero", -0.0, 1, ",", "0,0"},
                                         fixed_case{"not_a_number", std::nan(""), 2, ".", std::nullopt},
                                         fixed_case{"infinite", -HUGE_VAL, 0, ".", std::nullopt}),
                         row_name);

// ---- Numbers for people ----

struct number_case {
  const char* name;
  double value;
  int decimals;
  decimal_separator separator;
  const char* expected;
};

class NumberText : public testing::TestWithParam<number_case> {};

// Unlike the text for data, a negative number here starts with U+2212, the typographic minus, so
// the result is not meant to match fixed_text.
TEST_P(NumberText, UsesTheSeparatorAndTheMinusSign) {
  EXPECT_EQ(number_text(GetParam().value, GetParam().decimals, GetParam().separator), GetParam().expected);
}

// The sign again depends on the rounded value: -0.04 to one decimal is 0.0 and gets no minus,
// while -2.5 keeps its own.
INSTANTIATE_TEST_SUITE_P(Rows, NumberText,
                         testing::Values(number_case{"Whole", -20, 0, ",", "\u221220"},
                                         number_case{"Fraction", -2.5, 1, ",", "\u22122,5"},
                                         number_case{"MultibyteSeparator", 0.2, 1, "\u066B", "0\u066B2"},
                                         number_case{"RoundedToZeroHasNoSign", -0.04, 1, ".", "0.0"},
                                         number_case{"Positive", 5, 0, ",", "5"}),
                         row_name);

struct decimal_case {
  const char* name;
  double value;
  std::string_view text;
};

class DecimalText : public testing::TestWithParam<decimal_case> {};

// The caller gives no number of decimals: the value is held to six significant digits and then
// written with as few as still stand for it, so 0.25 stays "0,25" and 600 gets no fraction.
TEST_P(DecimalText, HasAtMostSixSignificantDigitsTheShortestThatReadsBack) {
  EXPECT_EQ(decimal_text(GetParam().value, ","), GetParam().text);
}

// Six digits is a limit on precision, not on length: 1234567 becomes 1.23457e6 and is filled up
// with a zero to "1234570", never written with an exponent. 999999.5 rounds up to 1e6 and so gains
// a digit. -0.1 - 0.2 is slightly beyond -0.3 in binary, and the limit hides that. Infinity gives
// "?", where fixed_text gives nullopt.
INSTANTIATE_TEST_SUITE_P(
    Rows, DecimalText,
    testing::Values(
        decimal_case{"Fraction", 0.25, "0,25"}, decimal_case{"Whole", 600, "600"},
        // The binary noise of 3300 pF in nF and 1e7 pF in uF.
        decimal_case{"NoiseBelow", 3.2999999999999998, "3,3"},
        decimal_case{"NoiseAbove", 9.999999999999999, "10"}, decimal_case{"Tiny", 1e-12, "0,000000000001"},
        decimal_case{"RoundsUpToTheNextPower", 999999.5, "1000000"},
        decimal_case{"SevenDigits", 1234567, "1234570"}, decimal_case{"SixDigitsKept", 123.456, "123,456"},
        decimal_case{"Negative", -0.1 - 0.2, "\u22120,3"}, decimal_case{"NegativeZero", -0.0, "0"},
        decimal_case{"NotFinite", std::numeric_limits<double>::infinity(), "?"}),
    row_name);

// The second argument is a power of ten that moves the separator: 4.7e-9 with 12 is "4700", and -3
// with -4 is 0.0003, with the leading zeros filled in.
TEST(ScaledDecimalText, ShiftsTheDigitsWithoutRounding) {
  EXPECT_EQ(scaled_decimal_text(0.07, 2, ","), "7");  // 0.07 * 100 == 7.000000000000001
  EXPECT_EQ(scaled_decimal_text(0.125, 2, ","), "12,5");
  EXPECT_EQ(scaled_decimal_text(4.7e-9, 12, "."), "4700");
  EXPECT_EQ(scaled_decimal_text(-3, -4, ","), "\u22120,0003");
}

struct delimiter_case {
  const char* name;
  decimal_separator separator;
  char delimiter;
};
void PrintTo(const delimiter_case& c, std::ostream* os) { *os << c.name; }

class CsvDelimiter : public testing::TestWithParam<delimiter_case> {};

// A delimiter equal to the decimal separator would split a number such as "-1,5" into two fields,
// so the delimiter has to be chosen from the separator.
TEST_P(CsvDelimiter, NeverMeetsTheDecimalSeparator) {
  EXPECT_EQ(csv_delimiter(GetParam().separator), GetParam().delimiter);
}

// The comma is the usual delimiter and gives way to the semicolon only when it is itself the
// separator. The SemicolonTakesComma row guards the opposite clash, which a fixed semicolon would
// cause.
INSTANTIATE_TEST_SUITE_P(Rows, CsvDelimiter,
                         testing::Values(delimiter_case{"CommaTakesSemicolon", ",", ';'},
                                         delimiter_case{"PointTakesComma", ".", ','},
                                         delimiter_case{"SemicolonTakesComma", ";", ','},
                                         delimiter_case{"MultibyteSeparatorTakesComma", "\u066B", ','}),
                         row_name);

struct quantity_case {
  const char* name;
  // The formatter under test, so that rows for resistances and for capacitances share one test
  // body.
  std::string (*text)(double, decimal_separator);
  double value;
  decimal_separator separator;
  const char* expected;
};

class QuantityText : public testing::TestWithParam<quantity_case> {};

// The value comes in whole ohms or farads, and the formatter picks the prefix, so each row checks
// the digits and the unit together.
TEST_P(QuantityText, TakesThePrefixThatKeepsTheNumberBelowAThousand) {
  EXPECT_EQ(GetParam().text(GetParam().value, GetParam().separator), GetParam().expected);
}

// Deducing a function pointer with auto works only while each of these names a single function; an
// overload of either would make the initializer ambiguous.
constexpr auto ohms = resistance_text;
constexpr auto farads = capacitance_text;

// The prefix must suit the rounded number: 999999.5 Ohm rounds at six digits to 1000000 and reads
// "1 МОм", not "1000 кОм", while 999.5 fits in six digits and stays in ohms. At the ends of the
// prefixes the number leaves the usual range instead: 4.7e12 Ohm is "4700 ГОм" and 5e-13 F is "0,5
// пФ".
INSTANTIATE_TEST_SUITE_P(
    Rows, QuantityText,
    testing::Values(quantity_case{"ZeroOhms", ohms, 0, ",", "0 Ом"},
                    quantity_case{"BelowOneOhm", ohms, 0.5, ",", "0,5 Ом"},
                    quantity_case{"Ohms", ohms, 600, ",", "600 Ом"},
                    quantity_case{"JustBelowKilo", ohms, 999.5, ",", "999,5 Ом"},
                    quantity_case{"JustBelowKiloPoint", ohms, 999.5, ".", "999.5 Ом"},
                    quantity_case{"Kilo", ohms, 1000, ",", "1 кОм"},
                    quantity_case{"KiloFraction", ohms, 4700, ",", "4,7 кОм"},
                    quantity_case{"KiloFractionPoint", ohms, 4700, ".", "4.7 кОм"},
                    quantity_case{"HundredKilo", ohms, 100000, ",", "100 кОм"},
                    quantity_case{"Mega", ohms, 1e6, ".", "1 МОм"},
                    quantity_case{"MegaFraction", ohms, 2.2e6, ",", "2,2 МОм"},
                    quantity_case{"BeyondTheTable", ohms, 4.7e12, ".", "4700 ГОм"},
                    quantity_case{"Picofarads", farads, 1.5e-10, ",", "150 пФ"},
                    quantity_case{"Nanofarads", farads, 2.2e-9, ",", "2,2 нФ"},
                    quantity_case{"NanofaradsPoint", farads, 2.2e-9, ".", "2.2 нФ"},
                    quantity_case{"Microfarads", farads, 1e-6, ",", "1 мкФ"},
                    quantity_case{"BelowAPicofarad", farads, 5e-13, ",", "0,5 пФ"},
                    // --load-pf 3300 and 1e7, as the command line reads them.
                    quantity_case{"NoiseOfPicofarads", farads, 3300 * 1e-12, ",", "3,3 нФ"},
                    quantity_case{"NoiseOfMicrofarads", farads, 1e7 * 1e-12, ",", "10 мкФ"},
                    quantity_case{"OnePicofarad", farads, 1e-12, ",", "1 пФ"},
                    quantity_case{"RoundsIntoMega", ohms, 999999.5, ",", "1 МОм"},
                    quantity_case{"SevenDigitsOfOhms", ohms, 1234567, ",", "1,23457 МОм"}),
    row_name);

// ---- Standard values: the digits shifted ----

struct text_case {
  const char* name;
  // The value is mantissa times ten to the exponent: 82 and 1 make 820, 12 and -3 make 0.012.
  int mantissa, exponent;
  decimal_separator separator;
  std::string_view text;
};

class StandardValueText : public testing::TestWithParam<text_case> {};

// Uses the same function as ScaledDecimalText, here with a whole mantissa, which a double holds
// exactly, so any wrong digit comes from the shifting.
TEST_P(StandardValueText, IsTheShortestDecimal) {
  EXPECT_EQ(scaled_decimal_text(GetParam().mantissa, GetParam().exponent, GetParam().separator),
            GetParam().text);
}

// Zeros are added or dropped as the shift demands: 100 with -2 loses both zeros and the separator
// too, giving "1", and 150 with -3 loses one, giving "0.15". 47 with -13 needs eleven zeros after
// the point before its digits.
INSTANTIATE_TEST_SUITE_P(Texts, StandardValueText,
                         testing::Values(text_case{"trailing_zero", 82, 1, ".", "820"},
                                         text_case{"fraction_with_leading_zeros", 12, -3, ".", "0.012"},
                                         text_case{"comma", 12, -3, ",", "0,012"},
                                         text_case{"multibyte_separator", 68, -1, "\u066B", "6\u066B8"},
                                         text_case{"one_decimal", 12, -1, ".", "1.2"},
                                         text_case{"integer", 12, 0, ".", "12"},
                                         text_case{"three_digits_fraction", 124, -4, ".", "0.0124"},
                                         text_case{"zeros_after_the_point_dropped", 100, -2, ".", "1"},
                                         text_case{"one_zero_dropped", 150, -3, ".", "0.15"},
                                         text_case{"two_digit_one", 10, -1, ".", "1"},
                                         text_case{"small", 47, -13, ".", "0.0000000000047"},
                                         text_case{"large", 976, 5, ".", "97600000"}),
                         row_name);

// ---- Reading, and the CSV's fields ----

struct read_case {
  const char* name;
  std::string_view text;
  decimal_separator separator;
  std::optional<double> value;
};

void PrintTo(const read_case& c, std::ostream* out) { *out << c.name; }

class ReadDecimal : public testing::TestWithParam<read_case> {};

// The doubles are compared exactly, so reading must give the very value the compiler gives the
// literal: "0,9" must be the double nearest 0.9, not merely close to it.
TEST_P(ReadDecimal, TakesThePointOrTheSeparator) {
  EXPECT_EQ(read_decimal(GetParam().text, GetParam().separator), GetParam().value);
}

// The point is read even when the separator is another character. The whole text must be a number,
// so the x in "1,2x" refuses it all instead of yielding 1.2. 1e400 is beyond the largest double,
// about 1.8e308, and is refused rather than turned into infinity, as is "inf" spelled out.
INSTANTIATE_TEST_SUITE_P(Texts, ReadDecimal,
                         testing::Values(read_case{"separator", "0,9", ",", 0.9},
                                         read_case{"point_beside_comma", "0.9", ",", 0.9},
                                         read_case{"multibyte", "-4\u066B7", "\u066B", -4.7},
                                         read_case{"trailing_text", "1,2x", ",", std::nullopt},
                                         read_case{"too_large", "1e400", ".", std::nullopt},
                                         read_case{"infinity", "inf", ".", std::nullopt},
                                         read_case{"empty", "", ".", std::nullopt}),
                         row_name);

// Here the count is of significant digits, not decimals, as with %g: 25.118864315 keeps four
// decimals and 12589.254 only one. NaN gives nullopt.
TEST(GeneralText, WritesSignificantDigitsAsPrintfDoes) {
  EXPECT_EQ(general_text(25.118864315, 6, U','), "25,1189");
  EXPECT_EQ(general_text(20000, 6, U'.'), "20000");
  EXPECT_EQ(general_text(12589.254, 6, U'\u066B'), "12589\u066B3");
  EXPECT_EQ(general_text(NAN, 6, U'.'), std::nullopt);
}

// The fields are joined as they stand, without quoting, so their numbers must already be written
// with the separator passed in. With a point the delimiter is a comma, and the comma inside "-1,5"
// can no longer be told from it. No fields give an empty line.
TEST(CsvLine, PartsTheFieldsByTheDelimiterOfTheSeparator) {
  const std::vector<std::string> fields = {"20", "-1,5", "x"};
  EXPECT_EQ(csv_line(fields, U','), "20;-1,5;x");
  EXPECT_EQ(csv_line(fields, U'.'), "20,-1,5,x");
  EXPECT_EQ(csv_line({}, U','), "");
}

}  // namespace
