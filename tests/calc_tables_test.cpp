// SPDX-License-Identifier: MIT
// Tables of inputs and their outcomes: messages, exact singles, display texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <vector>

#include "named_rows.h"
#include "tone_block.h"

namespace quarvelline {
namespace {

// A text that is accepted by mistake is recorded as a non-fatal failure and display_error comes
// back. No caller in these tests expects that message, so the caller's comparison fails as well,
// instead of std::get throwing.
calc_message message_of(std::string_view text, char32_t separator = U',') {
  const tone_block_result r = compute_tone_block(text, separator);
  EXPECT_TRUE(std::holds_alternative<calc_message>(r)) << "accepted: " << text;
  return std::holds_alternative<calc_message>(r) ? std::get<calc_message>(r) : calc_message::display_error;
}

// The counterpart for accepted texts. On a rejection the failure is recorded here with the text,
// and a component_values{} is returned so that the calling test runs on.
component_values values_of(std::string_view text, char32_t separator = U',') {
  const tone_block_result r = compute_tone_block(text, separator);
  EXPECT_TRUE(std::holds_alternative<component_values>(r)) << "rejected: " << text;
  return std::holds_alternative<component_values>(r) ? std::get<component_values>(r) : component_values{};
}

// One separator serves both ends: it reads the input and is written into the results, so a text
// for U'.' must be typed with a point. When formatting fails the vector is empty, which no row of
// texts equals.
std::vector<std::string> texts_of(std::string_view text, char32_t separator = U',') {
  const std::optional<display_texts> t = format_results(values_of(text, separator), separator);
  EXPECT_TRUE(t.has_value()) << text;
  return t ? std::vector<std::string>(t->begin(), t->end()) : std::vector<std::string>{};
}

// Row names for inputs that are plain numbers: "R_" and the text with "_"
// for its separator.
std::string name_of_input(std::string_view input) {
  // gtest takes only letters, digits and underscores in a test name and refuses duplicates, so
  // "0,15" becomes R_0_15. A point or a minus sign would pass through unchanged, so rows named
  // this way keep to digits and commas.
  std::string name = "R_";
  for (const char c : input) name += c == ',' ? '_' : c;
  return name;
}

struct message_case {
  const char* name;
  const char* input;
  calc_message expected;
};

// gtest finds this overload by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing row would be printed as a dump of the struct's bytes.
void PrintTo(const message_case& c, std::ostream* out) { *out << c.name; }

class RejectedInput : public testing::TestWithParam<message_case> {};

TEST_P(RejectedInput, GetsItsOneMessage) {
  const calc_message message = message_of(GetParam().input);
  EXPECT_EQ(message, GetParam().expected) << '"' << GetParam().input << '"';
  EXPECT_TRUE(is_check_stage_message(message));
}

std::vector<message_case> rejected_inputs() {
  using enum calc_message;
  // The rows also fix the order of the checks. -1e39 gives check_error, so overflow of the single
  // is tested before the sign; -1e-46 gives zero, so the value is first rounded to a single and
  // zero is tested before the sign; -0,05 gives negative, so the sign comes before the range.
  // Reordering these tests changes the message for inputs that meet two conditions at once.
  return {
      // Grammar.
      {"empty", "", not_a_number},
      {"spaces_only", "   ", not_a_number},
      {"letters", "abc", not_a_number},
      {"plus_alone", "+", not_a_number},
      {"minus_alone", "-", not_a_number},
      {"exponent_without_mantissa", "e5", not_a_number},
      {"two_minus_signs", "--1", not_a_number},
      {"second_separator", "1,5,", not_a_number},
      {"point_instead_of_the_separator", "0.1", not_a_number},
      {"space_between_digits", "1 000", not_a_number},
      {"letter_after_digits", "12a", not_a_number},
      {"leading_tab", "\t1", not_a_number},
      {"trailing_tab", "1\t", not_a_number},
      {"plus_then_minus", "+-1", not_a_number},
      {"second_exponent", "1e5e5", not_a_number},
      {"two_exponent_signs", "1e--5", not_a_number},
      {"arabic_indic_digits", "١٢", not_a_number},
      {"trailing_no_break_space", "1\xC2\xA0", not_a_number},
      // Beyond the extended range, or an exponent digit left over.
      {"just_beyond_extended_range", "1e4933", not_a_number},
      {"exponent_digit_left_over", "1e9999", not_a_number},
      {"far_beyond_extended_range", "1e4999", not_a_number},
      // Zero, however written; 2^-150 and below vanish to zero.
      {"separator_alone", ",", zero},
      {"zero", "0", zero},
      {"minus_zero", "-0", zero},
      {"zero_with_decimals", "0,000", zero},
      {"below_half_the_smallest_single", "1e-46", zero},
      {"zero_times_the_largest_exponent", "0e4999", zero},
      // The smallest subnormal single is not zero.
      {"smallest_subnormal_single", "1e-45", below_minimum},
      {"just_below_minimum", "0,09999999", below_minimum},
      {"minus_below_half_the_smallest_single", "-1e-46", zero},
      // Negative comes before every range message.
      {"minus_one", "-1", negative},
      {"negative_below_minimum", "-0,05", negative},
      {"negative_above_maximum", "-20000", negative},
      {"negative_smallest_subnormal_single", "-1e-45", negative},
      {"just_above_maximum", "15000,001", above_maximum},
      {"above_maximum", "20000", above_maximum},
      {"largest_power_of_ten_in_single_range", "1e38", above_maximum},
      // Overflow of the single range is a fault of the check stage, whatever the sign.
      {"beyond_single_range", "1e39", check_error},
      {"negative_beyond_single_range", "-1e39", check_error},
      {"far_beyond_single_range", "1e999", check_error},
      {"exponent_with_leading_zero", "1e0499", check_error},
  };
}

INSTANTIATE_TEST_SUITE_P(CheckStage, RejectedInput, testing::ValuesIn(rejected_inputs()), row_name);

struct spelling_case {
  const char* name;
  const char* input;
  // Must itself be an accepted number. It goes through the same calculation as input, so the rows
  // need no expected values.
  const char* same_as;
};

void PrintTo(const spelling_case& c, std::ostream* out) { *out << c.name; }

class Spelling : public testing::TestWithParam<spelling_case> {};

TEST_P(Spelling, GivesTheSameSinglesAsThePlainNumber) {
  const component_values a = values_of(GetParam().input), b = values_of(GetParam().same_as);
  for (result_field f : all_result_fields)
    EXPECT_EQ(a[f], b[f]) << GetParam().input << " vs " << GetParam().same_as;
}

INSTANTIATE_TEST_SUITE_P(CheckStage, Spelling,
                         testing::ValuesIn(std::vector<spelling_case>{
                             {"surrounding_spaces", " 120 ", "120"},
                             {"plus_sign", "+120", "120"},
                             {"leading_zeros", "00120", "120"},
                             {"fraction_and_exponent", "1,2e2", "120"},
                             {"trailing_separator", "120,", "120"},
                             {"exponent_without_digits", "1e", "1"},
                             {"capital_exponent_with_plus", "1E+2", "100"},
                             {"rounds_up_to_the_minimum", "0,099999999", "0,1"},
                             {"fraction_only_with_exponent", ",5e1", "5"},
                             {"rounds_down_to_the_maximum", "15000,0004", "15000"},
                             {"negative_exponent", "1200e-1", "120"},
                             {"leading_zero_and_exponent", "0,12e3", "120"},
                             {"exponent_sign_without_digits", "1e+", "1"},
                             {"one_digit_then_separator", "5,", "5"},
                         }),
                         row_name);

// Texts in the grammar's corners, one conversion each.
struct conversion_case {
  const char* name;
  const char* input;
  std::optional<extended> expected;
};

void PrintTo(const conversion_case& c, std::ostream* out) { *out << c.name; }

class TextToExtended : public testing::TestWithParam<conversion_case> {};

TEST_P(TextToExtended, ReadsTheWholeTextOrNothing) {
  EXPECT_EQ(text_to_extended(GetParam().input, U','), GetParam().expected) << '"' << GetParam().input << '"';
}

// The exponent rows show where digits stop being taken: one more digit is read only while the
// exponent so far is below 500. 4999 is read in full because 499 is below 500; in 5000 the last
// zero is left over, and that refuses the text even with a mantissa of zero. Leading zeros cost
// nothing, so 00002 is 2. Underflow is not a refusal: 1e-4999 gives zero.
INSTANTIATE_TEST_SUITE_P(Conversion, TextToExtended,
                         testing::ValuesIn(std::vector<conversion_case>{
                             {"surrounding_spaces", " 1,5e2 ", extended(150.0)},
                             {"plus_and_fraction_only", "+,5", extended(0.5)},
                             {"trailing_separator", "5,", extended(5.0)},
                             {"fraction_only_with_exponent", ",5e1", extended(5.0)},
                             {"exponent_without_digits", "1e", extended(1.0)},
                             {"exponent_sign_without_digits", "1e+", extended(1.0)},
                             {"exponent_leading_zeros", "1e00002", extended(100.0)},
                             {"four_exponent_digits_below_500", "0e4999", extended(0.0)},
                             {"below_extended_range", "1e-4999", extended(0.0)},
                             {"exponent_digit_left_over", "0e5000", std::nullopt},
                             {"empty", "", std::nullopt},
                             {"sign_alone", "-", std::nullopt},
                             {"exponent_without_mantissa", "e5", std::nullopt},
                             {"space_after_sign", "- 1", std::nullopt},
                             {"leading_tab", "\t1", std::nullopt},
                             {"other_separator", "1.5", std::nullopt},
                             {"space_between_digits", "1 000", std::nullopt},
                             {"second_separator", "1,5,", std::nullopt},
                         }),
                         row_name);

// The significand of an extended has 64 bits and so holds integers up to 18446744073709551615.
// Nineteen nines are below that and fit exactly; the exponent field 0x403E less the bias 16383 is
// 63, the place of the top bit.
TEST(Conversion, LongMantissasAndExponentsFollowTheExtendedArithmetic) {
  // Exact while D has at most 19 digits.
  // Values written as x87 images where no small integer or double says them.
  EXPECT_EQ(*text_to_extended("9999999999999999999", U','), extended_from_bits(0x8AC7230489E7FFFF, 0x403E));
  EXPECT_EQ(*text_to_extended(" -1,5e2 ", U','), -extended(150));
  EXPECT_EQ(*text_to_extended(",", U','), extended(0));
  // 0x7FFE is the highest exponent field of a finite value, 0x7FFF being kept for infinity and
  // NaN, so this is the last power of ten that fits.
  EXPECT_EQ(*text_to_extended("1e4932", U','), extended_from_bits(0xD72CB2A95C7EF6CD, 0x7FFE));
  // The smallest subnormal is about 3.645e-4951, and 1e-4950 is about 2.74 of these, which rounds
  // to 3.
  EXPECT_EQ(*text_to_extended("1e-4950", U','), extended_from_bits(3, 0));  // subnormal
  EXPECT_FALSE(text_to_extended("1e4933", U','));
  // A separator outside ASCII works like any other.
  EXPECT_EQ(*text_to_extended("2\xD9\xAB"
                              "5",
                              U'\u066B'),
            extended(2.5));
  // Thousands of fraction digits neither wrap the exponent nor overflow.
  EXPECT_EQ(*text_to_extended("0," + std::string(6000, '0') + "1", U','), extended(0));
  EXPECT_FALSE(text_to_extended(std::string(5000, '9'), U','));
}

struct value_row {
  const char* input;
  // Declared in the order of result_field's values, 0 to 6: the test copies them into an array and
  // indexes it with the enumerator, so a new field needs its entry at its own index.
  float C1, C2, C3, C4, R2, R4, R5;
};

void PrintTo(const value_row& r, std::ostream* out) { *out << r.input; }

class ReferenceValues : public testing::TestWithParam<value_row> {};

TEST_P(ReferenceValues, AreTheExactSingles) {
  const value_row& r = GetParam();
  const component_values v = values_of(r.input);
  const float expected[] = {r.C1, r.C2, r.C3, r.C4, r.R2, r.R4, r.R5};
  for (result_field f : all_result_fields)
    EXPECT_EQ(v[f], expected[static_cast<int>(f)]) << r.input << " field " << static_cast<int>(f);
}

// The singles are hexadecimal so that the literals are exact: 0x1.388p+13f is 1.220703125 times
// 8192, which is 10000. They pin the steps of the calculation, not just its formula. For 120, C2
// is 0x1.999998p-7, one single below the one nearest to 0.0125, so a change in the order or
// precision of the operations can fail this row.
INSTANTIATE_TEST_SUITE_P(CalculationStage, ReferenceValues,
                         testing::ValuesIn(std::vector<value_row>{
                             {"10", 0x1.388p+13f, 0x1.333334p-3f, 0x1.c28f5cp-3f, 0x1.19999ap+1f, 0x1p+0f,
                              0x1.99999ap-4f, 0x1.333334p-1f},
                             {"120", 0x1.a0aaaap+9f, 0x1.999998p-7f, 0x1.2c5f92p-6f, 0x1.777776p-3f,
                              0x1.8p+3f, 0x1.333334p+0f, 0x1.ccccccp+2f},
                             {"15000", 0x1.aaaaaap+2f, 0x1.a36e2ep-14f, 0x1.33951p-13f, 0x1.807a54p-10f,
                              0x1.77p+10f, 0x1.2cp+7f, 0x1.c2p+9f},
                             {"0,1", 0x1.e848p+19f, 0x1.ep+3f, 0x1.6p+4f, 0x1.b8p+7f, 0x1.47ae14p-7f,
                              0x1.0624dep-10f, 0x1.89374cp-8f},
                         }),
                         [](const auto& info) { return name_of_input(info.param.input); });

// Calls compute_components directly, since such values are stopped earlier on the way from a text:
// 0 gets the message zero, and 1e38, smaller than 2^127, is already above_maximum.
TEST(CalculationStage, FaultsOnlyForValuesTheCheckStageRejects) {
  EXPECT_EQ(std::get<calc_message>(compute_components(0.0f)), calc_message::calculation_error);
  EXPECT_EQ(std::get<calc_message>(compute_components(NAN)), calc_message::calculation_error);
  EXPECT_EQ(std::get<calc_message>(compute_components(0x1p127f)), calc_message::calculation_error);
}

struct display_row {
  const char* input;
  // In the order C1, C2, C3, C4, R2, R4, R5. Whole vectors are compared, so a missing text fails
  // the row too.
  std::vector<std::string> texts;
};

void PrintTo(const display_row& r, std::ostream* out) { *out << r.input; }

// The number of decimals follows the value before rounding. For 16,66 R5 is 0.9996 and keeps three
// decimals, giving "1,000"; for 16,67 it is 1.0002 and gets one, giving "1,0".
class ReferenceTexts : public testing::TestWithParam<display_row> {};

TEST_P(ReferenceTexts, AreShownForTheInput) {
  EXPECT_EQ(texts_of(GetParam().input), GetParam().texts) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(DisplayStage, ReferenceTexts,
                         testing::ValuesIn(std::vector<display_row>{
                             {"0,1", {"1000000", "15,0", "22,0", "220,0", "0,010", "0,001", "0,006"}},
                             {"1", {"100000", "1,500", "2,200", "22,0", "0,100", "0,010", "0,060"}},
                             {"10", {"10000", "0,150", "0,220", "2,200", "1,00", "0,100", "0,600"}},
                             {"100", {"1000", "0,0150", "0,0220", "0,220", "10,0", "1,0", "6,0"}},
                             {"120", {"833", "0,0125", "0,0183", "0,183", "12,0", "1,2", "7,2"}},
                             {"1000", {"100", "0,0015", "0,0022", "0,0220", "100,0", "10", "60"}},
                             {"15000", {"7", "менее 0,0001", "0,000147", "0,0015", "1500,0", "150", "900"}},
                             {"0,15", {"666667", "10,000", "14,7", "146,7", "0,015", "0,002", "0,009"}},
                             {"0,217", {"460830", "6,912", "10,1", "101,4", "0,022", "0,002", "0,013"}},
                             {"1,5", {"66667", "1,000", "1,467", "14,7", "0,150", "0,015", "0,090"}},
                             {"2,2", {"45455", "0,682", "1,000", "10,000", "0,220", "0,022", "0,132"}},
                             {"10,45", {"9569", "0,144", "0,211", "2,105", "1,04", "0,105", "0,627"}},
                             {"15", {"6667", "0,1000", "0,147", "1,467", "1,50", "0,150", "0,900"}},
                             {"16,66", {"6002", "0,0900", "0,132", "1,321", "1,67", "0,167", "1,000"}},
                             {"16,67", {"5999", "0,0900", "0,132", "1,320", "1,67", "0,167", "1,0"}},
                             {"22", {"4545", "0,0682", "0,100", "1,000", "2,20", "0,220", "1,3"}},
                             {"48", {"2083", "0,0312", "0,0458", "0,458", "4,80", "0,480", "2,9"}},
                             {"99,99", {"1000", "0,0150", "0,0220", "0,220", "10,00", "1,000", "6,0"}},
                             {"166,66", {"600", "0,0090", "0,0132", "0,132", "16,7", "1,7", "10,0"}},
                             {"220", {"455", "0,0068", "0,0100", "0,1000", "22,0", "2,2", "13"}},
                             {"240", {"417", "0,0062", "0,0092", "0,0917", "24,0", "2,4", "14"}},
                             {"999,9", {"100", "0,0015", "0,0022", "0,0220", "100,0", "10,0", "60"}},
                             {"1500", {"67", "0,001000", "0,0015", "0,0147", "150,0", "15", "90"}},
                             {"2200", {"45", "0,000682", "0,001000", "0,0100", "220,0", "22", "132"}},
                             {"3520", {"28", "0,000426", "0,000625", "0,0062", "352,0", "35", "211"}},
                             {"14999,999", {"7", "0,000100", "0,000147", "0,0015", "1500,0", "150", "900"}},
                         }),
                         [](const auto& info) { return name_of_input(info.param.input); });

TEST(DisplayStage, PointSeparatorLeavesTheLessThanTextWithItsComma) {
  EXPECT_EQ(texts_of("10", U'.'),
            (std::vector<std::string>{"10000", "0.150", "0.220", "2.200", "1.00", "0.100", "0.600"}));
  EXPECT_EQ(texts_of("15000", U'.')[1], "менее 0,0001");
  EXPECT_EQ(texts_of("15000", U'.')[2], "0.000147");
  // The separator given replaces the comma rather than joining it: with a point chosen, a comma is
  // just another foreign character.
  EXPECT_EQ(message_of("0,1", U'.'), calc_message::not_a_number);
}

struct rounding_case {
  const char* name;
  float x;
  int d;
  // x times ten to the power d, rounded to a whole number; text is these digits with the separator
  // put in d places from the end.
  std::int64_t n;
  const char* text;
};

void PrintTo(const rounding_case& c, std::ostream* out) { *out << c.name; }

class RoundedText : public testing::TestWithParam<rounding_case> {};

TEST_P(RoundedText, KeepsAtLeastOneDigitBeforeTheSeparator) {
  const rounding_case& c = GetParam();
  const std::optional<rounded_value> r = rounded_text(c.x, c.d, U',');
  ASSERT_TRUE(r) << c.x;
  EXPECT_EQ(r->n, c.n) << c.x << " to " << c.d;
  EXPECT_EQ(r->text, c.text) << c.x << " to " << c.d;
}

// The rule is half up on the exact value of the single. 0.03125 is a power of two, so times 10000
// it is exactly 312.5 and becomes 313; 1.04499996 times 100 is below 104.5 and becomes 104. Zeros
// are put in front where the digits run short: n = 1 with three decimals is 0,001.
INSTANTIATE_TEST_SUITE_P(DisplayStage, RoundedText,
                         testing::ValuesIn(std::vector<rounding_case>{
                             {"trailing_zero_kept", 0.150000006f, 3, 150, "0,150"},
                             {"zeros_after_the_separator", 0.001f, 3, 1, "0,001"},
                             {"two_integer_digits", 10.0f, 3, 10000, "10,000"},
                             {"single_below_the_half_rounds_down", 1.04499996f, 2, 104, "1,04"},
                             {"exact_half_rounds_up", 0.03125f, 4, 313, "0,0313"},
                             {"half_to_no_decimals_rounds_up", 0.5f, 0, 1, "1"},
                             {"half_rounds_up_not_to_even", 2.5f, 0, 3, "3"},
                             {"zero_with_six_decimals", 0.0f, 6, 0, "0,000000"},
                             {"no_decimals_no_separator", 1000000.0f, 0, 1000000, "1000000"},
                         }),
                         row_name);

TEST(DisplayStage, InternalFaultsAreReportedNotWritten) {
  EXPECT_FALSE(display_text(result_field::C1, INFINITY, U','));
  EXPECT_FALSE(display_text(result_field::R2, NAN, U','));
  EXPECT_FALSE(display_text(result_field::C1, 1e9f, U','));  // past eight integer digits
  EXPECT_FALSE(rounded_text(1.0f, 7, U','));
  component_values v{};
  // One field that cannot be shown refuses the whole set, so no partial results come out.
  v.R5 = INFINITY;
  EXPECT_FALSE(format_results(v, U','));
  EXPECT_FALSE(shown_results(v));
  v.R5 = 0;
  v.C1 = 1e9f;
  EXPECT_FALSE(shown_results(v));
}

// R from 0.1 to 15000 kOhm in small steps, so that every field crosses each
// of its changes of decimals, and the ends.
std::vector<float> r_sweep() {
  // The ends are listed as plain literals because the loop reaches them through std::pow, whose
  // result may miss them by a rounding.
  std::vector<float> rs = {0.1f, 15000.0f};
  constexpr int steps = 4000;
  // Equal ratios, not equal differences: a step multiplies R by 150000^(1/4000), about 1.003, so
  // the small values get as many samples per decade as the large ones.
  for (int k = 0; k <= steps; ++k)
    rs.push_back(static_cast<float>(0.1 * std::pow(150000.0, k / double(steps))));
  return rs;
}

// The numbers against the texts read back: the decimals are those written,
// scaled is the digits without the separator, value() what the text reads as.
TEST(DisplayStage, ShownNumbersAreTheTextsReadBack) {
  for (const float R : r_sweep()) {
    const component_values v = std::get<component_values>(compute_components(R));
    // The point, because std::from_chars below reads no other decimal separator.
    const std::optional<display_texts> texts = format_results(v, U'.');
    const std::optional<shown_numbers> shown = shown_results(v);
    ASSERT_TRUE(texts && shown) << R;
    for (std::size_t i = 0; i < result_field_count; ++i) {
      const std::string& text = (*texts)[i];
      const shown_number& s = (*shown)[i];
      SCOPED_TRACE("R " + std::to_string(R) + " field " + std::to_string(i) + " text " + text);
      EXPECT_EQ(s.less_than, text == less_than_text);
      if (s.less_than) continue;
      const std::size_t point = text.find('.');
      EXPECT_EQ(s.decimals, point == std::string::npos ? 0 : int(text.size() - point - 1));
      std::string digits = text;
      if (point != std::string::npos) digits.erase(point, 1);
      // Leading zeros are dropped to match std::to_string: "0.0125" becomes "00125" and then
      // "125". The std::min keeps the last digit when all are zeros and find_first_not_of returns
      // npos.
      EXPECT_EQ(std::to_string(s.scaled),
                digits.substr(std::min(digits.find_first_not_of('0'), digits.size() - 1)));
      double read = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), read);
      ASSERT_TRUE(ec == std::errc{} && end == text.data() + text.size());
      // Exact equality on doubles: value() must be the double nearest to the decimal text.
      // Multiplying by a rounded 0.1 would not do, as 3 * 0.1 differs from 0.3.
      EXPECT_EQ(s.value(), read);
    }
  }
}

TEST(CalculationStage, CarriesTheRItWasComputedFor) {
  EXPECT_EQ(values_of("120").R, 120.0f);
  EXPECT_EQ(values_of(" 1,5e-1 ").R, 0.15f);
  EXPECT_EQ(std::get<component_values>(compute_components(4.7f)).R, 4.7f);
}

TEST(CheckStage, AcceptedRangeIsTheOneOfTheMessages) {
  // The neighbouring singles just outside the range, 0.09999999404 and 15000.0009765625; no single
  // lies between them and the limits.
  const float below = std::nextafter(0.1f, 0.0f), above = std::nextafter(15000.0f, 20000.0f);
  EXPECT_TRUE(is_accepted_r(0.1f));
  EXPECT_TRUE(is_accepted_r(15000.0f));
  EXPECT_FALSE(is_accepted_r(below));
  EXPECT_FALSE(is_accepted_r(above));
  EXPECT_EQ(message_of("0,099999994"), calc_message::below_minimum);
  EXPECT_EQ(to_single(*text_to_extended("0,099999994", U',')), below);
  EXPECT_EQ(message_of("15000,001"), calc_message::above_maximum);
  EXPECT_EQ(to_single(*text_to_extended("15000,001", U',')), above);
}

}  // namespace
}  // namespace quarvelline

namespace quarvelline {
namespace {

// Only an x86 processor has the x87 control word; elsewhere the software type
// has no environment to check.
#if defined(__x86_64__) || defined(__i386__)
TEST(ArithmeticEnvironment, X87RoundsToNearestWithSixtyFourBitSignificands) {
  unsigned short control_word = 0;
  asm volatile("fnstcw %0" : "=m"(control_word));
  // Bits 8 and 9 set the precision and bits 10 and 11 the rounding, so a control word of 0x037F
  // gives 3 and 0. With precision control 2, results would be rounded to 53 bits and the extended
  // values expected above could differ.
  EXPECT_EQ((control_word >> 8) & 3, 3) << "precision control must be 64-bit";
  EXPECT_EQ((control_word >> 10) & 3, 0) << "rounding must be to nearest";
}
#endif

}  // namespace
}  // namespace quarvelline
