// SPDX-License-Identifier: MIT
// The standard values: the tables against the series' own shape, known
// values and the boundaries between neighbours, the texts, and the network
// with its parts at standard values.
#include "standard_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "named_rows.h"
#include "network.h"
#include "number_text.h"

namespace {

namespace qn = quarvelline::network;
using qn::e_series;
using qn::standard_value;

// The name round trip and the per-member suites both run over this list, so a series missing from
// it drops out of them without a failure; the table suite further down lists its series itself.
constexpr e_series all_series[] = {e_series::e6, e_series::e12, e_series::e24, e_series::e96};

// Decades where the program's values live (pF to kOhm in SI) and far beyond.
constexpr int exponents[] = {-140, -13, -9, -4, -2, 0, 1, 3, 5, 140};

// Every member of the series from the decade of `exponent` through the next
// one, ascending, with the first member after them.
std::vector<standard_value> two_decades(e_series series, int exponent) {
  // Mantissas are whole numbers, two digits in E6 to E24 and three in E96, so the same exponent
  // means values ten times larger there: {10, 0} is 10, {100, 0} is 100.
  const auto mantissas = qn::series_mantissas(series);
  std::vector<standard_value> members;
  for (int e = exponent; e < exponent + 2; ++e)
    for (const int m : mantissas) members.push_back({m, e});
  // Gives the last member of the second decade an upper neighbour, so the step into the next
  // decade is tested too. E6 from exponent 0 yields 10 to 68, 100 to 680, then 1000: 13 members,
  // 12 boundaries.
  members.push_back({mantissas.front(), exponent + 2});
  return members;
}

}  // namespace

namespace quarvelline::network {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the type's own
// namespace and not in the unnamed one. A failure then shows {82, 1} as 82e1.
void PrintTo(const standard_value& v, std::ostream* out) { *out << v.mantissa << "e" << v.exponent; }
}  // namespace quarvelline::network

