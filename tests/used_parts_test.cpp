// SPDX-License-Identifier: MIT
// The parts the user has across a change of R, the flag on a typed part far
// from its computed value, and the status line that names the replaced.
#include "used_parts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "named_rows.h"

namespace {

namespace qn = quarvelline::network;
namespace qr = quarvelline::response;
using qr::part_origin;
using qr::used_part;

// Computed values in ohms and farads, C1..C4, R2, R4, R5.
qn::part_values computed_values(std::array<double, 7> fixed) { return {100e3, fixed}; }
// The potentiometer is 100e3 and the rest follow the order above. The rows below are ratios to
// these values, so a change here moves their limits: C1 at 1e-9, for one, may lie between 0.5e-9
// and 2e-9.
const qn::part_values computed = computed_values({1e-9, 10e-9, 100e-9, 1e-6, 10e3, 1e3, 5e3});

struct keep_case {
  const char* name;
  // An empty list stands for seven standard parts, since a default used_part is a standard one.
  qr::used_parts before;
  // Names of the parts put back to standard, in the order of the parts.
  std::vector<std::string> replaced;
  qr::used_parts after;
};

void PrintTo(const keep_case& c, std::ostream* out) { *out << c.name; }

class KeepNear : public testing::TestWithParam<keep_case> {};

TEST_P(KeepNear, DropsWhatLiesBeyondTwice) {
  const keep_case& c = GetParam();
  // A copy, because keep_near changes its argument in place while the row stays constant.
  qr::used_parts parts = c.before;
  const std::vector<std::string_view> replaced = qr::keep_near(parts, computed);
  // Turned into strings, as the result holds views and vectors of different element types do not
  // compare.
  EXPECT_EQ(std::vector<std::string>(replaced.begin(), replaced.end()), c.replaced);
  EXPECT_EQ(parts, c.after);
}

constexpr used_part standard{};
constexpr used_part typed(double value) { return {part_origin::typed, value}; }
constexpr used_part designed(double value) { return {part_origin::designed, value}; }

// The limit is a factor of two either way and is itself included: 2e-9 against 1e-9 and 5e-9
// against 10e-9 both stay, 2.001e-9 goes, and so does 2.499e3 against 5e3, just under half. Typed
// and designed parts are treated alike.
INSTANTIATE_TEST_SUITE_P(
    Parts, KeepNear,
    testing::Values(
        keep_case{"all_standard", {}, {}, {}},
        keep_case{"typed_within",
                  {typed(1.9e-9), standard, standard, typed(0.6e-6), standard, standard, standard},
                  {},
                  {typed(1.9e-9), standard, standard, typed(0.6e-6), standard, standard, standard}},
        keep_case{"exactly_twice_and_half_stay",
                  {typed(2e-9), typed(5e-9), standard, standard, designed(20e3), standard, standard},
                  {},
                  {typed(2e-9), typed(5e-9), standard, standard, designed(20e3), standard, standard}},
        // C4 a fiftieth of its computed value, R2 under a quarter: both go, R4 at 1.5x stays.
        keep_case{"typed_and_designed_beyond",
                  {standard, standard, standard, typed(0.022e-6), designed(2.2e3), typed(1.5e3), standard},
                  {"C4", "R2"},
                  {standard, standard, standard, standard, standard, typed(1.5e3), standard}},
        keep_case{"just_past_twice",
                  {typed(2.001e-9), standard, standard, standard, standard, standard, typed(2.499e3)},
                  {"C1", "R5"},
                  {}}),
    row_name);

// The values kept or not follow the library's parts for R: C4 typed as
// computed for R = 470 does not survive R = 100.
TEST(KeepNear, AcrossTheLibrarysParts) {
  const auto at_470 = qn::part_values_for_r(470, {.origin = qn::value_origin::exact_single});
  const auto at_100 = qn::part_values_for_r(100, {.origin = qn::value_origin::exact_single});
  const auto at_330 = qn::part_values_for_r(330, {.origin = qn::value_origin::exact_single});
  // All three have to exist before they are dereferenced below.
  ASSERT_TRUE(at_470 && at_100 && at_330);
  qr::used_parts parts{};
  parts[3] = typed(at_470->fixed[3]);
  // Each check gets its own parts, since a call that drops C4 would leave nothing for the other to
  // judge.
  qr::used_parts kept = parts;
  EXPECT_TRUE(qr::keep_near(kept, *at_330).empty());  // 470 / 330 is within twice
  // From 470 to 100 is a factor of 4.7, well beyond twice, so C4 is named and turned back to
  // standard.
  EXPECT_EQ(qr::keep_near(parts, *at_100), std::vector<std::string_view>{"C4"});
  EXPECT_EQ(parts[3], standard);
}

// Number agrees with the list, in noun, verb and pronoun alike. An empty list gives an empty
// sentence, so it can be added to a status line without a check.
TEST(ReplacedSentence, NamesTheParts) {
  const std::vector<std::string_view> two = {"C4", "R2"}, one = {"C4"}, none = {};
  EXPECT_EQ(qr::replaced_sentence(two),
            "Свои значения C4, R2 заменены стандартными: они отличаются от расчётных больше чем вдвое.");
  EXPECT_EQ(qr::replaced_sentence(one),
            "Своё значение C4 заменено стандартным: оно отличается от расчётного больше чем вдвое.");
  EXPECT_EQ(qr::replaced_sentence(none), "");
}

struct flag_case {
  const char* name;
  used_part part;
  double computed;
  bool flagged;
};

void PrintTo(const flag_case& c, std::ostream* out) { *out << c.name; }

class Flagged : public testing::TestWithParam<flag_case> {};

// A much narrower limit than the one for keeping a part, and it only marks the part without
// changing it.
TEST_P(Flagged, OnlyTypedPartsFarFromComputed) {
  EXPECT_EQ(qr::flagged(GetParam().part, GetParam().computed), GetParam().flagged);
}

// The rows enclose a limit between 19 and 21 percent, on either side: 27 against 22 is 23 percent
// above and flagged, 119 against 100 is not. A designed part is not flagged even at 30 against 22,
// some 36 percent above, and a standard part has no value of its own to compare.
INSTANTIATE_TEST_SUITE_P(Parts, Flagged,
                         testing::Values(flag_case{"typed_23_percent_above", typed(27e-9), 22e-9, true},
                                         flag_case{"typed_10_percent_below", typed(20e-9), 22e-9, false},
                                         flag_case{"typed_21_percent_below", typed(79e3), 100e3, true},
                                         flag_case{"typed_19_percent_above", typed(119e3), 100e3, false},
                                         flag_case{"designed_far", designed(30e-9), 22e-9, false},
                                         flag_case{"standard", standard, 22e-9, false}),
                         row_name);

// Indices 1 and 6 are C2 and R5. The other five values and the potentiometer come from the
// computed ones. own_part_names lists both origins together, part_names one at a time.
TEST(UsedValues, OwnPartsInPlaceOfTheStandard) {
  qr::used_parts parts{};
  parts[1] = typed(47e-9);
  parts[6] = designed(6.8e3);
  const qn::part_values v = qr::used_values(parts, computed);
  EXPECT_EQ(v.pot_ohms, computed.pot_ohms);
  EXPECT_EQ(v.fixed, (std::array<double, 7>{1e-9, 47e-9, 100e-9, 1e-6, 10e3, 1e3, 6.8e3}));
  EXPECT_EQ(qr::own_part_names(parts), (std::vector<std::string_view>{"C2", "R5"}));
  EXPECT_EQ(qr::part_names(parts, qr::part_origin::typed), (std::vector<std::string_view>{"C2"}));
  EXPECT_EQ(qr::part_names(parts, qr::part_origin::designed), (std::vector<std::string_view>{"R5"}));
  // After a reset the parts must be standard again in both respects: the computed values are used
  // and no name is listed.
  qr::reset(parts);
  EXPECT_EQ(qr::used_values(parts, computed).fixed, computed.fixed);
  EXPECT_TRUE(qr::own_part_names(parts).empty());
}

// Each part carries the computed value but counts as the user's own, so it holds that value when
// the computed ones change, until keep_near drops it.
TEST(DesignedParts, EveryFixedPartDesigned) {
  const qr::used_parts parts = qr::designed_parts(computed);
  for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i], designed(computed.fixed[i]));
}

}  // namespace
