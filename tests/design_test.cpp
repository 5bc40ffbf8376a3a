// SPDX-License-Identifier: MIT
// Designs against the network they describe: each designed set of parts is
// analysed again by network::transfer at the frequencies the figures are
// defined at (the ranges at the band's ends, each turnover bracketed within
// 1 % and the boost curve scanned from 1 kHz to it), and by shape_of; the
// pot chosen against the same design with every other pot fixed; the
// levers against the direction the help states; refusals against designs
// at the ends of the interval they report.
#include "design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "named_rows.h"

namespace {

namespace qn = quarvelline::network;

template <class row>
requires requires(const row& r) { r.name; }
void PrintTo(const row& r, std::ostream* out) { *out << r.name; }

// 38 kOhm into the network and 1 MOhm || 150 pF after it: a valve stage
// into a cable and the next grid.
const qn::controls valve_stages{.source_ohms = 38e3, .load_ohms = 1e6, .load_farads = 150e-12};

constexpr qn::taper lin{qn::taper_kind::linear, 0.5};

// The gain in dB by the full nodal analysis.
double gain(const qn::part_values& v, const qn::controls& c, double treble, double bass, double hz) {
  qn::controls at = c;
  at.treble = treble;
  at.bass = bass;
  return 20 * std::log10(std::abs(qn::transfer(v, at, hz)));
}

struct curve {
  double treble, bass;
};
constexpr curve bass_boost{0.5, 1}, treble_boost{1, 0.5};

// The boost curve's rise over its own gain at 1 kHz.
double rise(const qn::part_values& v, const qn::controls& c, curve k, double hz) {
  return gain(v, c, k.treble, k.bass, hz) - gain(v, c, k.treble, k.bass, 1000);
}

// Whether the first frequency from 1 kHz where the curve rises 3 dB lies
// within 1 % of `hz`: below 3 dB all the way from 1 kHz to 1 % short of it
// (200 points a decade), at least 3 dB 1 % beyond.
bool turns_over_near(const qn::part_values& v, const qn::controls& c, curve k, double hz) {
  const double short_of = hz < 1000 ? hz * 1.01 : hz / 1.01;
  const double beyond = hz < 1000 ? hz / 1.01 : hz * 1.01;
  const double decades = std::abs(std::log10(short_of / 1000));
  const int points = static_cast<int>(std::ceil(decades * 200));
  for (int i = 0; i <= points; ++i) {
    const double f = 1000 * std::pow(short_of / 1000, static_cast<double>(i) / points);
    if (rise(v, c, k, f) >= 3) return false;
  }
  return rise(v, c, k, beyond) >= 3;
}

double bass_range(const qn::part_values& v, const qn::controls& c) {
  return (gain(v, c, 0.5, 1, 20) - gain(v, c, 0.5, 0, 20)) / 2;
}

double treble_range(const qn::part_values& v, const qn::controls& c) {
  return (gain(v, c, 1, 0.5, 20000) - gain(v, c, 0, 0.5, 20000)) / 2;
}

qn::design_result result_of(const qn::design_outcome& o) {
  if (const auto* refused = std::get_if<qn::design_refusal>(&o))
    throw std::runtime_error("refused: failure " + std::to_string(static_cast<int>(refused->failure)) +
                             ", figure " + std::to_string(static_cast<int>(refused->figure)));
  return std::get<qn::design_result>(o);
}

qn::design_refusal refusal_of(const qn::design_outcome& o) {
  if (!std::holds_alternative<qn::design_refusal>(o)) throw std::runtime_error("not refused");
  return std::get<qn::design_refusal>(o);
}

bool is_series_pot(double ohms, qn::pot_series s) {
  const std::vector<double> kohm = qn::pot_values_kohm(s);
  return std::ranges::any_of(kohm, [&](double k) { return std::abs(k * 1e3 / ohms - 1) < 1e-9; });
}

// ---- Designs ----

struct design_case {
  const char* name;
  qn::design_request request;
  std::optional<double> expected_pot_ohms;  // when the rule fixes it
};

const std::vector<design_case> design_cases = {
    {"valve_stages_150_hz_3_khz_15_db",
     {.bass_turnover_hz = 150,
      .treble_turnover_hz = 3000,
      .bass_range_db = 15,
      .treble_range_db = 15,
      .stages = valve_stages},
     std::nullopt},
    {"ideal_stages_take_100_kohm",
     {.bass_turnover_hz = 100, .treble_turnover_hz = 5000, .bass_range_db = 12, .treble_range_db = 18},
     100e3},
    {"ideal_stages_default_ranges", {.bass_turnover_hz = 250, .treble_turnover_hz = 2500}, 100e3},
    {"fixed_r_under_a_load",
     {.bass_turnover_hz = 80,
      .treble_turnover_hz = 4000,
      .bass_range_db = 12,
      .treble_range_db = 18,
      .stages = {.load_ohms = 100e3, .load_farads = 470e-12},
      .pot_ohms = 47e3},
     47e3},
    {"lin_tapers_source_e3",
     {.bass_turnover_hz = 120,
      .treble_turnover_hz = 6000,
      .bass_range_db = 10,
      .treble_range_db = 10,
      .stages = {.tapers = {lin, lin}, .source_ohms = 10e3},
      .pot_series = qn::pot_series::e3},
     std::nullopt},
    {"end_resistances_load_1_2_5",
     {.bass_turnover_hz = 60,
      .treble_turnover_hz = 3500,
      .bass_range_db = 8,
      .treble_range_db = 14,
      .stages = {.end_ohms = {200, 300}, .load_ohms = 220e3, .load_farads = 100e-12},
      .pot_series = qn::pot_series::one_two_five},
     std::nullopt},
};

class designs : public testing::TestWithParam<design_case> {};

// The targets the request stands for: its ranges, or today's.
struct targets {
  double bass_hz, treble_hz, bass_db, treble_db;
};

targets targets_of(const qn::design_request& r) {
  const qn::design_ranges today = qn::today_ranges(r);
  return {r.bass_turnover_hz, r.treble_turnover_hz, r.bass_range_db.value_or(today.bass_db),
          r.treble_range_db.value_or(today.treble_db)};
}

TEST_P(designs, parts_give_the_targets_through_the_network) {
  const qn::design_request& r = GetParam().request;
  const qn::design_result d = result_of(qn::design(r));
  const targets t = targets_of(r);
  for (const double part : d.parts.fixed) EXPECT_TRUE(std::isfinite(part) && part > 0);
  EXPECT_TRUE(turns_over_near(d.parts, r.stages, bass_boost, t.bass_hz));
  EXPECT_TRUE(turns_over_near(d.parts, r.stages, treble_boost, t.treble_hz));
  EXPECT_NEAR(bass_range(d.parts, r.stages), t.bass_db, qn::range_tolerance_db);
  EXPECT_NEAR(treble_range(d.parts, r.stages), t.treble_db, qn::range_tolerance_db);
}

TEST_P(designs, shape_of_finds_the_figures_the_design_reports) {
  const qn::design_request& r = GetParam().request;
  const qn::design_result d = result_of(qn::design(r));
  const qn::shape_figures s = qn::shape_of(d.parts, r.stages);
  const targets t = targets_of(r);
  ASSERT_TRUE(s.bass_turnover_hz && s.treble_turnover_hz);
  EXPECT_NEAR(*s.bass_turnover_hz / t.bass_hz, 1, qn::turnover_tolerance);
  EXPECT_NEAR(*s.treble_turnover_hz / t.treble_hz, 1, qn::turnover_tolerance);
  EXPECT_NEAR(s.bass_range_db, t.bass_db, qn::range_tolerance_db);
  EXPECT_NEAR(s.treble_range_db, t.treble_db, qn::range_tolerance_db);
  // shape_of's bisection stops within 0.02 %.
  EXPECT_NEAR(*s.bass_turnover_hz / d.reached.bass_turnover_hz, 1, 1e-3);
  EXPECT_NEAR(*s.treble_turnover_hz / d.reached.treble_turnover_hz, 1, 1e-3);
  EXPECT_NEAR(s.bass_range_db, d.reached.bass_range_db, 1e-9);
  EXPECT_NEAR(s.treble_range_db, d.reached.treble_range_db, 1e-9);
  EXPECT_DOUBLE_EQ(d.level_loss_db, qn::level_loss_db(d.parts, r.stages));
}

// R5 and the pots keep today's ratio, which no lever moves.
TEST_P(designs, r5_keeps_todays_share_of_the_pot) {
  const qn::design_result d = result_of(qn::design(GetParam().request));
  const std::optional<qn::part_values> today =
      qn::part_values_for_r(100, {.origin = qn::value_origin::exact_single});
  ASSERT_TRUE(today);
  EXPECT_NEAR(d.parts.fixed[6] / d.parts.pot_ohms, today->fixed[6] / today->pot_ohms, 1e-12);
}

// The pot is the series' one with the least level loss among those whose
// own design (R fixed to it) hits the targets; or the rule's fixed value.
TEST_P(designs, pot_is_the_series_one_that_loses_least) {
  const qn::design_request& r = GetParam().request;
  const qn::design_result d = result_of(qn::design(r));
  if (GetParam().expected_pot_ohms) {
    EXPECT_DOUBLE_EQ(d.parts.pot_ohms, *GetParam().expected_pot_ohms);
    return;
  }
  EXPECT_TRUE(is_series_pot(d.parts.pot_ohms, r.pot_series));
  EXPECT_GE(d.parts.pot_ohms, qn::lowest_design_pot_ohms * (1 - 1e-9));
  EXPECT_LE(d.parts.pot_ohms, qn::highest_design_pot_ohms * (1 + 1e-9));
  for (const double kohm : qn::pot_values_kohm(r.pot_series)) {
    if (kohm < 10 || kohm > 1000) continue;
    qn::design_request fixed = r;
    fixed.pot_ohms = kohm * 1e3;
    const qn::design_outcome other = qn::design(fixed);
    if (const auto* o = std::get_if<qn::design_result>(&other)) {
      EXPECT_GE(o->level_loss_db, d.level_loss_db - 1e-9) << kohm << " kOhm";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(design, designs, testing::ValuesIn(design_cases), row_name);

// The example the help walks through, to the digits it shows.
TEST(design, valve_stages_example_takes_the_largest_pot) {
  const qn::design_result d = result_of(qn::design(design_cases.front().request));
  EXPECT_DOUBLE_EQ(d.parts.pot_ohms, 1e6);
  EXPECT_NEAR(d.level_loss_db, 4.94, 0.01);
}

TEST(design, default_ranges_are_todays_shape_of) {
  const std::optional<qn::part_values> today =
      qn::part_values_for_r(100, {.origin = qn::value_origin::exact_single});
  ASSERT_TRUE(today);
  const qn::controls c{.tapers = {lin, qn::default_taper}};
  const qn::shape_figures s = qn::shape_of(*today, c);
  const qn::design_ranges r = qn::today_ranges({.stages = c});
  EXPECT_NEAR(r.bass_db, s.bass_range_db, 1e-9);
  EXPECT_NEAR(r.treble_db, s.treble_range_db, 1e-9);
}

// Whatever is left at the pots' ends, the figures today's proportions give
// are targets a design reaches, with today's parts: the default ranges are
// those of the pot the design starts from, ends and all.
TEST(design, todays_own_figures_are_reached_with_end_resistances) {
  const std::optional<qn::part_values> today =
      qn::part_values_for_r(100, {.origin = qn::value_origin::exact_single});
  ASSERT_TRUE(today);
  for (const double end_ohms : {600.0, 20e3}) {
    const qn::controls c{.end_ohms = {end_ohms, end_ohms}};
    const qn::shape_figures s = qn::shape_of(*today, c);
    const qn::design_request r{
        .bass_turnover_hz = *s.bass_turnover_hz, .treble_turnover_hz = *s.treble_turnover_hz, .stages = c};
    EXPECT_NEAR(qn::today_ranges(r).bass_db, s.bass_range_db, 1e-9);
    const qn::design_outcome d = qn::design(r);
    ASSERT_TRUE(std::holds_alternative<qn::design_result>(d)) << end_ohms;
    const qn::design_result& got = std::get<qn::design_result>(d);
    EXPECT_EQ(got.parts.pot_ohms, 100e3);
    for (std::size_t i = 0; i < qn::fixed_parts.size(); ++i)
      EXPECT_NEAR(got.parts.fixed[i] / today->fixed[i], 1, 0.02)
          << qn::fixed_parts[i].name << " " << end_ohms;
  }
}

// ---- Levers ----

// Each lever's parts, a tenth larger than today's proportions, move the figure
// the way the table says, by the network's own response.
TEST(design_levers, move_their_figures_the_stated_way) {
  const std::optional<qn::part_values> today =
      qn::part_values_for_r(100, {.origin = qn::value_origin::exact_single});
  ASSERT_TRUE(today);
  const qn::controls bare{};
  const auto figure = [&](const qn::part_values& v, qn::design_figure f) {
    switch (f) {
      case qn::design_figure::bass_turnover: return *qn::turnover_hz(v, bare, qn::stop_curve::bass_boost);
      case qn::design_figure::treble_turnover: return *qn::turnover_hz(v, bare, qn::stop_curve::treble_boost);
      case qn::design_figure::bass_range: return bass_range(v, bare);
      case qn::design_figure::treble_range: return treble_range(v, bare);
    }
    return std::numeric_limits<double>::quiet_NaN();
  };
  for (const qn::design_lever& lever : qn::design_levers) {
    qn::part_values moved = *today;
    for (std::size_t i = 0; i < moved.fixed.size(); ++i)
      if (lever.moves[i]) moved.fixed[i] *= 1.1;
    const double change = figure(moved, lever.figure) - figure(*today, lever.figure);
    EXPECT_GT(change * lever.direction, 0) << static_cast<int>(lever.figure);
  }
}

// ---- Refusals ----

struct refusal_case {
  const char* name;
  qn::design_request request;
  qn::design_failure failure;
  qn::design_figure figure;
  std::optional<qn::buffer_place> buffer;
};

const std::vector<refusal_case> refusal_cases = {
    {"bass_range_too_large",
     {.bass_turnover_hz = 150, .treble_turnover_hz = 3000, .bass_range_db = 30, .treble_range_db = 15},
     qn::design_failure::too_high,
     qn::design_figure::bass_range,
     std::nullopt},
    {"treble_range_too_small",
     {.bass_turnover_hz = 150, .treble_turnover_hz = 3000, .bass_range_db = 15, .treble_range_db = 3},
     qn::design_failure::too_low,
     qn::design_figure::treble_range,
     std::nullopt},
    {"bass_turnover_10_hz",
     {.bass_turnover_hz = 10, .treble_turnover_hz = 3000, .bass_range_db = 15, .treble_range_db = 15},
     qn::design_failure::outside_band,
     qn::design_figure::bass_turnover,
     std::nullopt},
    {"source_too_large_for_the_range_a_buffer_before",
     {.bass_turnover_hz = 150,
      .treble_turnover_hz = 3000,
      .bass_range_db = 20,
      .treble_range_db = 15,
      .stages = valve_stages},
     qn::design_failure::too_high,
     qn::design_figure::bass_range,
     qn::buffer_place::before},
};

class refusals : public testing::TestWithParam<refusal_case> {};

TEST_P(refusals, name_the_target_and_what_is_reachable) {
  const refusal_case& k = GetParam();
  const qn::design_refusal r = refusal_of(qn::design(k.request));
  EXPECT_EQ(r.failure, k.failure);
  EXPECT_EQ(r.figure, k.figure);
  EXPECT_EQ(r.buffer, k.buffer);
  ASSERT_TRUE(r.reachable);
  EXPECT_LT(r.reachable->low, r.reachable->high);
}

// Just inside each end of the interval a refusal reports, the design
// succeeds: the interval is one the network reaches.
TEST_P(refusals, designs_succeed_just_inside_the_reachable_interval) {
  const refusal_case& k = GetParam();
  const qn::design_refusal r = refusal_of(qn::design(k.request));
  ASSERT_TRUE(r.reachable);
  const bool turnover =
      r.figure == qn::design_figure::bass_turnover || r.figure == qn::design_figure::treble_turnover;
  for (const double end : {r.reachable->low, r.reachable->high}) {
    // A range's low end of 0 dB is the limit itself: take a tenth of a dB.
    const double inside = turnover ? std::sqrt(end * std::sqrt(r.reachable->low * r.reachable->high))
                                   : std::max(end + (end == r.reachable->low ? 0.3 : -0.3), 0.1);
    qn::design_request at = k.request;
    switch (r.figure) {
      case qn::design_figure::bass_turnover: at.bass_turnover_hz = inside; break;
      case qn::design_figure::treble_turnover: at.treble_turnover_hz = inside; break;
      case qn::design_figure::bass_range: at.bass_range_db = inside; break;
      case qn::design_figure::treble_range: at.treble_range_db = inside; break;
    }
    EXPECT_TRUE(std::holds_alternative<qn::design_result>(qn::design(at))) << inside;
  }
}

INSTANTIATE_TEST_SUITE_P(design, refusals, testing::ValuesIn(refusal_cases), row_name);

TEST(design, a_capacitive_load_that_swallows_the_treble_wants_a_buffer_after) {
  const qn::design_refusal r = refusal_of(qn::design({.bass_turnover_hz = 150,
                                                      .treble_turnover_hz = 3000,
                                                      .bass_range_db = 15,
                                                      .treble_range_db = 15,
                                                      .stages = {.load_farads = 300e-9}}));
  EXPECT_EQ(r.failure, qn::design_failure::unreachable);
  EXPECT_EQ(r.figure, qn::design_figure::treble_turnover);
  EXPECT_EQ(r.buffer, qn::buffer_place::after);
}

TEST(design, end_resistances_no_pot_leaves_a_track_between) {
  const qn::design_request series{.bass_turnover_hz = 150,
                                  .treble_turnover_hz = 3000,
                                  .stages = {.end_ohms = {600e3, 0}, .load_ohms = 1e6}};
  EXPECT_EQ(refusal_of(qn::design(series)).failure, qn::design_failure::no_pot);
  qn::design_request fixed = series;
  fixed.stages = {.end_ohms = {0, 6e3}};
  fixed.pot_ohms = 10e3;
  EXPECT_EQ(refusal_of(qn::design(fixed)).failure, qn::design_failure::no_pot);
}

struct bad_request {
  const char* name;
  qn::design_request request;
};

const std::vector<bad_request> bad_requests = {
    {"turnover_not_a_number",
     {.bass_turnover_hz = std::numeric_limits<double>::quiet_NaN(), .treble_turnover_hz = 3000}},
    {"turnover_zero", {.bass_turnover_hz = 150, .treble_turnover_hz = 0}},
    {"range_negative", {.bass_turnover_hz = 150, .treble_turnover_hz = 3000, .bass_range_db = -5}},
    {"range_infinite",
     {.bass_turnover_hz = 150,
      .treble_turnover_hz = 3000,
      .treble_range_db = std::numeric_limits<double>::infinity()}},
    {"fixed_r_below_100_ohm", {.bass_turnover_hz = 150, .treble_turnover_hz = 3000, .pot_ohms = 50}},
    {"negative_source", {.bass_turnover_hz = 150, .treble_turnover_hz = 3000, .stages = {.source_ohms = -1}}},
};

class bad_requests_test : public testing::TestWithParam<bad_request> {};

TEST_P(bad_requests_test, are_invalid_arguments) {
  EXPECT_THROW(static_cast<void>(qn::design(GetParam().request)), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(design, bad_requests_test, testing::ValuesIn(bad_requests), row_name);

}  // namespace