namespace {

// ---- The tables ----

struct table_case {
  const char* name;
  e_series series;
  std::size_t size;
  int first;           // 10 ... or 100 ...
  double ratio_slack;  // how far a neighbour ratio may stray from 10^(1/size)
};

class series_table : public testing::TestWithParam<table_case> {};

TEST_P(series_table, HasTheSizeAndOneDecadeAscending) {
  const auto m = qn::series_mantissas(GetParam().series);
  // Stops the test here on a wrong size, so front() and back() are never called on an empty table.
  ASSERT_EQ(m.size(), GetParam().size);
  EXPECT_EQ(m.front(), GetParam().first);
  // All mantissas stay within one decade, 10 to 99 or 100 to 999, which leaves the decade to the
  // exponent alone.
  EXPECT_LT(m.back(), 10 * GetParam().first);
  // Looks for a first pair whose left member is greater than or equal to the right one, so a
  // repeated value fails as well as a descending one.
  EXPECT_TRUE(std::ranges::adjacent_find(m, std::greater_equal<>()) == m.end()) << "not strictly ascending";
}

TEST_P(series_table, NeighboursStandTheSeriesStepApart) {
  const auto m = qn::series_mantissas(GetParam().series);
  const double step = std::pow(10.0, 1.0 / static_cast<double>(m.size()));
  for (std::size_t i = 0; i < m.size(); ++i) {
    // The last member's neighbour is the first one of the next decade: for E6, 68 is followed by
    // 100.
    const double next = i + 1 < m.size() ? m[i + 1] : 10.0 * m.front();
    // The slack is relative to the ideal step. For E6 the step is 1.468 and the widest stray is
    // 47/33 = 1.424, a quotient of 0.970, inside the 0.04 allowed.
    EXPECT_NEAR(next / m[i] / step, 1.0, GetParam().ratio_slack) << m[i] << " to " << next;
  }
}

INSTANTIATE_TEST_SUITE_P(Series, series_table,
                         testing::Values(table_case{"e6", e_series::e6, 6, 10, 0.04},
                                         table_case{"e12", e_series::e12, 12, 10, 0.04},
                                         table_case{"e24", e_series::e24, 24, 10, 0.05},
                                         table_case{"e96", e_series::e96, 96, 100, 0.007}),
                         row_name);

struct nested_case {
  const char* name;
  e_series coarse, fine;
};

class nested_series : public testing::TestWithParam<nested_case> {};

TEST_P(nested_series, CoarseIsEveryOtherMemberOfFine) {
  const auto coarse = qn::series_mantissas(GetParam().coarse);
  const auto fine = qn::series_mantissas(GetParam().fine);
  // Keeps fine[2 * i] in bounds below. In E6 and E12, for example, 22 stands at index 2 and at
  // index 4.
  ASSERT_EQ(fine.size(), 2 * coarse.size());
  for (std::size_t i = 0; i < coarse.size(); ++i) EXPECT_EQ(coarse[i], fine[2 * i]) << "member " << i;
}

INSTANTIATE_TEST_SUITE_P(Series, nested_series,
                         testing::Values(nested_case{"e6_in_e12", e_series::e6, e_series::e12},
                                         nested_case{"e12_in_e24", e_series::e12, e_series::e24}),
                         row_name);

// The ratio check would let a slightly wrong number through; this exact list does not. Through the
// nesting test it also pins every other member of E12 and every fourth of E24.
TEST(series_tables, E6IsTheKnownSix) {
  const auto e6 = qn::series_mantissas(e_series::e6);
  EXPECT_EQ(std::vector<int>(e6.begin(), e6.end()), (std::vector<int>{10, 15, 22, 33, 47, 68}));
}

// ---- Names ----

TEST(series_names, read_back_in_upper_and_lower_case) {
  EXPECT_EQ(qn::series_name(e_series::e6), "E6");
  EXPECT_EQ(qn::series_name(e_series::e12), "E12");
  EXPECT_EQ(qn::series_name(e_series::e24), "E24");
  EXPECT_EQ(qn::series_name(e_series::e96), "E96");
  for (const e_series series : all_series) {
    const std::string name(qn::series_name(series));
    std::string lower = name;
    // Only the letter has a case, so changing the first character covers the whole lower-case
    // form.
    lower[0] = 'e';
    EXPECT_EQ(qn::parse_e_series(name), series) << name;
    EXPECT_EQ(qn::parse_e_series(lower), series) << lower;
  }
}

TEST(series_names, nothing_else_is_a_series) {
  // The number must be a known one, written without leading zeros, right after the letter and with
  // nothing behind it, not even a space.
  for (const std::string_view text : {"E7", "", "12", "E12 ", "E12x", "E012", "e 12", "E06", "6", "E5"})
    EXPECT_EQ(qn::parse_e_series(text), std::nullopt) << '"' << text << '"';
}

// ---- Known values ----

struct nearest_case {
  const char* name;
  double value;
  e_series series;
  // Empty where the value has no nearest member: zero, negative, not finite, or outside the
  // supported range.
  std::optional<standard_value> nearest;
};

class nearest_standard : public testing::TestWithParam<nearest_case> {};

TEST_P(nearest_standard, IsTheKnownMember) {
  EXPECT_EQ(qn::nearest_standard(GetParam().value, GetParam().series), GetParam().nearest);
}

constexpr double infinity = std::numeric_limits<double>::infinity();

// Nearness goes by ratio, so neighbours part at their geometric mean. Between 6.8 and 10 that is
// 8.246: 8.24 goes down and 8.25 up, though the arithmetic middle, 8.4, would send both down. In
// the same way 833 passes 824.6 and becomes 1000 in E6. The range is narrower than that of double:
// 4.7e-150 and 3.3e149 have a member, 1e-151 and 1e151 have none.
INSTANTIATE_TEST_SUITE_P(
    Known, nearest_standard,
    testing::Values(
        nearest_case{"c1_833_pf_e6", 833, e_series::e6, standard_value{10, 2}},
        nearest_case{"c1_833_pf_e12", 833, e_series::e12, standard_value{82, 1}},
        nearest_case{"c1_833_pf_e24", 833, e_series::e24, standard_value{82, 1}},
        nearest_case{"c1_833_pf_e96", 833, e_series::e96, standard_value{825, 0}},
        nearest_case{"c2_0_0125_uf_e6", 0.0125, e_series::e6, standard_value{15, -3}},
        nearest_case{"c2_0_0125_uf_e12", 0.0125, e_series::e12, standard_value{12, -3}},
        nearest_case{"c2_0_0125_uf_e24", 0.0125, e_series::e24, standard_value{13, -3}},
        nearest_case{"c2_0_0125_uf_e96", 0.0125, e_series::e96, standard_value{124, -4}},
        nearest_case{"r5_7_2_e6", 7.2, e_series::e6, standard_value{68, -1}},
        nearest_case{"r5_7_2_e12", 7.2, e_series::e12, standard_value{68, -1}},
        nearest_case{"below_e6_6_8_to_10_boundary", 8.24, e_series::e6, standard_value{68, -1}},
        nearest_case{"above_e6_6_8_to_10_boundary", 8.25, e_series::e6, standard_value{10, 0}},
        nearest_case{"r5_7_2_e24", 7.2, e_series::e24, standard_value{75, -1}},
        nearest_case{"r5_7_2_e96", 7.2, e_series::e96, standard_value{715, -2}},
        nearest_case{"below_6_8_to_8_2_boundary", 7.46, e_series::e12, standard_value{68, -1}},
        nearest_case{"above_6_8_to_8_2_boundary", 7.47, e_series::e12, standard_value{82, -1}},
        nearest_case{"up_into_next_decade", 9.6, e_series::e12, standard_value{10, 0}},
        nearest_case{"below_the_decade_boundary", 9.0, e_series::e12, standard_value{82, -1}},
        nearest_case{"down_into_previous_decade", 0.98, e_series::e96, standard_value{976, -3}},
        nearest_case{"e96_up_into_next_decade", 0.99, e_series::e96, standard_value{100, -2}},
        nearest_case{"e24_91_from_below_ten", 9.4, e_series::e24, standard_value{91, -1}},
        nearest_case{"power_of_ten", 1000, e_series::e96, standard_value{100, 1}},
        nearest_case{"kilohms_1499_9_e12", 1499.9, e_series::e12, standard_value{15, 2}},
        nearest_case{"far_below", 4.7e-150, e_series::e12, standard_value{47, -151}},
        nearest_case{"far_above", 3.3e149, e_series::e24, standard_value{33, 148}},
        nearest_case{"zero", 0, e_series::e12, std::nullopt},
        nearest_case{"negative", -833, e_series::e12, std::nullopt},
        nearest_case{"nan", std::numeric_limits<double>::quiet_NaN(), e_series::e12, std::nullopt},
        nearest_case{"infinity", infinity, e_series::e24, std::nullopt},
        nearest_case{"minus_infinity", -infinity, e_series::e24, std::nullopt},
        nearest_case{"below_the_range", 1e-151, e_series::e96, std::nullopt},
        nearest_case{"above_the_range", 1e151, e_series::e96, std::nullopt},
        nearest_case{"subnormal", std::numeric_limits<double>::denorm_min(), e_series::e12, std::nullopt}),
    row_name);

// ---- Every member and every boundary ----

class series_members : public testing::TestWithParam<e_series> {};

TEST_P(series_members, MapToThemselves) {
  for (const int exponent : exponents)
    for (const standard_value& v : two_decades(GetParam(), exponent))
      EXPECT_EQ(qn::nearest_standard(v.value(), GetParam()), v) << v.value();
}

TEST_P(series_members, SplitAtTheGeometricMeanOfNeighboursAndGoUpOnIt) {
  for (const int exponent : exponents) {
    const std::vector<standard_value> members = two_decades(GetParam(), exponent);
    for (std::size_t i = 0; i + 1 < members.size(); ++i) {
      const standard_value a = members[i], b = members[i + 1];
      // The product has to stay a normal double. With exponents from -140 to 140 it runs from
      // about 1e-278 to 1e288; exponents much further out would overflow or underflow here.
      const double boundary = std::sqrt(a.value() * b.value());
      // One double below the boundary must already give the lower member, and the boundary itself
      // the upper. The function therefore has to agree with this square root to the last bit; a
      // boundary computed in another order of operations may round differently and fail.
      EXPECT_EQ(qn::nearest_standard(std::nextafter(boundary, 0.0), GetParam()), a) << boundary;
      EXPECT_EQ(qn::nearest_standard(boundary, GetParam()), b) << boundary;
      EXPECT_EQ(qn::nearest_standard(std::nextafter(boundary, infinity), GetParam()), b) << boundary;
    }
  }
}

// The text has no float noise: it reads back as the member's double.
TEST_P(series_members, WriteAsTextsThatReadBackExactly) {
  for (const int exponent : {-13, -9, -4, -2, 0, 3, 5})
    for (const standard_value& v : two_decades(GetParam(), exponent)) {
      // The text is made from the two integers, not from the double. The separator is a point
      // because from_chars accepts no other.
      const std::string text = quarvelline::text::scaled_decimal_text(v.mantissa, v.exponent, U'.');
      double read = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), read);
      // Requires the whole text to be consumed, since from_chars would otherwise accept a valid
      // number at its start.
      ASSERT_TRUE(ec == std::errc{} && end == text.data() + text.size()) << text;
      // Exact equality is meant: from_chars gives the double closest to the decimal text, so
      // value() has to be that same double, without an error from scaling by an inexact power of
      // ten.
      EXPECT_EQ(read, v.value()) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Series, series_members, testing::ValuesIn(all_series),
                         [](const testing::TestParamInfo<e_series>& info) {
                           // Names each instance after its series; GoogleTest needs these names
                           // unique and free of punctuation, which E6 to E96 are.
                           return std::string(qn::series_name(info.param));
                         });

// ---- The network at standard values ----

TEST(network_at_standard_values, FixedPartsTakeTheNearestMembersAndPotsKeepR) {
  // R is given in kilohms and the results are in SI units, so 120 comes back as 120e3 ohms.
  const std::optional<qn::part_values> standard =
      qn::part_values_for_r(120.0f, {.resistor_series = e_series::e12, .capacitor_series = e_series::e12});
  ASSERT_TRUE(standard.has_value());
  EXPECT_EQ(standard->pot_ohms, 120e3);
  // 833 pF, 0.0125, 0.0183, 0.183 uF, 12.0, 1.2, 7.2 kOhm as E12 parts.
  const std::array<double, 7> expected = {820e-12, 0.012e-6, 0.018e-6, 0.18e-6, 12e3, 1.2e3, 6.8e3};
  // The expected values follow the order of fixed_parts, capacitors in farads and then resistors
  // in ohms. For instance 7.2 kOhm lies below 7.467, the geometric mean of 6.8 and 8.2, and so
  // becomes 6.8 kOhm. The comparison allows a few units in the last place for the conversion to
  // SI.
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_DOUBLE_EQ(standard->fixed[i], expected[i]) << qn::fixed_parts[i].name;
}

}  // namespace
