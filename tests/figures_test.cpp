// SPDX-License-Identifier: MIT
// The network's figures against their definitions, recomputed from the
// response: boosts and ranges from single gains, turnovers from a fine scan,
// the worst cases, the flattest setting and the stages' shape error from a
// brute-force search of the rotations at a step of 0.025; and the pots on
// sale that suit the stages.
#include "figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "named_rows.h"

namespace {

namespace qn = quarvelline::network;

template <class row>
requires requires(const row& r) { r.name; }
void PrintTo(const row& r, std::ostream* out) { *out << r.name; }

qn::part_values values(float r_kohm) {
  const std::optional<qn::part_values> v =
      qn::part_values_for_r(r_kohm, {.origin = qn::value_origin::exact_single});
  if (!v) throw std::runtime_error("R not accepted");
  return *v;
}

constexpr qn::taper audio10{qn::taper_kind::audio, 0.1};
constexpr qn::taper lin{qn::taper_kind::linear, 0.5};
constexpr qn::taper smooth{qn::taper_kind::smooth_audio, 0.1};

// 38 kOhm into the network and 1 MOhm || 150 pF after it: a valve stage
// into a long cable and the next grid.
const qn::controls valve_stages{.source_ohms = 38e3, .load_ohms = 1e6, .load_farads = 150e-12};

double g(const qn::part_values& v, const qn::controls& c, double t, double b, double hz) {
  qn::controls at = c;
  at.treble = t;
  at.bass = b;
  return qn::response_at(v, at, hz).gain_db;
}

// The band at `per_decade` points a decade.
std::vector<double> band(int per_decade) { return qn::decade_sweep(per_decade); }

// Rotations 0, 0.025 ... 1.
std::vector<double> rotation_grid() {
  std::vector<double> r;
  for (int k = 0; k <= 40; ++k) r.push_back(k / 40.0);
  return r;
}

// The brute-force searches, each some hundred thousand analyses.
#ifdef QUARVELLINE_NO_BRUTE_FORCE
#define SKIP_BRUTE_FORCE_WHEN_INSTRUMENTED() \
  GTEST_SKIP() << "a brute-force search: the optimised build runs it"
#else
#define SKIP_BRUTE_FORCE_WHEN_INSTRUMENTED() static_cast<void>(0)
#endif

struct figure_case {
  const char* name;
  float r_kohm;
  qn::controls controls;
};

const std::vector<figure_case> figure_cases = {
    {"audio_bare", 100, {}},
    {"lin_source_and_load", 120, {.tapers = {lin, lin}, .source_ohms = 600, .load_ohms = 47e3}},
    {"reverse_with_ends",
     47,
     {.tapers = {qn::taper{qn::taper_kind::reverse, 0.2}, audio10},
      .end_ohms = {500, 300},
      .load_ohms = 220e3}},
    {"smooth_valve_stages",
     100,
     {.tapers = {smooth, smooth}, .source_ohms = 38e3, .load_ohms = 1e6, .load_farads = 150e-12}},
};

class figures : public testing::TestWithParam<figure_case> {};

TEST_P(figures, boosts_cuts_and_ranges_are_against_the_centre_setting) {
  const qn::part_values v = values(GetParam().r_kohm);
  const qn::controls& c = GetParam().controls;
  const qn::shape_figures s = qn::shape_of(v, c);
  EXPECT_NEAR(s.gain_1khz_db, g(v, c, 0.5, 0.5, 1000), 1e-12);
  EXPECT_NEAR(s.bass_boost_db, g(v, c, 0.5, 1, 20) - g(v, c, 0.5, 0.5, 20), 1e-12);
  EXPECT_NEAR(s.bass_cut_db, g(v, c, 0.5, 0, 20) - g(v, c, 0.5, 0.5, 20), 1e-12);
  EXPECT_NEAR(s.treble_boost_db, g(v, c, 1, 0.5, 20000) - g(v, c, 0.5, 0.5, 20000), 1e-12);
  EXPECT_NEAR(s.treble_cut_db, g(v, c, 0, 0.5, 20000) - g(v, c, 0.5, 0.5, 20000), 1e-12);
  EXPECT_NEAR(s.bass_range_db, (s.bass_boost_db - s.bass_cut_db) / 2, 1e-12);
  EXPECT_NEAR(s.treble_range_db, (s.treble_boost_db - s.treble_cut_db) / 2, 1e-12);
}

// The definition, scanned at 2000 points a decade: the frequency nearest
// 1 kHz, towards the far end, from which the stop curve is 3 dB from its own
// gain at 1 kHz.
struct stop_row {
  const char* name;
  double t, b, sign, far_hz;
  std::optional<double> qn::shape_figures::*figure;
};
const std::array<stop_row, 4> stop_rows = {{
    {"bass_boost", 0.5, 1, 1, 20, &qn::shape_figures::bass_turnover_hz},
    {"bass_cut", 0.5, 0, -1, 20, &qn::shape_figures::bass_cut_turnover_hz},
    {"treble_boost", 1, 0.5, 1, 20000, &qn::shape_figures::treble_turnover_hz},
    {"treble_cut", 0, 0.5, -1, 20000, &qn::shape_figures::treble_cut_turnover_hz},
}};

std::optional<double> scanned_turnover(const qn::part_values& v, const qn::controls& c, const stop_row& row) {
  const double reference = g(v, c, row.t, row.b, 1000);
  const double direction = row.far_hz > 1000 ? 1 : -1;
  const int steps = static_cast<int>(std::round(std::abs(std::log10(row.far_hz / 1000)) * 2000));
  for (int k = 1; k <= steps; ++k) {
    const double hz = 1000 * std::pow(10.0, direction * k / 2000.0);
    if (row.sign * (g(v, c, row.t, row.b, hz) - reference) >= 3) return hz;
  }
  return std::nullopt;
}

TEST_P(figures, turnovers_are_where_each_stop_curve_leaves_its_1_kHz_gain_by_3_dB) {
  SKIP_BRUTE_FORCE_WHEN_INSTRUMENTED();
  const qn::part_values v = values(GetParam().r_kohm);
  const qn::controls& c = GetParam().controls;
  const qn::shape_figures s = qn::shape_of(v, c);
  for (const stop_row& row : stop_rows) {
    const std::optional<double> expected = scanned_turnover(v, c, row), got = s.*row.figure;
    ASSERT_EQ(got.has_value(), expected.has_value()) << row.name;
    if (got) {
      EXPECT_NEAR(*got / *expected, 1, 0.002) << row.name << " " << *got << " Hz";
    }
  }
}

// Every worst case against a brute-force search of the rotations at a step
// of 0.025 over the band at 20 points a decade: never below what the search
// finds by more than the search's own coarseness, never above it by more
// than 0.5 %.
TEST_P(figures, worst_cases_and_the_shape_error_hold_against_a_brute_force_search) {
  SKIP_BRUTE_FORCE_WHEN_INSTRUMENTED();
  const qn::part_values v = values(GetParam().r_kohm);
  const qn::controls& c = GetParam().controls;
  const qn::summary_figures s = qn::summarise(v, c);
  const qn::controls bare = qn::without_stages(c);
  const double reference = g(v, c, 0.5, 0.5, 1000) - g(v, bare, 0.5, 0.5, 1000);
  double zin = std::numeric_limits<double>::infinity(), zout = 0, shape = 0;
  for (const double t : rotation_grid())
    for (const double b : rotation_grid())
      for (const double hz : band(20)) {
        qn::controls at = c;
        at.treble = t;
        at.bass = b;
        const qn::network_point p = qn::analyse(v, at, hz);
        zin = std::min(zin, std::abs(p.z_in));
        zout = std::max(zout, std::abs(p.z_out));
        const double change = 20 * std::log10(std::abs(p.h)) - g(v, bare, t, b, hz);
        shape = std::max(shape, std::abs(change - reference));
      }
  EXPECT_NEAR(s.zin_min_ohms / zin, 1, 0.005);
  EXPECT_LE(s.zin_min_ohms, zin * (1 + 1e-6));
  EXPECT_NEAR(s.zout_max_ohms / zout, 1, 0.005);
  EXPECT_GE(s.zout_max_ohms, zout * (1 - 1e-6));
  EXPECT_NEAR(s.shape_error_db, shape, std::max(0.01, 0.005 * shape));
  EXPECT_GE(s.shape_error_db, shape - 1e-9);
  EXPECT_NEAR(s.level_loss_db, -reference, 1e-12);
}

// The ripple of one setting over the band, the grid fine enough that its
// extremes are within a hundredth of a dB of the curve's.
double ripple(const qn::part_values& v, const qn::controls& c, double t, double b) {
  double high = -std::numeric_limits<double>::infinity(), low = std::numeric_limits<double>::infinity();
  for (const double hz : band(100)) {
    const double x = g(v, c, t, b, hz);
    high = std::max(high, x);
    low = std::min(low, x);
  }
  return high - low;
}

TEST_P(figures, the_flattest_setting_is_no_worse_than_any_on_a_grid_of_rotations) {
  SKIP_BRUTE_FORCE_WHEN_INSTRUMENTED();
  const qn::part_values v = values(GetParam().r_kohm);
  const qn::controls& c = GetParam().controls;
  const qn::summary_figures s = qn::summarise(v, c);
  EXPECT_NEAR(s.flat_ripple_db, ripple(v, c, s.flat_treble, s.flat_bass), 0.01);
  EXPECT_NEAR(s.mid_ripple_db, ripple(v, c, 0.5, 0.5), 0.01);
  EXPECT_EQ(std::round(s.flat_treble * 100) / 100, s.flat_treble);
  double least = std::numeric_limits<double>::infinity();
  for (const double t : rotation_grid())
    for (const double b : rotation_grid()) least = std::min(least, ripple(v, c, t, b));
  EXPECT_LE(s.flat_ripple_db, least + 0.01);
}

INSTANTIATE_TEST_SUITE_P(settings, figures, testing::ValuesIn(figure_cases), row_name);

// A taper changes nothing at a stop: each pot's turnovers stay whatever its
// own taper, and so do all four whatever the printing grid, which no longer
// enters.
TEST(turnovers, do_not_move_with_the_stopped_pots_taper) {
  const qn::part_values v = values(100);
  const qn::shape_figures audio = qn::shape_of(v, {});
  for (const qn::taper t : {lin, smooth, qn::taper{qn::taper_kind::reverse, 0.3}}) {
    const qn::shape_figures treble_changed = qn::shape_of(v, {.tapers = {t, audio10}});
    const qn::shape_figures bass_changed = qn::shape_of(v, {.tapers = {audio10, t}});
    EXPECT_NEAR(*treble_changed.treble_turnover_hz / *audio.treble_turnover_hz, 1, 1e-6);
    EXPECT_NEAR(*treble_changed.treble_cut_turnover_hz / *audio.treble_cut_turnover_hz, 1, 1e-6);
    EXPECT_NEAR(*bass_changed.bass_turnover_hz / *audio.bass_turnover_hz, 1, 1e-6);
    EXPECT_NEAR(*bass_changed.bass_cut_turnover_hz / *audio.bass_cut_turnover_hz, 1, 1e-6);
  }
}

// The case that started it: the largest Z_out of R = 100 kOhm with audio
// pots lies between the old grid's rotations (treble 0, bass 0.75, 20 Hz),
// about 25 774 Ohm as ngspice finds it, not the 15 375 Ohm of the rotations
// 0, 0.5 and 1.
TEST(worst_case, finds_the_output_impedance_between_the_stops) {
  const qn::summary_figures s = qn::summarise(values(100), {});
  EXPECT_NEAR(s.zout_max_ohms, 25774, 25774 * 0.005);
}

// A stage that only lowers the level bends nothing: a 10 kOhm source costs
// R = 100 about 4.5 dB of level but bends the curves by only 3.7 dB.
TEST(stages, split_into_level_and_shape) {
  const qn::summary_figures bare = qn::summarise(values(100), {});
  EXPECT_EQ(bare.level_loss_db, 0);
  EXPECT_FALSE(std::signbit(bare.level_loss_db));
  EXPECT_EQ(bare.shape_error_db, 0);
  const qn::summary_figures source = qn::summarise(values(100), {.source_ohms = 10e3});
  EXPECT_NEAR(source.level_loss_db, 4.47, 0.01);
  EXPECT_NEAR(source.shape_error_db, 3.72, 0.01);
}

TEST(stages, a_source_below_the_last_bit_leaves_the_output_impedance_as_it_is) {
  const qn::part_values v = values(120);
  EXPECT_NEAR(qn::summarise(v, {.source_ohms = 1e-320}).zout_max_ohms, qn::summarise(v, {}).zout_max_ohms,
              1e-6);
}

// A load whose conductance overflows makes the gains no numbers; every
// figure drawn from them says so instead of passing them over (Z_out, with
// the load taken away, is the network's own).
TEST(figures_of_nothing, are_no_numbers) {
  const qn::summary_figures s = qn::summarise(values(120), {.load_ohms = 4.9e-324});
  for (const qn::figure_row& row : qn::figure_rows) {
    if (row.figure == qn::figure::flat_treble || row.figure == qn::figure::flat_bass ||
        row.figure == qn::figure::zout_max)
      continue;
    const std::optional<double> x = row.value(s);
    if (x) {
      EXPECT_TRUE(std::isnan(*x)) << row.key << " " << *x;
    }
  }
}

TEST(figure_rows, are_in_the_order_of_their_codes_with_names_of_their_units) {
  std::set<std::string_view> keys;
  constexpr std::array<std::string_view, 4> endings = {"_db", "_hz", "_ohms", ""};
  for (std::size_t i = 0; i < qn::figure_count; ++i) {
    const qn::figure_row& row = qn::figure_rows[i];
    EXPECT_EQ(static_cast<std::size_t>(row.figure), i) << row.key;
    EXPECT_TRUE(keys.insert(row.key).second) << row.key;
    EXPECT_TRUE(row.key.ends_with(endings[static_cast<std::size_t>(row.unit)])) << row.key;
  }
}

// ---- Pots on sale ----

TEST(pot_series, lists_the_values_on_sale_within_the_accepted_r) {
  const std::vector<double> e3 = qn::pot_values_kohm(qn::pot_series::e3);
  EXPECT_EQ(e3.front(), 0.1);
  EXPECT_EQ(e3[1], 0.22);
  EXPECT_EQ(e3.back(), 10000);
  const std::vector<double> e6 = qn::pot_values_kohm(qn::pot_series::e6);
  EXPECT_EQ(e6.size(), 32u);  // 0.1 ... 6800, then 10000 and 15000
  EXPECT_EQ(e6.back(), 15000);
  const std::vector<double> sold = qn::pot_values_kohm(qn::pot_series::one_two_five);
  for (const double kohm : {25.0, 250.0, 2.0, 5000.0})
    EXPECT_TRUE(std::ranges::count(sold, kohm) == 1) << kohm;
  EXPECT_EQ(qn::parse_pot_series("1-2-5"), qn::pot_series::one_two_five);
  EXPECT_EQ(qn::parse_pot_series("e3"), qn::pot_series::e3);
  EXPECT_FALSE(qn::parse_pot_series("E12"));
}

struct advice_case {
  const char* name;
  qn::controls controls;
  qn::pot_series series;
  std::optional<qn::buffer_place> buffer;  // nothing: some pot suits
};

class pot_advice : public testing::TestWithParam<advice_case> {};

double shape_at(const qn::part_values& v, const qn::controls& c, double kohm) {
  return qn::shape_error_db(qn::scaled_to_pot(v, kohm * 1e3), c);
}

// The pots it names run from one that suits to another, the series' values
// just outside them do not suit, and none suits better than the best; when
// none suits, the buffer goes where it would make one suit.
TEST_P(pot_advice, names_the_pots_that_keep_the_curves_and_else_where_a_buffer_helps) {
  const advice_case& a = GetParam();
  const qn::part_values v = values(100);
  const qn::pot_advice advice = qn::advise_pot(v, a.controls, a.series);
  EXPECT_EQ(advice.buffer, a.buffer);
  if (!a.buffer) {
    ASSERT_FALSE(advice.suitable_kohm.empty());
    ASSERT_TRUE(advice.best_kohm);
    const std::vector<double> series = qn::pot_values_kohm(a.series);
    const auto at = std::ranges::find(series, advice.suitable_kohm.front());
    const auto last = std::ranges::find(series, advice.suitable_kohm.back());
    ASSERT_TRUE(at != series.end() && last != series.end());
    EXPECT_EQ(advice.suitable_kohm.size(), static_cast<std::size_t>(last - at + 1))
        << "one run of the series";
    for (const double kohm : {*at, *last}) EXPECT_LE(shape_at(v, a.controls, kohm), 1) << kohm;
    if (at != series.begin()) {
      EXPECT_GT(shape_at(v, a.controls, *(at - 1)), 1);
    }
    if (last + 1 != series.end()) {
      EXPECT_GT(shape_at(v, a.controls, *(last + 1)), 1);
    }
    const double best = shape_at(v, a.controls, *advice.best_kohm);
    for (const double kohm : {*at, *last}) EXPECT_LE(best, shape_at(v, a.controls, kohm) + 0.01) << kohm;
    return;
  }
  EXPECT_TRUE(advice.suitable_kohm.empty());
  EXPECT_FALSE(advice.best_kohm);
  const qn::controls helped = *a.buffer == qn::buffer_place::before  ? qn::with_load_alone(a.controls)
                              : *a.buffer == qn::buffer_place::after ? qn::with_source_alone(a.controls)
                                                                     : qn::without_stages(a.controls);
  EXPECT_FALSE(qn::advise_pot(v, helped, a.series).suitable_kohm.empty());
  if (*a.buffer != qn::buffer_place::before) {
    EXPECT_TRUE(qn::advise_pot(v, qn::with_load_alone(a.controls), a.series).suitable_kohm.empty());
  }
  if (*a.buffer == qn::buffer_place::both) {
    EXPECT_TRUE(qn::advise_pot(v, qn::with_source_alone(a.controls), a.series).suitable_kohm.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    stages, pot_advice,
    testing::Values(advice_case{"weak_source", {.source_ohms = 10e3}, qn::pot_series::e6, std::nullopt},
                    advice_case{"one_pot_alone",
                                {.source_ohms = 600, .load_ohms = 47e3},
                                qn::pot_series::one_two_five,
                                std::nullopt},
                    advice_case{"valve_stages", valve_stages, qn::pot_series::e6, qn::buffer_place::before},
                    advice_case{"huge_capacitive_load",
                                {.source_ohms = 38e3, .load_farads = 1e-6},
                                qn::pot_series::e6,
                                qn::buffer_place::after},
                    advice_case{"hopeless",
                                {.source_ohms = 100e6, .load_farads = 1e-6},
                                qn::pot_series::e3,
                                qn::buffer_place::both}),
    row_name);

TEST(pot_advice, with_an_ideal_source_and_no_load_every_pot_suits_and_the_nearest_is_best) {
  const qn::pot_advice advice = qn::advise_pot(values(120), {}, qn::pot_series::e6);
  EXPECT_EQ(advice.suitable_kohm, qn::pot_values_kohm(qn::pot_series::e6));
  EXPECT_EQ(advice.best_kohm, 100);
}

}  // namespace
