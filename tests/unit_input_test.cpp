// SPDX-License-Identifier: MIT
// Values with units as typed in the window: what reads as which value in
// ohms and farads, what is refused and why, and the texts written back.
#include "unit_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "named_rows.h"

namespace {

namespace qr = quarvelline::response;
using qr::input_refusal;
using qr::read_value;
using qr::unit_field;
using quarvelline::text::decimal_separator;

// Part indices run C1 to C4, then R2, R4, R5. These three fields differ in the unit they show, and
// that unit gives a plain number its meaning: "820" typed in c1 is 820 pF, while "0,022" in c2 is
// 0.022 µF.
const unit_field c1 = qr::part_field(0);  // pF
const unit_field c2 = qr::part_field(1);  // uF
const unit_field r2 = qr::part_field(4);  // kOhm

struct accepted_case {
  const char* name;
  const char* text;
  unit_field field;
  decimal_separator separator;
  double si;  // the literal the compiler reads: an oracle independent of the reader
};

// Adds the typed text to the name, since rows often differ in a single letter or space.
void PrintTo(const accepted_case& c, std::ostream* out) { *out << c.name << " \"" << c.text << '"'; }

class Accepted : public testing::TestWithParam<accepted_case> {};

TEST_P(Accepted, ReadsAsTheValueInOhmsOrFarads) {
  const accepted_case& c = GetParam();
  const qr::unit_reading r = read_value(c.text, c.field, c.separator);
  // The streamed part is evaluated only when the assertion fails, which is when there is a refusal
  // to dereference.
  ASSERT_TRUE(r.accepted()) << int(*r.refusal);
  // Equality, not nearness. A product of two rounded doubles, such as 0.022 and 1e-6, may differ
  // from the literal in the last bit, and such a reading would fail here.
  EXPECT_EQ(r.si, c.si);
}

// A prefix or R between digits takes the place of the decimal mark, so "2н2" is 2.2 nF and "4R7"
// is 4.7 ohms, while at the end, as in "47R", it is just the unit. Case counts for M, which is
// mega as a capital and refused as a small letter, but not for k. The micro sign and the Greek mu
// look alike but are two code points, and both have to be read. A space may group digits, as in "2
// 200 Ом". The last two rows are the lower limits, which are included.
INSTANTIATE_TEST_SUITE_P(
    Forms, Accepted,
    testing::Values(
        // Capacitors, with and without the unit word and space.
        accepted_case{"nano_spaced", "22 нФ", c2, ",", 22e-9},
        accepted_case{"nano_tight", "22нФ", c2, ",", 22e-9},
        accepted_case{"nano_alone", "22н", c2, ",", 22e-9},
        accepted_case{"nano_latin", "22nF", c2, ".", 22e-9},
        accepted_case{"micro_comma", "0,022 мкФ", c2, ",", 0.022e-6},
        accepted_case{"micro_point_beside_comma", "0.022 мкФ", c2, ",", 0.022e-6},
        accepted_case{"micro_sign", "0,47µF", c2, ",", 0.47e-6},
        accepted_case{"greek_mu", "0,47 μФ", c2, ",", 0.47e-6},
        accepted_case{"latin_u", "0.47u", c2, ".", 0.47e-6},
        accepted_case{"pico", "820 пФ", c2, ",", 820e-12},
        accepted_case{"pico_latin", "820p", c1, ",", 820e-12}, accepted_case{"farads", "0,5 Ф", c2, ",", 0.5},
        accepted_case{"body_marking_nano", "2н2", c2, ",", 2.2e-9},
        accepted_case{"plain_in_uf", "0,022", c2, ",", 0.022e-6},
        accepted_case{"plain_in_pf", "820", c1, ",", 820e-12},
        accepted_case{"exponent", "2,2e-2", c2, ",", 0.022e-6},
        accepted_case{"no_break_space", "22\u00A0нФ", c2, ",", 22e-9},
        accepted_case{"zero_load_capacitance", "0", qr::load_capacitance_field, ",", 0},
        // Resistors.
        accepted_case{"kilo_alone", "38к", qr::source_field, ",", 38e3},
        accepted_case{"kilo_word", "38 кОм", qr::source_field, ",", 38e3},
        accepted_case{"kilo_lower_word", "38 ком", qr::source_field, ",", 38e3},
        accepted_case{"kilo_latin", "4,7k", r2, ",", 4.7e3},
        accepted_case{"kilo_capital", "4.7K", r2, ".", 4.7e3},
        accepted_case{"mega_cyrillic", "1 МОм", r2, ",", 1e6},
        accepted_case{"mega_latin", "1M", r2, ",", 1e6}, accepted_case{"giga", "1 ГОм", r2, ",", 1e9},
        accepted_case{"ohms", "680 Ом", r2, ",", 680}, accepted_case{"ohm_sign", "680Ω", r2, ",", 680},
        accepted_case{"ohm_english", "680 ohm", r2, ",", 680},
        accepted_case{"body_marking_kilo", "4к7", r2, ",", 4.7e3},
        accepted_case{"body_marking_ohms", "4R7", r2, ",", 4.7},
        accepted_case{"ohms_marked_r", "47R", r2, ",", 47},
        accepted_case{"plain_in_kohm", "38", qr::source_field, ",", 38e3},
        accepted_case{"digit_groups", "2 200 Ом", r2, ",", 2200},
        accepted_case{"plus_sign", "+10к", r2, ",", 10e3},
        accepted_case{"ideal_source", "0", qr::source_field, ",", 0},
        accepted_case{"zero_ohms", "0 Ом", qr::source_field, ",", 0},
        accepted_case{"other_separator", "4\u066B7 кОм", r2, "\u066B", 4.7e3},
        accepted_case{"least_resistor", "0,1 Ом", r2, ",", 0.1},
        accepted_case{"least_capacitor", "0,1 пФ", c1, ",", 0.1e-12}),
    row_name);

// There is no separator in these rows: the test reads each of them with a comma.
struct refused_case {
  const char* name;
  const char* text;
  unit_field field;
  input_refusal refusal;
};

void PrintTo(const refused_case& c, std::ostream* out) { *out << c.name << " \"" << c.text << '"'; }

class Refused : public testing::TestWithParam<refused_case> {};

TEST_P(Refused, SaysWhy) {
  const refused_case& c = GetParam();
  const qr::unit_reading r = read_value(c.text, c.field, ",");
  // Stops before the refusal is dereferenced, and shows the value that was read by mistake.
  ASSERT_FALSE(r.accepted()) << r.si;
  // The reason is checked and not just the refusal, because the message to the user is chosen by
  // it.
  EXPECT_EQ(*r.refusal, c.refusal);
}

// Several rows fit two reasons and so fix which one wins. "-0" is negative and not zero; "-∞" is
// not finite rather than negative; a small м or m is reported as milli, not as a wrong unit.
// Numbers too large are out of range and not infinite, both when the text overflows, as 1e400
// does, and when the prefix does it, as 1e308 times 1000. In the other direction 1e-320 pF is
// 1e-332 F, which a double can hold only as zero, yet the reason is still the range.
INSTANTIATE_TEST_SUITE_P(
    Forms, Refused,
    testing::Values(refused_case{"empty", "  ", c2, input_refusal::empty},
                    refused_case{"letters", "abc", c2, input_refusal::not_a_number},
                    refused_case{"two_marks", "1,2.3", c2, input_refusal::not_a_number},
                    refused_case{"trailing_junk", "22 нФ x", c2, input_refusal::not_a_number},
                    refused_case{"unit_alone", "нФ", c2, input_refusal::not_a_number},
                    refused_case{"two_prefixes", "22кк", r2, input_refusal::not_a_number},
                    refused_case{"kilo_on_capacitor", "22 кФ", c2, input_refusal::wrong_unit},
                    refused_case{"ohms_on_capacitor", "22 Ом", c2, input_refusal::wrong_unit},
                    refused_case{"farads_on_resistor", "22 мкФ", r2, input_refusal::wrong_unit},
                    refused_case{"nano_on_resistor", "22н", r2, input_refusal::wrong_unit},
                    refused_case{"milli_capacitor", "22 мФ", c2, input_refusal::milli},
                    refused_case{"milli_resistor", "1м", r2, input_refusal::milli},
                    refused_case{"milli_latin", "1m", r2, input_refusal::milli},
                    refused_case{"negative", "-5", r2, input_refusal::negative},
                    refused_case{"minus_sign", "\u22125 кОм", r2, input_refusal::negative},
                    refused_case{"negative_zero", "-0", qr::source_field, input_refusal::negative},
                    refused_case{"zero_part", "0", r2, input_refusal::zero},
                    refused_case{"zero_load", "0", qr::load_resistance_field, input_refusal::zero},
                    refused_case{"overflow_when_scaled", "1e308", r2, input_refusal::out_of_range},
                    refused_case{"overflow_as_typed", "1e400", r2, input_refusal::out_of_range},
                    refused_case{"subnormal_pf", "1e-320", c1, input_refusal::out_of_range},
                    refused_case{"huge_exponent", "1e99999999999999999999", r2, input_refusal::out_of_range},
                    refused_case{"above_a_gigaohm", "1,1 ГОм", r2, input_refusal::out_of_range},
                    refused_case{"below_a_tenth_ohm", "0,09 Ом", r2, input_refusal::out_of_range},
                    refused_case{"above_a_farad", "2 Ф", c2, input_refusal::out_of_range},
                    refused_case{"below_a_tenth_pf", "0,09 пФ", c1, input_refusal::out_of_range},
                    refused_case{"infinity", "inf", r2, input_refusal::not_finite},
                    refused_case{"not_a_number_word", "NaN", r2, input_refusal::not_finite},
                    refused_case{"infinity_sign", "-∞", r2, input_refusal::not_finite}),
    row_name);

struct written_case {
  const char* name;
  double si;
  unit_field field;
  // Decides the unit of the same value: 680 ohms in a field shown in kilohms is "680 Ом" with the
  // best prefix and "0,68 кОм" in the shown unit.
  qr::unit_style style;
  decimal_separator separator;
  const char* text;
};

void PrintTo(const written_case& c, std::ostream* out) { *out << c.name; }

class Written : public testing::TestWithParam<written_case> {};

// Four significant digits are the limit, not a fixed length: 12345.6 ohms becomes 12.35 kilohms,
// but 100e3 is just "100 кОм" without padding.
TEST_P(Written, WithUnitAndAtMostFourDigits) {
  const written_case& c = GetParam();
  EXPECT_EQ(qr::value_text(c.si, c.field, c.separator, c.style), c.text);
}

constexpr auto best = qr::unit_style::best_prefix;
constexpr auto shown = qr::unit_style::shown_unit;

// The prefix has to suit the rounded number: 999960 ohms is 999.96 kilohms, which four digits turn
// into 1000, so it is written "1 МОм". Capacitors skip milli, which the reader refuses, so 2200e-6
// farads stays at "2200 мкФ". Zero suits no prefix better than another and takes the unit the
// field shows, even in the best-prefix style.
INSTANTIATE_TEST_SUITE_P(
    Values, Written,
    testing::Values(written_case{"nano", 22e-9, c2, best, ",", "22 нФ"},
                    written_case{"nano_in_uf", 22e-9, c2, shown, ",", "0,022 мкФ"},
                    written_case{"kilo", 100e3, r2, best, ",", "100 кОм"},
                    written_case{"pico", 820e-12, c1, best, ",", "820 пФ"},
                    written_case{"micro", 1.2e-6, c2, best, ",", "1,2 мкФ"},
                    written_case{"rounded_to_four", 12345.6, r2, best, ".", "12.35 кОм"},
                    written_case{"rounding_carries_to_the_next_prefix", 999960, r2, best, ",", "1 МОм"},
                    written_case{"ohms", 680, r2, best, ",", "680 Ом"},
                    written_case{"ohms_in_kohm", 680, r2, shown, ",", "0,68 кОм"},
                    written_case{"large_capacitor_in_micro", 2200e-6, c2, best, ",", "2200 мкФ"},
                    written_case{"below_a_picofarad", 0.5e-12, c1, best, ",", "0,5 пФ"},
                    written_case{"zero_in_shown_unit", 0, qr::load_capacitance_field, best, ",", "0 пФ"},
                    written_case{"zero_source", 0, qr::source_field, best, ",", "0 кОм"}),
    row_name);

// A value that no field could read back gives no text at all, so callers have to check the result
// before they use it.
TEST(Written, NothingForNoValue) {
  EXPECT_FALSE(qr::value_text(NAN, r2, ","));
  EXPECT_FALSE(qr::value_text(INFINITY, r2, ","));
  EXPECT_FALSE(qr::value_text(-1, r2, ","));
}

// Whatever is written reads back: exactly for values of four digits or
// fewer, within the rounding to four digits for the others.
TEST(RoundTrip, WrittenTextReadsBack) {
  // None of these has more than four significant digits, 12.34e3 being the longest, so writing
  // loses nothing. The first and last are the ends of the range for a resistor, which must survive
  // the trip too.
  const std::vector<double> exact = {0.1, 4.7, 47, 680, 1000, 2200, 12.34e3, 100e3, 1e6, 4.7e6, 1e9};
  for (const qr::unit_style style : {best, shown})
    for (const decimal_separator sep : {decimal_separator(U','), decimal_separator(U'.')}) {
      for (const double ohms : exact) {
        // Dereferenced without a check because the values in these loops are positive and finite,
        // and value_text gives those a text.
        const std::string text = *qr::value_text(ohms, r2, sep, style);
        const qr::unit_reading r = read_value(text, r2, sep);
        ASSERT_TRUE(r.accepted()) << text;
        // Exact equality again: the text has to lead to the very double it was written from, in
        // both styles and with both separators.
        EXPECT_EQ(r.si, ohms) << text;
      }
      // The same for capacitors, from the least to the greatest a part may have. All go through
      // the microfarad field, so in the shown unit 0.1e-12 F becomes a very small number of
      // microfarads and still has to come back exactly.
      for (const double farads : {0.1e-12, 820e-12, 2.2e-9, 22e-9, 0.47e-6, 2200e-6, 1.0}) {
        const std::string text = *qr::value_text(farads, c2, sep, style);
        const qr::unit_reading r = read_value(text, c2, sep);
        ASSERT_TRUE(r.accepted()) << text;
        EXPECT_EQ(r.si, farads) << text;
      }
      // Steps by 3.7 through the whole resistor range, eighteen values in all, so the digits vary
      // and the prefixes change. The values have more than four digits and are rounded when
      // written.
      for (double ohms = 0.1234567; ohms < 1e9; ohms *= 3.7) {
        const std::string text = *qr::value_text(ohms, r2, sep, style);
        const qr::unit_reading r = read_value(text, r2, sep);
        ASSERT_TRUE(r.accepted()) << text;
        // Rounding to four digits moves a value by at most half a unit in the fourth digit, which
        // is 0.5 in 1000, or 5e-4, at worst. For example 0.1234567 is written as 0.1235, a ratio
        // of about 1.00035.
        EXPECT_NEAR(r.si / ohms, 1, 5e-4) << text;
      }
    }
}

// What a field can hold, as a stored setting is checked: the ends of a
// part's range are in, a step past them out, zero only where it means "none".
struct fits_case {
  const char* name;
  double si;
  unit_field field;
  bool fits;
};
void PrintTo(const fits_case& c, std::ostream* out) { *out << c.name; }

class Fits : public testing::TestWithParam<fits_case> {};

// Works on a number and not on a text, so values no one could type, such as NaN, can reach it and
// need an answer.
TEST_P(Fits, OnlyWhatAPartCanBe) {
  EXPECT_EQ(qr::fits_field(GetParam().si, GetParam().field), GetParam().fits);
}

// The limits are those of the reader: 0.1 and 1e9 ohms are in, 0.099 and 1.001e9 are out. Zero
// suits the source, where it is ideal, and the load capacitance, but not the load resistance.
// Negative zero compares equal to zero, so it takes a look at the sign to refuse it. NaN compares
// false with both limits, so a check that looked only for values beyond them would let it pass.
INSTANTIATE_TEST_SUITE_P(
    Values, Fits,
    testing::Values(fits_case{"source", 38e3, qr::source_field, true},
                    fits_case{"ideal_source", 0, qr::source_field, true},
                    fits_case{"negative_zero_source", -0.0, qr::source_field, false},
                    fits_case{"no_load_resistance", 0, qr::load_resistance_field, false},
                    fits_case{"least_resistor", 0.1, qr::load_resistance_field, true},
                    fits_case{"below_least_resistor", 0.099, qr::load_resistance_field, false},
                    fits_case{"gigaohm", 1e9, qr::source_field, true},
                    fits_case{"past_a_gigaohm", 1.001e9, qr::source_field, false},
                    fits_case{"huge", 1e308, qr::source_field, false},
                    fits_case{"negative", -600, qr::source_field, false},
                    fits_case{"infinite", HUGE_VAL, qr::source_field, false},
                    fits_case{"not_a_number", NAN, qr::load_capacitance_field, false},
                    fits_case{"no_load_capacitance", 0, qr::load_capacitance_field, true},
                    fits_case{"load_capacitance", 150e-12, qr::load_capacitance_field, true},
                    fits_case{"subnormal_capacitance", 1e-320, qr::load_capacitance_field, false},
                    fits_case{"a_farad", 1, qr::load_capacitance_field, true},
                    fits_case{"past_a_farad", 1.5, qr::load_capacitance_field, false}),
    row_name);

// The reasons are worded by field. A part that cannot be zero asks for a positive number, the
// source for one not below zero, and a wrong unit lists the ones this kind of part takes. The
// limits are written with the user's separator, hence "0,1" for one call and "0.1" for the other.
// refusal_status puts the name in front and adds that the former value stays.
TEST(RefusalTexts, FollowTheFieldName) {
  EXPECT_EQ(qr::refusal_status("R2", input_refusal::zero, r2, ","),
            "R2: введите положительное число; оставлено прежнее значение.");
  EXPECT_EQ(qr::refusal_text(input_refusal::negative, qr::source_field, ","), "введите число не меньше нуля");
  EXPECT_EQ(qr::refusal_text(input_refusal::wrong_unit, c1, ","),
            "единица не подходит: нужны пФ, нФ или мкФ");
  EXPECT_EQ(qr::refusal_text(input_refusal::out_of_range, r2, ","), "допустимо от 0,1 Ом до 1 ГОм");
  EXPECT_EQ(qr::refusal_text(input_refusal::out_of_range, c1, "."), "допустимо от 0.1 пФ до 1 Ф");
  EXPECT_EQ(qr::refusal_text(input_refusal::milli, c2, ","),
            "«м» (милли) не подходит: микрофарады пишутся с «мк»");
}

TEST(ShownUnits, NameEachField) {
  // In the order of the part indices: the capacitors C1 to C4, then R2, R4 and R5. Only C1 is
  // shown in picofarads.
  const std::vector<std::string> names = {"пФ", "мкФ", "мкФ", "мкФ", "кОм", "кОм", "кОм"};
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(qr::shown_unit_name(qr::part_field(i)), names[i]);
  // Source and load are compared with each other, so their unit may change as long as it changes
  // for both.
  EXPECT_EQ(qr::shown_unit_name(qr::source_field), qr::shown_unit_name(qr::load_resistance_field));
}

}  // namespace
