// SPDX-License-Identifier: MIT
// The network's response against what a designer checks by hand: the pot
// laws, the resistive dividers the response tends to at the band's far ends,
// closed forms of the treble and bass branches alone, the response's
// independence of R, and the netlist simulated by ngspice.
#include "network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "named_rows.h"
#include "netlist.h"

namespace {

namespace qn = quarvelline::network;
using quarvelline::result_field;
using cplx = std::complex<double>;

qn::part_values shown_values(float R_kohm) {
  const std::optional<qn::part_values> v = qn::values_for(R_kohm, {});
  if (!v) throw std::runtime_error("R not accepted");
  return *v;
}

double fixed(const qn::part_values& v, result_field f) { return v.fixed[static_cast<std::size_t>(f)]; }

cplx capacitor(double farads, double hz) { return 1.0 / cplx(0, 2 * std::numbers::pi * hz * farads); }

cplx parallel(cplx a, cplx b) { return a * b / (a + b); }

const qn::taper lin{qn::taper_kind::linear, 0.5};
const qn::taper smooth_rev{qn::taper_kind::smooth_reverse, 0.5};
const qn::taper smooth_aud{qn::taper_kind::smooth_audio, 0.5};

qn::controls controls_of(double treble, double bass, qn::taper t, double source_ohms,
                         std::optional<double> load_ohms) {
  return {
      .treble = treble, .bass = bass, .tapers = {t, t}, .source_ohms = source_ohms, .load_ohms = load_ohms};
}

// ---- Pot laws ----

struct law_case {
  const char* name;
  qn::taper law;
  double p, share;
};

class pot_law_share : public testing::TestWithParam<law_case> {};

TEST_P(pot_law_share, is_the_documented_value) {
  EXPECT_NEAR(qn::taper_share(GetParam().law, GetParam().p), GetParam().share, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    laws, pot_law_share,
    testing::Values(law_case{"linear_mid", lin, 0.5, 0.5}, law_case{"log_start", smooth_rev, 0, 0},
                    law_case{"log_tenth_is_half", smooth_rev, 0.1, 0.5},
                    law_case{"log_mid", smooth_rev, 0.5, std::log(41.0) / std::log(81.0)},
                    law_case{"log_end", smooth_rev, 1, 1}, law_case{"antilog_start", smooth_aud, 0, 0},
                    law_case{"antilog_quarter", smooth_aud, 0.25, 0.025},
                    law_case{"antilog_mid_is_tenth", smooth_aud, 0.5, 0.1},
                    law_case{"antilog_three_quarters", smooth_aud, 0.75, 0.325},
                    law_case{"antilog_end", smooth_aud, 1, 1}),
    row_name);

TEST(pot_laws, logarithmic_and_inverse_logarithmic_undo_each_other) {
  for (double p = 0; p <= 1; p += 0.05) {
    const double there = qn::taper_share(smooth_aud, p);
    EXPECT_NEAR(qn::taper_share(smooth_rev, there), p, 1e-12) << "p = " << p;
  }
}

// ---- The far ends of the band: resistive dividers ----

struct divider_case {
  const char* name;
  qn::taper law;
  double treble, bass;
  std::optional<double> load_ohms;
};

// Far below the band every capacitor is open: the output takes R3's wiper
// through R5 from the chain R2, R3, R4.
cplx low_end_divider(const qn::part_values& v, const divider_case& c) {
  const qn::pot_split bass = qn::split(c.law, c.bass, v.pot_ohms, 0);
  const double upper = fixed(v, result_field::R2) + bass.to_full_end;
  const double lower = fixed(v, result_field::R4) + bass.to_zero_end;
  const double wiper = lower / (upper + lower);
  if (!c.load_ohms) return wiper;
  const double behind = upper * lower / (upper + lower) + fixed(v, result_field::R5);
  return wiper * *c.load_ohms / (*c.load_ohms + behind);
}

// Far above it every capacitor is a short: R1 lies between input and common
// with its wiper at the output, which R5 also joins to the divider R2, R4.
cplx high_end_divider(const qn::part_values& v, const divider_case& c) {
  const qn::pot_split treble = qn::split(c.law, c.treble, v.pot_ohms, 0);
  const double r2 = fixed(v, result_field::R2), r4 = fixed(v, result_field::R4);
  const double to_input = 1 / treble.to_full_end;
  const double to_common = 1 / treble.to_zero_end;
  const double to_bass = 1 / (r2 * r4 / (r2 + r4) + fixed(v, result_field::R5));
  const double to_load = c.load_ohms ? 1 / *c.load_ohms : 0;
  return (to_input + to_bass * r4 / (r2 + r4)) / (to_input + to_common + to_bass + to_load);
}

class band_ends : public testing::TestWithParam<divider_case> {};

TEST_P(band_ends, tend_to_the_resistive_dividers_of_the_pots) {
  const divider_case& c = GetParam();
  const qn::part_values v = shown_values(120);
  const qn::controls controls = controls_of(c.treble, c.bass, c.law, 0, c.load_ohms);
  EXPECT_LT(std::abs(qn::transfer(v, controls, 1e-6) - low_end_divider(v, c)), 1e-6);
  EXPECT_LT(std::abs(qn::transfer(v, controls, 1e12) - high_end_divider(v, c)), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(pots, band_ends,
                         testing::Values(divider_case{"flat_linear", lin, 0.5, 0.5, std::nullopt},
                                         divider_case{"full_treble_no_bass", lin, 1, 0, std::nullopt},
                                         divider_case{"no_treble_full_bass", lin, 0, 1, std::nullopt},
                                         divider_case{"log_tenths", smooth_rev, 0.1, 0.9, std::nullopt},
                                         divider_case{"antilog_tenths", smooth_aud, 0.9, 0.1, std::nullopt},
                                         divider_case{"flat_loaded", lin, 0.5, 0.5, 10e3},
                                         divider_case{"antilog_loaded", smooth_aud, 0.5, 0.5, 10e3},
                                         divider_case{"log_extremes_loaded", smooth_rev, 1, 0, 10e3}),
                         row_name);

// ---- Each branch alone, in closed form ----

struct branch_case {
  const char* name;
  qn::pot_role branch;
  qn::taper law;
  double position;
  double source_ohms;
};

// The treble branch alone (R5 open, ideal source): a series C1, R1, C2 tapped
// at R1's wiper.
cplx treble_branch(const qn::part_values& v, const branch_case& c, double hz) {
  const qn::pot_split s = qn::split(c.law, c.position, v.pot_ohms, 0);
  const cplx c1 = capacitor(fixed(v, result_field::C1), hz), c2 = capacitor(fixed(v, result_field::C2), hz);
  const double r = s.to_zero_end + s.to_full_end;
  return (s.to_zero_end + c2) / (c1 + r + c2);
}

// The bass branch alone (C1 and C2 open, output open): R2, R3 with C3 and C4
// across its halves, and R4, tapped at R3's wiper.
cplx bass_branch(const qn::part_values& v, const branch_case& c, double hz) {
  const qn::pot_split s = qn::split(c.law, c.position, v.pot_ohms, 0);
  const cplx upper = parallel(s.to_full_end, capacitor(fixed(v, result_field::C3), hz));
  const cplx lower = parallel(s.to_zero_end, capacitor(fixed(v, result_field::C4), hz));
  const double r2 = fixed(v, result_field::R2), r4 = fixed(v, result_field::R4);
  return (lower + r4) / (c.source_ohms + r2 + upper + lower + r4);
}

class branch_alone : public testing::TestWithParam<branch_case> {};

TEST_P(branch_alone, matches_its_closed_form) {
  const branch_case& c = GetParam();
  qn::part_values v = shown_values(120);
  qn::controls controls = controls_of(0.5, 0.5, c.law, c.source_ohms, std::nullopt);
  if (c.branch == qn::pot_role::treble) {
    v.fixed[static_cast<std::size_t>(result_field::R5)] = 1e18;
    controls.treble = c.position;
  } else {
    v.fixed[static_cast<std::size_t>(result_field::C1)] = 0;
    v.fixed[static_cast<std::size_t>(result_field::C2)] = 0;
    controls.bass = c.position;
  }
  for (double hz : {20.0, 150.0, 1e3, 6.3e3, 20e3}) {
    const cplx expected = c.branch == qn::pot_role::treble ? treble_branch(v, c, hz) : bass_branch(v, c, hz);
    EXPECT_LT(std::abs(qn::transfer(v, controls, hz) - expected), 1e-9 * std::abs(expected)) << hz << " Hz";
  }
}

INSTANTIATE_TEST_SUITE_P(
    branches, branch_alone,
    testing::Values(branch_case{"treble_mid", qn::pot_role::treble, lin, 0.5, 0},
                    branch_case{"treble_full", qn::pot_role::treble, lin, 1, 0},
                    branch_case{"treble_log_tenth", qn::pot_role::treble, smooth_rev, 0.1, 0},
                    branch_case{"bass_mid", qn::pot_role::bass, lin, 0.5, 0},
                    branch_case{"bass_none", qn::pot_role::bass, lin, 0, 0},
                    branch_case{"bass_antilog_600_ohm_source", qn::pot_role::bass, smooth_aud, 0.9, 600}),
    row_name);

// ---- Independence of R ----

// Positions and law only: an ideal source into an open output.
struct setting_case {
  const char* name;
  qn::controls controls;
};

class scaling : public testing::TestWithParam<setting_case> {};

// Every part scales with R, so an ideal source into an open output sees the
// same response at every R.
TEST_P(scaling, response_does_not_depend_on_R_without_source_and_load) {
  const qn::controls& controls = GetParam().controls;
  const qn::part_values reference = *qn::values_for(120, {.exact = true});
  for (float R : {0.1f, 4.7f, 1000.0f, 15000.0f}) {
    const qn::part_values v = *qn::values_for(R, {.exact = true});
    for (double hz : qn::decade_sweep(10)) {
      const qn::response_point got = qn::response_at(v, controls, hz),
                               want = qn::response_at(reference, controls, hz);
      EXPECT_NEAR(got.gain_db, want.gain_db, 1e-4) << "R " << R << ", " << hz << " Hz";
      EXPECT_NEAR(got.phase_deg, want.phase_deg, 1e-3) << "R " << R << ", " << hz << " Hz";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    settings, scaling,
    testing::Values(setting_case{"flat", controls_of(0.5, 0.5, lin, 0, std::nullopt)},
                    setting_case{"boost_both_log", controls_of(0.9, 0.9, smooth_rev, 0, std::nullopt)},
                    setting_case{"cut_both_antilog", controls_of(0.1, 0.1, smooth_aud, 0, std::nullopt)},
                    setting_case{"ends", controls_of(1, 0, lin, 0, std::nullopt)}),
    row_name);

TEST(scaling, a_source_resistance_makes_small_R_differ) {
  const qn::controls controls = controls_of(0.5, 0.5, lin, 600, std::nullopt);
  const double small = qn::response_at(*qn::values_for(0.1f, {.exact = true}), controls, 20).gain_db;
  const double usual = qn::response_at(*qn::values_for(120, {.exact = true}), controls, 20).gain_db;
  EXPECT_GT(std::abs(small - usual), 1.0);
}

// ---- Values, controls, sweep ----

TEST(values, shown_values_are_the_window_texts_and_exact_ones_the_singles) {
  const qn::part_values shown = shown_values(120), exact = *qn::values_for(120, {.exact = true});
  EXPECT_DOUBLE_EQ(shown.pot_ohms, 120e3);
  EXPECT_DOUBLE_EQ(fixed(shown, result_field::C1), 833e-12);
  EXPECT_DOUBLE_EQ(fixed(shown, result_field::C2), 0.0125e-6);
  EXPECT_DOUBLE_EQ(fixed(exact, result_field::C1), static_cast<double>(833.333313f) * 1e-12);
  EXPECT_EQ(shown_values(4.7f).pot_ohms, 4700);
  EXPECT_EQ(qn::values_for(4.7f, {.exact = true})->pot_ohms, static_cast<double>(4.7f) * 1e3);
}

TEST(values, every_part_has_a_value_across_the_range_even_below_what_the_window_shows) {
  for (float R : {0.1f, 15000.0f})
    for (bool exact : {false, true}) {
      const std::optional<qn::part_values> v = qn::values_for(R, {.exact = exact});
      ASSERT_TRUE(v);
      for (double x : v->fixed) EXPECT_GT(x, 0) << "R " << R;
    }
}

TEST(values, R_outside_the_accepted_range_has_none) {
  EXPECT_FALSE(qn::values_for(0.09f, {}));
  EXPECT_FALSE(qn::values_for(15001.0f, {.exact = true}));
}

struct controls_case {
  const char* name;
  qn::controls controls;
  bool valid;
};

class controls_check : public testing::TestWithParam<controls_case> {};

TEST_P(controls_check, accepts_only_what_makes_sense) {
  EXPECT_EQ(!qn::controls_error(GetParam().controls), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(
    controls, controls_check,
    testing::Values(controls_case{"ends_with_source_and_load", controls_of(0, 1, lin, 600, 10e3), true},
                    controls_case{"treble_above_one", controls_of(1.01, 0.5, lin, 0, std::nullopt), false},
                    controls_case{"bass_below_zero", controls_of(0.5, -0.01, lin, 0, std::nullopt), false},
                    controls_case{"position_nan", controls_of(NAN, 0.5, lin, 0, std::nullopt), false},
                    controls_case{"negative_source", controls_of(0.5, 0.5, lin, -1, std::nullopt), false},
                    controls_case{"zero_load", controls_of(0.5, 0.5, lin, 0, 0.0), false}),
    row_name);

TEST(sweep, steps_by_fractions_of_a_decade_from_20_Hz_to_20_kHz) {
  const std::vector<double> decades = qn::decade_sweep(1);
  ASSERT_EQ(decades.size(), 4u);
  for (std::size_t i = 0; i < decades.size(); ++i) EXPECT_NEAR(decades[i], 20 * std::pow(10.0, i), 1e-9);
  const std::vector<double> fine = qn::decade_sweep(20);
  ASSERT_EQ(fine.size(), 61u);
  EXPECT_NEAR(fine[20], 200, 1e-9);
  EXPECT_NEAR(fine.back(), 20000, 1e-9);
  EXPECT_THROW(qn::decade_sweep(0), std::invalid_argument);
}

// ---- The netlist in ngspice ----

std::string_view law_name(qn::taper law) { return qn::names_of(law.kind).option; }

struct spice_case {
  std::string name;
  float R_kohm;
  qn::controls controls;
};

std::string case_name(float R, const qn::controls& c) {
  std::ostringstream name;
  name << "R " << R << " kOhm, " << law_name(c.tapers[0]) << ", treble " << c.treble << ", bass " << c.bass
       << ", source " << c.source_ohms << " Ohm, load "
       << (c.load_ohms ? std::to_string(*c.load_ohms) : "open");
  return name.str();
}

// Every R, law, source and load, with each position on the treble and another
// on the bass.
std::vector<spice_case> spice_cases() {
  constexpr std::array<double, 5> positions = {0, 0.1, 0.5, 0.9, 1};
  std::vector<spice_case> cases;
  for (float R : {0.1f, 4.7f, 120.0f, 15000.0f})
    for (qn::taper law : {lin, smooth_rev, smooth_aud})
      for (std::size_t i = 0; i < positions.size(); ++i)
        for (double source : {0.0, 600.0})
          for (std::optional<double> load : {std::optional<double>{}, std::optional<double>{10e3}}) {
            const qn::controls c =
                controls_of(positions[i], positions[(i + 2) % positions.size()], law, source, load);
            cases.push_back({case_name(R, c), R, c});
          }
  return cases;
}

// A folder of its own for one run, removed afterwards.
class scratch_folder {
 public:
  scratch_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quarvelline-spice-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
    path_ = pattern;
  }
  ~scratch_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

struct spice_point {
  double hz;
  cplx h;
};

std::vector<spice_point> read_points(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<spice_point> points;
  double hz = 0, re = 0, im = 0;
  while (in >> hz >> re >> im) points.push_back({hz, {re, im}});
  if (!in.eof()) throw std::runtime_error("unreadable " + path.string());
  return points;
}

constexpr int spice_per_decade = 20;

// One ngspice run for every case: a driver that reads each emitted netlist as
// it is, runs its AC sweep and writes V(out) as real and imaginary parts.
void run_ngspice(const std::filesystem::path& folder, const std::vector<spice_case>& cases) {
  std::string driver = "* every case\n.control\nset wr_singlescale\nset numdgt=15\n";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string stem = "case" + std::to_string(i);
    write_file(folder / (stem + ".cir"),
               qn::spice_netlist(shown_values(cases[i].R_kohm), cases[i].controls, spice_per_decade));
    driver += "source " + stem + ".cir\nrun\nwrdata " + stem + ".txt v(out)\n";
  }
  driver += "quit 0\n.endc\n.end\n";
  write_file(folder / "driver.sp", driver);
  const std::string command =
      "cd '" + folder.string() + "' && '" QUARVELLINE_NGSPICE "' -b driver.sp >ngspice.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "ngspice failed; see " << (folder / "ngspice.log");
}

struct difference {
  double db = 0, deg = 0, db_hz = 0, deg_hz = 0;

  void add(const qn::response_point& ours, cplx theirs) {
    const double d = std::abs(ours.gain_db - 20 * std::log10(std::abs(theirs)));
    const double a =
        std::abs(std::remainder(ours.phase_deg - std::arg(theirs) * 180 / std::numbers::pi, 360.0));
    if (d > db) db = d, db_hz = ours.hz;
    if (a > deg) deg = a, deg_hz = ours.hz;
  }
};

TEST(spice_netlist, ngspice_gives_the_same_response_at_every_point) {
  scratch_folder folder;
  const std::vector<spice_case> cases = spice_cases();
  run_ngspice(folder.path(), cases);
  difference overall;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::vector<spice_point> points =
        read_points(folder.path() / ("case" + std::to_string(i) + ".txt"));
    ASSERT_EQ(points.size(), qn::decade_sweep(spice_per_decade).size());
    const qn::part_values v = shown_values(cases[i].R_kohm);
    difference one;
    for (const spice_point& p : points) one.add(qn::response_at(v, cases[i].controls, p.hz), p.h);
    EXPECT_LE(one.db, 0.01) << "at " << one.db_hz << " Hz";
    EXPECT_LE(one.deg, 0.1) << "at " << one.deg_hz << " Hz";
    overall.db = std::max(overall.db, one.db);
    overall.deg = std::max(overall.deg, one.deg);
  }
  std::printf("largest difference from ngspice: %.3g dB, %.3g degrees\n", overall.db, overall.deg);
}

}  // namespace
