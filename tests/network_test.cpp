// SPDX-License-Identifier: MIT
// The network's response against what a designer checks by hand: the pot
// tapers, the resistive dividers and impedances the network tends to at the
// band's far ends, closed forms of the treble and bass branches alone, the
// response's independence of R, the values taken from a series, the
// tolerance band, and the netlist simulated by ngspice.
#include "network.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "named_rows.h"
#include "netlist.h"

namespace {

namespace qn = quarvelline::network;
using qn::e_series;
using quarvelline::result_field;
using cplx = std::complex<double>;

// A failing row prints its name.
template <class row>
requires requires(const row& r) { r.name; }
// The constraint admits row types that have a `name`, whether a C string or a std::string.
// extreme_stage_case and bad_sweep_case have plain overloads of their own further down, which
// overload resolution prefers to this template.
void PrintTo(const row& r, std::ostream* out) { *out << r.name; }

// Turns a refused R into an exception, so that a test fails with a message instead of reading an
// empty optional. The default choice gives the values as the window shows them, with the pot as
// typed.
qn::part_values values(float R_kohm, const qn::value_choice& choice = {}) {
  const std::optional<qn::part_values> v = qn::part_values_for_r(R_kohm, choice);
  if (!v) throw std::runtime_error("R not accepted");
  return *v;
}

// The computed singles widened to double, without the rounding of the window's texts.
qn::part_values exact_values(float R_kohm) {
  return values(R_kohm, {.origin = qn::value_origin::exact_single});
}

// R as typed: the shortest decimal that reads back as the single.
double typed(float R_kohm) {
  // to_chars without a precision writes the fewest digits that still read back as the same float,
  // and 32 characters hold them with room to spare. Reading them as a double gives the decimal
  // itself: 4.7f widened directly is 4.6999998..., while this returns 4.7.
  std::array<char, 32> text{};
  const auto end = std::to_chars(text.data(), text.data() + text.size(), R_kohm).ptr;
  double x = 0;
  std::from_chars(text.data(), end, x);
  return x;
}

// The enumerator's number is the part's place in part_values::fixed, in the shown texts and in
// unit_scale, so these must keep one order.
constexpr std::size_t index_of(result_field f) { return static_cast<std::size_t>(f); }

double fixed(const qn::part_values& v, result_field f) { return v.fixed[index_of(f)]; }

// The impedance 1 / (j 2 pi f C). Both arguments must be above zero; an open capacitor has to be
// left out of a formula and cannot be given here as 0 farads.
cplx capacitor(double farads, double hz) { return 1.0 / cplx(0, 2 * std::numbers::pi * hz * farads); }

// The admittance of a load resistance (none: open) and capacitance in parallel.
cplx load_admittance(std::optional<double> ohms, double farads, double hz) {
  // An admittance instead of an impedance lets "no load" be a plain 0 with no special case. 10
  // kOhm with 0 F gives 1e-4 + 0j, and an open output without a capacitor gives 0.
  return {ohms ? 1 / *ohms : 0, 2 * std::numbers::pi * hz * farads};
}

// A real resistance beside a complex impedance also lands here, because a double converts to cplx
// and not the other way round. The two must not add up to zero.
cplx parallel(cplx a, cplx b) { return a * b / (a + b); }
double parallel(double a, double b) { return a * b / (a + b); }

// The 0.5 only fills the `mid` field, which the share of this kind does not use; the
// linear_ignores_m and smooth_audio_ignores_m rows pin that down.
constexpr qn::taper lin{qn::taper_kind::linear, 0.5};
constexpr qn::taper smooth_reverse{qn::taper_kind::smooth_reverse, 0.5};
constexpr qn::taper smooth_audio{qn::taper_kind::smooth_audio, 0.5};
// `m` is the share of the track reached at mid rotation: audio(0.1) stands at a tenth of its
// resistance at p = 0.5.
constexpr qn::taper audio(double m) { return {qn::taper_kind::audio, m}; }
// Here `m` counts from the other end: reverse(0.2) has a share of 1 - 0.2 = 0.8 at mid rotation.
constexpr qn::taper reverse(double m) { return {qn::taper_kind::reverse, m}; }

using taper_pair = std::array<qn::taper, 2>;  // treble, bass
constexpr taper_pair both(qn::taper t) { return {t, t}; }

// Sets the same taper on both pots and leaves end resistance and load capacitance at their
// defaults. A source of 0 Ohm is ideal, and no load resistance means an open output.
qn::controls controls_of(double treble, double bass, qn::taper t, double source_ohms = 0,
                         std::optional<double> load_ohms = std::nullopt) {
  return {
      .treble = treble, .bass = bass, .tapers = both(t), .source_ohms = source_ohms, .load_ohms = load_ohms};
}

// ---- Tapers ----

struct share_case {
  // Owned text, since two_segment_rows builds its names at run time; a pointer into such a
  // temporary string would dangle by the time a test runs.
  std::string name;
  qn::taper taper;
  // `p` is the rotation from 0 to 1, `share` the part of the track expected between the wiper and
  // the zero end.
  double p, share;
};

class taper_share : public testing::TestWithParam<share_case> {};

TEST_P(taper_share, is_the_value_at_its_defining_point) {
  EXPECT_NEAR(qn::taper_share(GetParam().taper, GetParam().p), GetParam().share, 1e-15);
}

// Audio and reverse at every m of note, at the ends, the middle and the
// quarters: the segments through (0.5, m) reach m / 2 and (1 + m) / 2 at
// the quarters, and reverse mirrors them.
std::vector<share_case> two_segment_rows() {
  // With m = 0.1 the audio rows expect 0, 0.05, 0.1, 0.55 and 1, and the reverse rows 0, 0.45,
  // 0.9, 0.95 and 1. At m = 0.5 both laws become the straight line, so a mix-up of the two shows
  // in the smaller m.
  std::vector<share_case> rows;
  for (const int percent : {5, 10, 20, 50}) {
    // Whole percents keep the generated names free of a decimal point: test names may hold
    // letters, digits and underscores only.
    const double m = percent / 100.0;
    const std::string a = "audio_" + std::to_string(percent) + "_at_",
                      r = "reverse_" + std::to_string(percent) + "_at_";
    rows.push_back({a + "0", audio(m), 0, 0});
    rows.push_back({a + "quarter", audio(m), 0.25, m / 2});
    rows.push_back({a + "mid", audio(m), 0.5, m});
    rows.push_back({a + "three_quarters", audio(m), 0.75, (1 + m) / 2});
    rows.push_back({a + "1", audio(m), 1, 1});
    rows.push_back({r + "0", reverse(m), 0, 0});
    rows.push_back({r + "quarter", reverse(m), 0.25, (1 - m) / 2});
    rows.push_back({r + "mid", reverse(m), 0.5, 1 - m});
    rows.push_back({r + "three_quarters", reverse(m), 0.75, 1 - m / 2});
    rows.push_back({r + "1", reverse(m), 1, 1});
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(two_segments, taper_share, testing::ValuesIn(two_segment_rows()), row_name);

// The smooth laws keep the values of the program's earlier log and antilog.
INSTANTIATE_TEST_SUITE_P(
    smooth_and_linear, taper_share,
    testing::Values(share_case{"linear_start", lin, 0, 0}, share_case{"linear_mid", lin, 0.5, 0.5},
                    share_case{"linear_end", lin, 1, 1},
                    share_case{"linear_ignores_m", {qn::taper_kind::linear, 0.1}, 0.3, 0.3},
                    share_case{"smooth_reverse_start", smooth_reverse, 0, 0},
                    share_case{"smooth_reverse_tenth_is_half", smooth_reverse, 0.1, 0.5},
                    share_case{"smooth_reverse_mid", smooth_reverse, 0.5, std::log(41.0) / std::log(81.0)},
                    share_case{"smooth_reverse_end", smooth_reverse, 1, 1},
                    share_case{"smooth_audio_start", smooth_audio, 0, 0},
                    share_case{"smooth_audio_quarter", smooth_audio, 0.25, 0.025},
                    share_case{"smooth_audio_mid_is_tenth", smooth_audio, 0.5, 0.1},
                    share_case{"smooth_audio_three_quarters", smooth_audio, 0.75, 0.325},
                    share_case{"smooth_audio_end", smooth_audio, 1, 1},
                    share_case{"smooth_audio_ignores_m", {qn::taper_kind::smooth_audio, 0.3}, 0.5, 0.1}),
    row_name);

TEST(tapers, reverse_is_audio_turned_end_for_end) {
  for (const double m : {0.05, 0.1, 0.27, 0.5})
    for (int i = 0; i <= 100; ++i) {
      const double p = i / 100.0;
      // Turning the pot end for end swaps p with 1 - p and the share with its complement. For m =
      // 0.1 and p = 0.25, audio gives 0.55 at 0.75, so reverse must give 0.45.
      EXPECT_DOUBLE_EQ(qn::taper_share(reverse(m), p), 1 - qn::taper_share(audio(m), 1 - p))
          << m << ", " << p;
    }
}

TEST(tapers, every_taper_rises_from_0_to_1_without_a_step_back) {
  for (const qn::taper t : {lin, audio(0.05), audio(0.1), audio(0.5), reverse(0.05), reverse(0.2),
                            smooth_audio, smooth_reverse}) {
    // Starting from 0 makes the first comparison rule out a negative share as well. After the loop
    // the variable holds the share at 1000 / 1000, a rotation of exactly 1, which is checked
    // against 1.
    double before = 0;
    for (int i = 0; i <= 1000; ++i) {
      const double s = qn::taper_share(t, i / 1000.0);
      EXPECT_GE(s, before) << qn::names_of(t.kind).option << " at " << i / 1000.0;
      before = s;
    }
    EXPECT_NEAR(before, 1, 1e-15) << qn::names_of(t.kind).option;
  }
}

TEST(tapers, the_smooth_laws_undo_each_other) {
  // The steps are added up, so rounding may leave the last one a little off 1. The condition stops
  // before p could leave the range from 0 to 1.
  for (double p = 0; p <= 1; p += 0.05) {
    // The smooth audio law is (81^p - 1) / 80 and its reverse log(1 + 80 p) / log(81): a rotation
    // of 0.5 goes to (9 - 1) / 80 = 0.1, and log(9) / log(81) brings 0.1 back to 0.5.
    const double there = qn::taper_share(smooth_audio, p);
    EXPECT_NEAR(qn::taper_share(smooth_reverse, there), p, 1e-12) << "p = " << p;
  }
}

TEST(taper_names, each_kind_has_its_row_and_only_audio_and_reverse_take_m) {
  // A set drops repeats, so its size falls behind the table's if two rows share an option.
  std::set<std::string_view> options;
  for (const qn::taper_name& row : qn::taper_names) {
    EXPECT_EQ(qn::names_of(row.kind).option, row.option);
    // The flag decides whether an option is written with its m, as taper_text does below, so it
    // has to be true for the two-segment laws and false for the others.
    EXPECT_EQ(row.has_mid, row.kind == qn::taper_kind::audio || row.kind == qn::taper_kind::reverse)
        << row.option;
    options.insert(row.option);
  }
  EXPECT_EQ(options.size(), qn::taper_names.size()) << "two tapers share an option name";
}

// ---- Splitting a pot ----

struct split_case {
  const char* name;
  qn::taper taper;
  // All in ohms but `p`: the whole track, the resistance that stays at each of its two ends, and
  // the two parts expected on either side of the wiper.
  double p, track, end, to_zero, to_full;
};

class pot_split : public testing::TestWithParam<split_case> {};

// The ends come off the track first and the taper shares out what is left: zero side = end + share
// * (track - 2 * end). Each part is then kept at or above a millionth of the track, so that a
// wiper at its stop leaves no resistance of zero.
TEST_P(pot_split, leaves_the_ends_and_shares_the_rest_by_the_taper) {
  const split_case& c = GetParam();
  const qn::pot_split s = qn::split(c.taper, c.p, c.track, c.end);
  EXPECT_NEAR(s.to_zero_end, c.to_zero, 1e-12 * c.track);
  EXPECT_NEAR(s.to_full_end, c.to_full, 1e-12 * c.track);
}

INSTANTIATE_TEST_SUITE_P(
    splits, pot_split,
    testing::Values(split_case{"linear_mid", lin, 0.5, 100e3, 0, 50e3, 50e3},
                    split_case{"stop_at_zero_keeps_a_millionth", lin, 0, 100e3, 0, 0.1, 100e3},
                    split_case{"stop_at_full_keeps_a_millionth", lin, 1, 100e3, 0, 100e3, 0.1},
                    split_case{"end_left_at_the_zero_stop", lin, 0, 100e3, 500, 500, 99.5e3},
                    split_case{"end_left_at_the_full_stop", lin, 1, 100e3, 500, 99.5e3, 500},
                    split_case{"audio_mid_between_ends", audio(0.1), 0.5, 100e3, 1000, 10.8e3, 89.2e3},
                    split_case{"reverse_mid_between_ends", reverse(0.2), 0.5, 100e3, 1000, 79.4e3, 20.6e3},
                    split_case{"end_below_the_millionth", lin, 0, 100e3, 0.05, 0.1, 99999.95}),
    row_name);

// ---- The far ends of the band: resistive networks ----

struct divider_case {
  const char* name;
  taper_pair tapers;
  double treble, bass;
  std::array<double, 2> end_ohms{};  // by pot_role
  // Zero stands for an ideal source. The optional below is empty for an open output, and zero
  // farads means no load capacitor.
  double source_ohms = 0;
  std::optional<double> load_ohms{};
  double load_farads = 0;

  // Gathers the row's flat fields into the settings the network takes, so a row can be written in
  // one line and the closed forms can still read its fields one by one.
  qn::controls controls() const {
    return {.treble = treble,
            .bass = bass,
            .tapers = tapers,
            .end_ohms = end_ohms,
            .source_ohms = source_ohms,
            .load_ohms = load_ohms,
            .load_farads = load_farads};
  }
};

// Far enough that a capacitor's impedance is a millionth of the smallest
// resistance, a pot's millionth at its stop.
constexpr double far_below_hz = 1e-6, far_above_hz = 1e16;

// The resistive network far below the band, every capacitor open: the chain
// source, R2, R3, R4 with R3's wiper to the output through R5; R1 hangs from
// the output alone.
struct low_end {
  // `upper` is the resistance from the input to R3's wiper, `lower` that from the wiper to common.
  // The source's resistance is kept out of both, so the same object serves z_in, which must not
  // contain it.
  double upper, lower, r5;
  std::optional<double> load;

  low_end(const qn::part_values& v, const divider_case& c) {
    // Index 1 is the bass pot, R3. The treble pot's setting does not enter here, because R1 hangs
    // behind open capacitors.
    const qn::pot_split bass = qn::split(c.tapers[1], c.bass, v.pot_ohms, c.end_ohms[1]);
    upper = fixed(v, result_field::R2) + bass.to_full_end;
    lower = bass.to_zero_end + fixed(v, result_field::R4);
    r5 = fixed(v, result_field::R5);
    // The load capacitor is left out on purpose: it too is open this far below the band.
    load = c.load_ohms;
  }
  // The wiper's share of the source, which the load divides with Z_out.
  double transfer(double source) const {
    // With nothing connected to the output, R5 carries no current, so the output stands at the
    // wiper's voltage and R5 is missing from this ratio. It comes in through z_out once a load
    // draws current.
    const double wiper = lower / (source + upper + lower);
    if (!load) return wiper;
    return wiper * *load / (*load + z_out(source));
  }
  // A load adds a second way from the wiper to common, through R5 and the load in series, which
  // lies parallel to `lower`. An open output leaves the plain chain.
  double z_in() const { return upper + (load ? parallel(lower, r5 + *load) : lower); }
  // Seen from the output with the source's voltage at zero: R5, then the two ways to common in
  // parallel, one back through the source. The load is no part of it.
  double z_out(double source) const { return r5 + parallel(source + upper, lower); }
};

// Far above it every capacitor is a short: R1 lies between input and common
// with its wiper at the output, which R5 joins to the divider R2, R4; a load
// capacitor shorts the output.
struct high_end {
  // r1_full lies between the input and the output and r1_zero between the output and common. R3
  // has no field, because C3 and C4 short both its halves.
  double r1_full, r1_zero, r2, r4, r5;
  cplx load;  // admittance

  high_end(const qn::part_values& v, const divider_case& c) {
    const qn::pot_split treble = qn::split(c.tapers[0], c.treble, v.pot_ohms, c.end_ohms[0]);
    r1_full = treble.to_full_end;
    r1_zero = treble.to_zero_end;
    r2 = fixed(v, result_field::R2);
    r4 = fixed(v, result_field::R4);
    r5 = fixed(v, result_field::R5);
    // Unlike at the low end, the capacitor counts here: 1 nF at 1e16 Hz is about 6e7 siemens,
    // which holds the output practically at common.
    load = load_admittance(c.load_ohms, c.load_farads, far_above_hz);
  }
  // With the input at 1 V.
  cplx output() const {
    const double to_input = 1 / r1_full, to_common = 1 / r1_zero;
    // R2 and R4 seen from R5 act as one source of r4 / (r2 + r4) volts behind their parallel
    // resistance, to which R5 adds in series.
    const double to_bass = 1 / (parallel(r2, r4) + r5);
    // The node equation at the output: the currents driven in, divided by the sum of the
    // admittances that meet there. Common contributes no current, so r1_zero and the load appear
    // in the denominator alone.
    return (to_input + to_bass * r4 / (r2 + r4)) / (to_input + to_common + to_bass + load);
  }
  cplx z_in() const {
    // The input current for 1 V flows through r1_full to the output and through R2 to the point
    // where R2, R4 and R5 meet. That point's voltage, `bass`, follows from its own node equation
    // and uses the output voltage already found. The impedance is one volt over the sum of the two
    // currents.
    const cplx out = output();
    const cplx bass = (1 / r2 + out / r5) / (1 / r2 + 1 / r4 + 1 / r5);
    return 1.0 / ((1.0 - out) / r1_full + (1.0 - bass) / r2);
  }
  // output() assumes 1 V at the network's input; a source resistance lowers that voltage in the
  // ratio z_in / (z_in + source).
  cplx transfer(double source) const { return output() * z_in() / (z_in() + source); }
  // With an ideal source: everything but R5 goes to common.
  double z_out() const { return 1 / (1 / r1_full + 1 / r1_zero + 1 / (r5 + parallel(r2, r4))); }
};

class band_ends : public testing::TestWithParam<divider_case> {};

TEST_P(band_ends, the_response_tends_to_the_resistive_dividers) {
  const divider_case& c = GetParam();
  const qn::part_values v = values(120);
  // An absolute bound suits the transfer, which is a share of the source's voltage and no greater
  // than 1. The impedances in the next test span several orders of magnitude and are compared
  // relative to their size.
  EXPECT_LT(std::abs(qn::transfer(v, c.controls(), far_below_hz) - low_end(v, c).transfer(c.source_ohms)),
            1e-6);
  EXPECT_LT(std::abs(qn::transfer(v, c.controls(), far_above_hz) - high_end(v, c).transfer(c.source_ohms)),
            1e-6);
}

TEST_P(band_ends, the_impedances_tend_to_those_of_the_resistive_networks) {
  const divider_case& c = GetParam();
  const qn::part_values v = values(120);
  const qn::network_point low = qn::analyse(v, c.controls(), far_below_hz);
  const qn::network_point high = qn::analyse(v, c.controls(), far_above_hz);
  const low_end below(v, c);
  const high_end above(v, c);
  EXPECT_LT(std::abs(low.z_in - below.z_in()), 1e-6 * below.z_in());
  EXPECT_LT(std::abs(low.z_out - below.z_out(c.source_ohms)), 1e-6 * below.z_out(c.source_ohms));
  EXPECT_LT(std::abs(high.z_in - above.z_in()), 1e-6 * std::abs(above.z_in()));
  // The closed form has no term for a source resistance, which would put the input node above
  // common. Rows with a source skip this comparison; their Z_in and transfer are still checked.
  if (c.source_ohms == 0) {
    EXPECT_LT(std::abs(high.z_out - above.z_out()), 1e-6 * above.z_out());
  }
}

// After the positions come end_ohms, source_ohms, load_ohms and load_farads, with {} standing for
// pots without ends. A lone 600 after the ends is therefore the source, and 10e3 needs a 0 before
// it to be read as the load.
INSTANTIATE_TEST_SUITE_P(
    pots, band_ends,
    testing::Values(
        divider_case{"flat_linear", both(lin), 0.5, 0.5},
        divider_case{"full_treble_no_bass", both(lin), 1, 0},
        divider_case{"no_treble_full_bass", both(lin), 0, 1},
        divider_case{"smooth_reverse_tenths", both(smooth_reverse), 0.1, 0.9},
        divider_case{"smooth_audio_tenths", both(smooth_audio), 0.9, 0.1},
        divider_case{"flat_loaded", both(lin), 0.5, 0.5, {}, 0, 10e3},
        divider_case{"smooth_audio_loaded", both(smooth_audio), 0.5, 0.5, {}, 0, 10e3},
        divider_case{"smooth_reverse_stops_loaded", both(smooth_reverse), 1, 0, {}, 0, 10e3},
        divider_case{"audio_with_ends", both(audio(0.1)), 0.3, 0.8, {2000, 2000}},
        divider_case{"reverse_with_ends_loaded", both(reverse(0.2)), 0.9, 0.2, {500, 500}, 0, 10e3},
        divider_case{"stops_leave_the_ends", both(audio(0.1)), 0, 1, {1000, 1000}, 0, 10e3},
        // The low end sees only R3's ends, the high end only R1's.
        divider_case{"ends_pot_by_pot", both(audio(0.1)), 0.3, 0.8, {300, 4000}, 0, 10e3},
        divider_case{"ends_on_the_treble_pot_alone", both(lin), 1, 0, {2500, 0}, 600},
        divider_case{"audio_treble_reverse_bass", {audio(0.1), reverse(0.2)}, 0.3, 0.3},
        divider_case{"reverse_treble_audio_bass", {reverse(0.2), audio(0.1)}, 0.3, 0.3, {}, 0, 47e3},
        divider_case{"source_600_ohm", both(audio(0.1)), 0.5, 0.5, {}, 600},
        divider_case{"source_and_load", both(lin), 0.2, 0.7, {300, 300}, 600, 10e3},
        divider_case{"resistor_and_capacitor_load", both(lin), 0.5, 0.5, {}, 0, 10e3, 1e-9},
        divider_case{"capacitor_alone_loads", both(audio(0.1)), 0.5, 0.5, {}, 0, std::nullopt, 1e-9}),
    row_name);

// ---- Around the network: source and load ----

struct stage_case {
  const char* name;
  // The whole settings of a row. The scaling tests further down use the same type with neither
  // source nor load set.
  qn::controls controls;
};

class stage : public testing::TestWithParam<stage_case> {};

// The output as a Thevenin source of impedance Z_out: a load Z_L takes
// Z_L / (Z_L + Z_out) of the open output's voltage. Z_out comes from a
// matrix of its own, so this checks one solution against another.
TEST_P(stage, a_load_takes_its_share_of_the_output_behind_Z_out) {
  const qn::controls& loaded = GetParam().controls;
  qn::controls open = loaded;
  // Resistance and capacitance must both go: either one left in place would make this a loaded
  // output. The source's resistance stays, since it is part of Z_out.
  open.load_ohms.reset();
  open.load_farads = 0;
  const qn::part_values v = values(120);
  for (const double hz : qn::decade_sweep(5)) {
    const qn::network_point with = qn::analyse(v, loaded, hz), without = qn::analyse(v, open, hz);
    const cplx y_load = load_admittance(loaded.load_ohms, loaded.load_farads, hz);
    // The share Z_L / (Z_L + Z_out) written with the admittance, 1 / (1 + Y_L Z_out). In this form
    // a missing resistor or capacitor simply adds nothing to Y_L and no infinite impedance arises.
    const cplx expected = without.h / (1.0 + y_load * without.z_out);
    EXPECT_LT(std::abs(with.h - expected), 1e-12 * std::abs(expected)) << hz << " Hz";
    // Z_out describes what stands behind the load, so connecting one must leave it unchanged.
    EXPECT_LT(std::abs(with.z_out - without.z_out), 1e-12 * std::abs(without.z_out)) << hz << " Hz";
  }
}

// The input: the source's resistance and Z_in divide the source's voltage.
TEST_P(stage, a_source_resistance_and_Z_in_divide_the_source) {
  const qn::controls& behind = GetParam().controls;
  qn::controls ideal = behind;
  // Just the source changes; the load stays on both sides of the comparison, because Z_in depends
  // on it.
  ideal.source_ohms = 0;
  const qn::part_values v = values(120);
  for (const double hz : qn::decade_sweep(5)) {
    const qn::network_point with = qn::analyse(v, behind, hz), without = qn::analyse(v, ideal, hz);
    // The ideal source puts its full voltage on the input, so `without.h` is the transfer from the
    // input on. The divider in front of it multiplies that by Z_in / (Z_in + R_source).
    const cplx expected = without.h * with.z_in / (with.z_in + behind.source_ohms);
    EXPECT_LT(std::abs(with.h - expected), 1e-12 * std::abs(expected)) << hz << " Hz";
    EXPECT_LT(std::abs(with.z_in - without.z_in), 1e-12 * std::abs(without.z_in)) << hz << " Hz";
  }
}

INSTANTIATE_TEST_SUITE_P(
    stages, stage,
    testing::Values(stage_case{"resistor_load", controls_of(0.5, 0.5, audio(0.1), 600, 10e3)},
                    stage_case{"capacitor_load",
                               {.treble = 0.8, .bass = 0.1, .source_ohms = 2000, .load_farads = 2.2e-9}},
                    stage_case{"both_loads_and_ends",
                               {.treble = 1,
                                .bass = 0,
                                .end_ohms = {700, 250},
                                .source_ohms = 600,
                                .load_ohms = 47e3,
                                .load_farads = 470e-12}}),
    row_name);

// ---- Each branch alone, in closed form ----

struct branch_case {
  const char* name;
  // Selects which closed form is expected and which part of the network the test takes out of
  // action.
  qn::pot_role branch;
  qn::taper taper;
  double position;
  // The source resistance is meant for the bass rows. The treble form has no term for it, so the
  // treble rows keep it at 0.
  double source_ohms = 0, end_ohms = 0;  // end_ohms: the branch's own pot
  double other_end_ohms = 0;             // the other pot's, which the branch never sees
};

// The treble branch alone (R5 open, ideal source): a series C1, R1, C2 tapped
// at R1's wiper.
cplx treble_branch(const qn::part_values& v, const branch_case& c, double hz) {
  // The voltage at the wiper is the share of the chain below it: the part of R1 towards the zero
  // end plus C2, over C1, the whole pot and C2. The current is the same throughout, because the
  // tap carries none with R5 open.
  const qn::pot_split s = qn::split(c.taper, c.position, v.pot_ohms, c.end_ohms);
  const cplx c1 = capacitor(fixed(v, result_field::C1), hz), c2 = capacitor(fixed(v, result_field::C2), hz);
  return (s.to_zero_end + c2) / (c1 + s.to_zero_end + s.to_full_end + c2);
}

// The bass branch alone (C1 and C2 open, output open): R2, R3 with C3 and C4
// across its halves, and R4, tapped at R3's wiper.
cplx bass_branch(const qn::part_values& v, const branch_case& c, double hz) {
  // With C1 and C2 gone, R1 has no way to common and the output takes no current through R5, so
  // the output follows R3's wiper directly.
  const qn::pot_split s = qn::split(c.taper, c.position, v.pot_ohms, c.end_ohms);
  const cplx upper = parallel(s.to_full_end, capacitor(fixed(v, result_field::C3), hz));
  const cplx lower = parallel(s.to_zero_end, capacitor(fixed(v, result_field::C4), hz));
  const double r2 = fixed(v, result_field::R2), r4 = fixed(v, result_field::R4);
  // The source's resistance stands in the denominator alone: it is in series with the chain but
  // above the tap.
  return (lower + r4) / (c.source_ohms + r2 + upper + lower + r4);
}

class branch_alone : public testing::TestWithParam<branch_case> {};

TEST_P(branch_alone, matches_its_closed_form) {
  const branch_case& c = GetParam();
  qn::part_values v = values(120);
  qn::controls controls{.tapers = both(c.taper), .source_ohms = c.source_ohms};
  // The order counts: both pots first get the other pot's ends, then the branch's own entry is
  // overwritten. A network that mixed up the two would miss the closed form, as in
  // treble_ends_of_its_own with 1500 Ohm on its own pot and 9000 Ohm on the other.
  controls.end_ohms.fill(c.other_end_ohms);
  controls.end_ohms[static_cast<std::size_t>(c.branch)] = c.end_ohms;
  if (c.branch == qn::pot_role::treble) {
    // Large enough to cut the output off from the bass branch. What that branch still draws from
    // the input does not matter, since the treble rows have an ideal source.
    v.fixed[index_of(result_field::R5)] = 1e30;
    controls.treble = c.position;
  } else {
    // Zero farads opens a capacitor, which detaches R1 from the input and from common. The closed
    // form for the bass reads C3 and C4 alone, so these zeros never reach capacitor().
    v.fixed[index_of(result_field::C1)] = 0;
    v.fixed[index_of(result_field::C2)] = 0;
    controls.bass = c.position;
  }
  for (double hz : {20.0, 150.0, 1e3, 6.3e3, 20e3}) {
    const cplx expected = c.branch == qn::pot_role::treble ? treble_branch(v, c, hz) : bass_branch(v, c, hz);
    EXPECT_LT(std::abs(qn::transfer(v, controls, hz) - expected), 1e-13 * std::abs(expected)) << hz << " Hz";
  }
}

INSTANTIATE_TEST_SUITE_P(
    branches, branch_alone,
    testing::Values(
        branch_case{"treble_mid", qn::pot_role::treble, lin, 0.5},
        branch_case{"treble_full", qn::pot_role::treble, lin, 1},
        branch_case{"treble_none", qn::pot_role::treble, lin, 0},
        branch_case{"treble_smooth_reverse_tenth", qn::pot_role::treble, smooth_reverse, 0.1},
        branch_case{"treble_audio_with_ends", qn::pot_role::treble, audio(0.1), 0.3, 0, 1500},
        branch_case{"treble_reverse_full_with_ends", qn::pot_role::treble, reverse(0.2), 1, 0, 800},
        branch_case{"treble_ends_of_its_own", qn::pot_role::treble, audio(0.1), 0.3, 0, 1500, 9000},
        branch_case{"treble_without_the_bass_ends", qn::pot_role::treble, lin, 0.6, 0, 0, 20000},
        branch_case{"bass_mid", qn::pot_role::bass, lin, 0.5},
        branch_case{"bass_none", qn::pot_role::bass, lin, 0},
        branch_case{"bass_full", qn::pot_role::bass, lin, 1},
        branch_case{"bass_full_behind_a_source", qn::pot_role::bass, audio(0.1), 1, 600},
        branch_case{"bass_smooth_audio_600_ohm_source", qn::pot_role::bass, smooth_audio, 0.9, 600},
        branch_case{"bass_audio_with_ends", qn::pot_role::bass, audio(0.05), 0.7, 0, 1000},
        branch_case{"bass_reverse_none_with_ends", qn::pot_role::bass, reverse(0.5), 0, 600, 300},
        branch_case{"bass_ends_of_its_own", qn::pot_role::bass, audio(0.05), 0.7, 0, 1000, 12000},
        branch_case{"bass_without_the_treble_ends", qn::pot_role::bass, lin, 0.4, 600, 0, 25000}),
    row_name);

// ---- Independence of R ----

class scaling : public testing::TestWithParam<stage_case> {};

// Every part scales with R, so an ideal source into an open output sees the
// same response at every R.
TEST_P(scaling, response_does_not_depend_on_R_without_source_and_load) {
  const qn::controls& controls = GetParam().controls;
  // Exact singles are needed here. The window's texts round differently at different R, so the
  // shown parts are not strictly proportional and the responses would part by more than the bounds
  // below, which leave room for the rounding of single precision.
  const qn::part_values reference = exact_values(120);
  for (float R : {0.1f, 4.7f, 1000.0f, 15000.0f}) {
    const qn::part_values v = exact_values(R);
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
    testing::Values(stage_case{"flat", controls_of(0.5, 0.5, lin)},
                    stage_case{"boost_both_smooth_reverse", controls_of(0.9, 0.9, smooth_reverse)},
                    stage_case{"cut_both_smooth_audio", controls_of(0.1, 0.1, smooth_audio)},
                    stage_case{"audio_and_reverse",
                               {.treble = 0.7, .bass = 0.2, .tapers = {audio(0.1), reverse(0.2)}}},
                    stage_case{"ends", controls_of(1, 0, lin)}),
    row_name);

// The counterpart of the test above: 600 Ohm is far more than a 100 Ohm pot at R = 0.1 and a small
// part of a 120 kOhm one, so the gain at 20 Hz must move by more than 1 dB.
TEST(scaling, a_source_resistance_makes_small_R_differ) {
  const qn::controls controls = controls_of(0.5, 0.5, lin, 600);
  const double small = qn::response_at(exact_values(0.1f), controls, 20).gain_db;
  const double usual = qn::response_at(exact_values(120), controls, 20).gain_db;
  EXPECT_GT(std::abs(small - usual), 1.0);
}

// ---- One frequency and many ----

TEST(response_curve, is_the_response_at_each_frequency_in_order) {
  const qn::part_values v = values(47);
  // Source, load, ends and two different tapers are all set, so that a setting lost on the way to
  // the curve shows up as a difference.
  const qn::controls c{.treble = 0.2,
                       .bass = 0.9,
                       .tapers = {audio(0.15), reverse(0.3)},
                       .end_ohms = {100, 300},
                       .source_ohms = 600,
                       .load_ohms = 10e3,
                       .load_farads = 1e-9};
  const std::vector<double> hz = qn::decade_sweep(7);
  const std::vector<qn::response_point> curve = qn::response_curve(v, c, hz);
  ASSERT_EQ(curve.size(), hz.size());
  for (std::size_t i = 0; i < hz.size(); ++i) {
    const qn::response_point one = qn::response_at(v, c, hz[i]);
    EXPECT_EQ(curve[i].hz, hz[i]);
    // Equality to the last bit, not closeness: a frequency must give the same numbers whether
    // asked alone or as part of a sweep.
    EXPECT_EQ(curve[i].gain_db, one.gain_db);
    EXPECT_EQ(curve[i].phase_deg, one.phase_deg);
    // Two entry points to one result: the full analysis and the transfer alone may not drift
    // apart.
    EXPECT_EQ(qn::analyse(v, c, hz[i]).h, qn::transfer(v, c, hz[i]));
  }
}

// ---- Values ----

// What the window shows and the computed singles, by part.
constexpr std::array<double, quarvelline::result_field_count> unit_scale = {1e-12, 1e-6, 1e-6, 1e-6,
                                                                            1e3,   1e3,  1e3};

// std::get throws if the computation reports an error instead of values, so an R outside the
// accepted range fails the test at this point.
quarvelline::component_values computed(float R_kohm) {
  return std::get<quarvelline::component_values>(quarvelline::compute_components(R_kohm));
}

// The window's texts read back as numbers; a capacitor shown as "less than"
// keeps its single.
std::array<double, quarvelline::result_field_count> shown_by_text(const quarvelline::component_values& v) {
  const std::optional<quarvelline::display_texts> texts = quarvelline::format_results(v, U'.');
  if (!texts) throw std::runtime_error("no texts");
  std::array<double, quarvelline::result_field_count> shown{};
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const std::string& text = (*texts)[i];
    // The single goes in first as the fallback. A text that holds a number overwrites it below,
    // and a "less than" text leaves it standing.
    shown[i] = static_cast<double>(v[quarvelline::all_result_fields[i]]);
    if (text == quarvelline::less_than_text) continue;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), shown[i]);
    // The text must be used up to its last character. Otherwise a part such as "12x" would pass as
    // 12.
    if (ec != std::errc{} || end != text.data() + text.size()) throw std::runtime_error("unread " + text);
  }
  return shown;
}

struct series_fault_case {
  const char* name;
  float R_kohm;
  result_field field;
  double expected;
};

class series_of_computed : public testing::TestWithParam<series_fault_case> {};

// The window rounds R5 = 10.8 kOhm (R = 180) to "11" and R4 = 10.5 kOhm
// (R = 1050) to "11" too, whose nearest E12 member is 12; the computed
// values' nearest is 10.
TEST_P(series_of_computed, not_of_the_shown_text) {
  // On a log scale 10.8 is 0.077 from 10 and 0.105 from 12, so 10 is nearer; the shown 11 is 0.095
  // from 10 and 0.087 from 12, which would tip the choice. For 10.5 the distances are 0.049 and
  // 0.134.
  const series_fault_case& c = GetParam();
  EXPECT_EQ(fixed(values(c.R_kohm, {.resistor_series = e_series::e12}), c.field), c.expected);
}

INSTANTIATE_TEST_SUITE_P(e12, series_of_computed,
                         testing::Values(series_fault_case{"r5_at_180_kohm", 180, result_field::R5, 10e3},
                                         series_fault_case{"r4_at_1050_kohm", 1050, result_field::R4, 10e3}),
                         row_name);

// The member of `series` that `x` is (within rounding), with its neighbours
// below and above.
struct member_and_neighbours {
  double below, member, above;
};

std::optional<member_and_neighbours> neighbours_of(double x, e_series series) {
  const std::span<const int> m = qn::series_mantissas(series);
  // The mantissas are whole numbers starting at 10 or at 100. Taking off one or two powers of ten
  // makes the first member of a decade equal 10^exponent in both cases: 10 * 10^(e - 1) or 100 *
  // 10^(e - 2).
  const double digits = m.front() == 10 ? 1 : 2;
  // The range spans farads as well as ohms, from far below a picofarad to above the largest
  // resistor.
  for (int exponent = -20; exponent <= 10; ++exponent) {
    const double scale = std::pow(10.0, exponent - digits);
    for (std::size_t i = 0; i < m.size(); ++i) {
      // The powers of ten are rounded, so a member is recognised within a billionth of its value,
      // far less than the gap between two members even in the finest series used here.
      if (std::abs(m[i] * scale - x) > 1e-9 * x) continue;
      // At the edge of a decade the neighbour comes from the next one: in E12 the member below 10
      // is 82 / 10 = 8.2, and the member above 82 is 10 * 10 = 100.
      const double below = i > 0 ? m[i - 1] * scale : m.back() * scale / 10;
      const double above = i + 1 < m.size() ? m[i + 1] * scale : m.front() * scale * 10;
      return member_and_neighbours{below, m[i] * scale, above};
    }
  }
  return std::nullopt;
}

// Compares by ratio, so that 5 and 20 are equally far from 10. Both values must be above zero.
double log_distance(double a, double b) { return std::abs(std::log(a / b)); }

// Many R, each series: every part is a member, and neither neighbour lies
// nearer the computed single on a log scale.
TEST(series_values, each_is_the_member_nearest_to_the_computed_single) {
  std::vector<float> rs = {0.1f, 0.33f, 1, 4.7f, 10, 47, 120, 180, 220, 1050, 3300, 15000};
  // 81 values spaced evenly by ratio from 0.1 to 0.1 * 150000 = 15000, the whole accepted range,
  // so small and large R are covered alike.
  for (int k = 0; k <= 80; ++k) rs.push_back(static_cast<float>(0.1 * std::pow(150000.0, k / 80.0)));
  for (const e_series series : {e_series::e6, e_series::e12, e_series::e24, e_series::e96})
    for (const float R : rs) {
      const qn::part_values chosen = values(R, {.resistor_series = series, .capacitor_series = series});
      // The nearest member is judged from the unrounded singles, not from the window's texts,
      // which may lie on the other side of a midpoint.
      const qn::part_values singles = qn::si_values(computed(R));
      for (std::size_t i = 0; i < chosen.fixed.size(); ++i) {
        SCOPED_TRACE(std::string(qn::series_name(series)) + " R " + std::to_string(R) + " " +
                     std::string(qn::fixed_parts[i].name));
        const std::optional<member_and_neighbours> n = neighbours_of(chosen.fixed[i], series);
        ASSERT_TRUE(n) << chosen.fixed[i] << " is not a member";
        const double own = log_distance(singles.fixed[i], n->member);
        // The slack of 1e-12 absorbs the rounding of the logarithms where the value lies midway
        // between two members.
        EXPECT_LE(own, log_distance(singles.fixed[i], n->below) + 1e-12);
        EXPECT_LE(own, log_distance(singles.fixed[i], n->above) + 1e-12);
      }
    }
}

// Where a row expects a part's value to come from: the window's text, the computed single or a
// standard series.
enum class origin { shown, single, series };

struct choice_case {
  const char* name;
  qn::value_choice choice;
  origin resistors, capacitors;
  // True where the pot is the R as typed, in decimal; false where it is the float widened to
  // double. The series rows show that choosing a series does not change this.
  bool typed_pot;
};

class value_choice : public testing::TestWithParam<choice_case> {};

TEST_P(value_choice, takes_each_part_from_where_it_says) {
  const choice_case& c = GetParam();
  for (const float R : {0.1f, 4.7f, 120.0f, 180.0f, 15000.0f}) {
    SCOPED_TRACE("R " + std::to_string(R));
    const qn::part_values got = values(R, c.choice);
    const qn::part_values singles = qn::si_values(computed(R));
    const auto shown = shown_by_text(computed(R));
    for (std::size_t i = 0; i < got.fixed.size(); ++i) {
      const bool resistor = qn::fixed_parts[i].kind == qn::part_kind::resistor;
      const origin from = resistor ? c.resistors : c.capacitors;
      // The single is the starting point for each part and stays unless the row names the text or
      // a series as the source.
      double expected = singles.fixed[i];
      if (from == origin::shown) expected = shown[i] * unit_scale[i];
      // The series member is sought from the single even where the other kind of part is taken as
      // shown. The optional is read only for rows marked `series`, so such a row must name the
      // series for that kind.
      if (from == origin::series)
        expected = qn::nearest_standard(singles.fixed[i],
                                        *(resistor ? c.choice.resistor_series : c.choice.capacitor_series))
                       ->value();
      EXPECT_EQ(got.fixed[i], expected) << qn::fixed_parts[i].name;
    }
    // Exact equality tells the two origins apart: at R = 4.7 the typed pot is 4700 Ohm and the
    // single's 4699.9998 Ohm. At 120 both are the same.
    EXPECT_EQ(got.pot_ohms, c.typed_pot ? typed(R) * 1e3 : singles.pot_ohms);
  }
}

INSTANTIATE_TEST_SUITE_P(
    choices, value_choice,
    testing::Values(
        choice_case{"shown", {}, origin::shown, origin::shown, true},
        choice_case{
            "exact", {.origin = qn::value_origin::exact_single}, origin::single, origin::single, false},
        choice_case{
            "resistors_from_e24", {.resistor_series = e_series::e24}, origin::series, origin::shown, true},
        choice_case{
            "capacitors_from_e6", {.capacitor_series = e_series::e6}, origin::shown, origin::series, true},
        choice_case{"exact_with_e12_resistors",
                    {.origin = qn::value_origin::exact_single, .resistor_series = e_series::e12},
                    origin::series,
                    origin::single,
                    false},
        choice_case{"both_from_e96",
                    {.resistor_series = e_series::e96, .capacitor_series = e_series::e96},
                    origin::series,
                    origin::series,
                    true}),
    row_name);

struct departure_case {
  const char* name;
  float R_kohm;
  qn::value_choice choice;
  std::vector<std::pair<result_field, double>> far;  // the part and its share, by hand
};

class shown_departures : public testing::TestWithParam<departure_case> {};

// R4 is R / 100, C1 1e5 / R pF, C4 22 / R uF; C2, 1.5 / R uF, is shown as
// "less than" at 15000 and takes its single.
TEST_P(shown_departures, name_the_parts_taken_as_shown_more_than_2_percent_off) {
  const std::vector<qn::shown_departure> got =
      qn::shown_departures(computed(GetParam().R_kohm), GetParam().choice);
  // The counts are asserted first, since the loop below indexes the row's list by the position in
  // `got`.
  ASSERT_EQ(got.size(), GetParam().far.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].field, index_of(GetParam().far[i].first)) << i;
    // The share is the size of the deviation relative to the computed value, without a sign: 0.001
    // shown for 0.001496 gives 0.496 / 1.496, about 0.33.
    EXPECT_NEAR(got[i].share, GetParam().far[i].second, 1e-5) << i;
  }
}

// At R = 15000, C1 is 6.667 pF and shown as 7, a departure of 1/20; C4 is 0.0014667 uF and shown
// as 0.0015, about 2.3 percent and so just past the limit. A kind of part taken from a series is
// not reported, since its text is not used, and with exact values nothing is.
INSTANTIATE_TEST_SUITE_P(
    values, shown_departures,
    testing::Values(departure_case{"shown_close_enough", 120, {}, {}},
                    departure_case{
                        "r4_shown_0_001_for_0_001496", 0.1496f, {}, {{result_field::R4, 0.496 / 1.496}}},
                    departure_case{"capacitors_7_for_6_667_and_0_0015_for_0_0014667",
                                   15000,
                                   {},
                                   {{result_field::C1, 1.0 / 20},
                                    {result_field::C4, (0.0015 - 22.0 / 15000) / (22.0 / 15000)}}},
                    departure_case{"resistors_of_a_series_leave_the_capacitors",
                                   15000,
                                   {.resistor_series = e_series::e12},
                                   {{result_field::C1, 1.0 / 20},
                                    {result_field::C4, (0.0015 - 22.0 / 15000) / (22.0 / 15000)}}},
                    departure_case{"capacitors_of_a_series_leave_the_resistors",
                                   0.1496f,
                                   {.capacitor_series = e_series::e6},
                                   {{result_field::R4, 0.496 / 1.496}}},
                    departure_case{"a_series_for_each_kind",
                                   0.1496f,
                                   {.resistor_series = e_series::e12, .capacitor_series = e_series::e12},
                                   {}},
                    departure_case{"exact_values", 0.1496f, {.origin = qn::value_origin::exact_single}, {}}),
    row_name);

TEST(values, shown_values_are_the_window_texts_and_exact_ones_the_singles) {
  const qn::part_values shown = values(120), exact = exact_values(120);
  EXPECT_DOUBLE_EQ(shown.pot_ohms, 120e3);
  // 1e5 / 120 is 833.33 pF, which the window shows as 833; the exact variant below keeps the
  // single's digits.
  EXPECT_DOUBLE_EQ(fixed(shown, result_field::C1), 833e-12);
  EXPECT_DOUBLE_EQ(fixed(shown, result_field::C2), 0.0125e-6);
  EXPECT_DOUBLE_EQ(fixed(exact, result_field::C1), static_cast<double>(833.333313f) * 1e-12);
  // Read as a decimal, 4.7 times 1000 is exactly 4700. The next line expects the float's own
  // value, a little below it.
  EXPECT_EQ(values(4.7f).pot_ohms, 4700);
  EXPECT_EQ(exact_values(4.7f).pot_ohms, static_cast<double>(4.7f) * 1e3);
}

// Over R's whole range in small steps, every change of decimals crossed:
// the shown values are the window's texts read back, in ohms and farads.
TEST(values, shown_values_are_the_texts_read_back_across_the_range) {
  constexpr int steps = 3000;
  for (int k = 0; k <= steps; ++k) {
    const auto R = static_cast<float>(0.1 * std::pow(150000.0, k / double(steps)));
    // Rounding to single precision may push an end of the sweep out of the accepted range; such a
    // value is skipped, as values() would throw.
    if (!quarvelline::is_accepted_r(R)) continue;
    const qn::part_values got = values(R);
    const auto shown = shown_by_text(computed(R));
    for (std::size_t i = 0; i < got.fixed.size(); ++i)
      EXPECT_EQ(got.fixed[i], shown[i] * unit_scale[i]) << "R " << R << " " << qn::fixed_parts[i].name;
  }
}

// Accepted by the network exactly where the check stage accepts the same
// R as text: the singles on either side of each end.
TEST(values, R_is_accepted_where_the_check_stage_accepts_it) {
  // nextafter gives the adjacent float, so the four values are the last refused and the first
  // accepted on either side, the closest the two checks could disagree.
  for (const float R : {std::nextafter(0.1f, 0.0f), 0.1f, 15000.0f, std::nextafter(15000.0f, 20000.0f)}) {
    std::array<char, 32> text{};
    // The shortest text reads back as exactly this float, so the text route and the numeric route
    // judge the same number.
    const auto end = std::to_chars(text.data(), text.data() + text.size(), R).ptr;
    const quarvelline::tone_block_result checked =
        quarvelline::compute_tone_block(std::string_view(text.data(), end), U'.');
    EXPECT_EQ(qn::part_values_for_r(R, {}).has_value(),
              std::holds_alternative<quarvelline::component_values>(checked))
        << R;
  }
}

TEST(values, every_part_has_a_value_across_the_range_even_below_what_the_window_shows) {
  // At R = 15000, C2 is 0.0001 uF and appears in the window as "less than"; it must come out as
  // its single and not as zero, since a zero capacitance would open its branch.
  for (float R : {0.1f, 15000.0f})
    for (const qn::value_origin origin : {qn::value_origin::shown, qn::value_origin::exact_single}) {
      const std::optional<qn::part_values> v = qn::part_values_for_r(R, {.origin = origin});
      ASSERT_TRUE(v);
      for (double x : v->fixed) EXPECT_GT(x, 0) << "R " << R;
    }
}

TEST(values, R_outside_the_accepted_range_has_none) {
  // The range is checked whatever origin or series is chosen, so no choice gets round it.
  EXPECT_FALSE(qn::part_values_for_r(0.09f, {}));
  EXPECT_FALSE(qn::part_values_for_r(15001.0f, {.origin = qn::value_origin::exact_single}));
  EXPECT_FALSE(qn::part_values_for_r(15001.0f, {.resistor_series = e_series::e12}));
}

// ---- Controls ----

using fault = qn::setting_fault;

struct controls_case {
  const char* name;
  qn::controls controls;
  // Empty when the settings are accepted. The faulty rows have one wrong setting each, so the
  // expected fault does not depend on the order of the checks.
  std::optional<qn::setting_fault> error;
};

class controls_check : public testing::TestWithParam<controls_case> {};

TEST_P(controls_check, accepts_only_what_makes_sense) {
  EXPECT_EQ(qn::controls_error(GetParam().controls), GetParam().error);
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Leaves positions, ends, source and load at their defaults, so that the taper is the sole thing
// under test.
qn::controls with_tapers(qn::taper treble, qn::taper bass) { return {.tapers = {treble, bass}}; }

// The bounds of m, 0.05 and 0.5, are themselves accepted. The NaN rows matter because a comparison
// with NaN is false, and a check written as "below 0 or above 1" would let it through. An m out of
// bounds or NaN is no fault on a law that does not use it.
INSTANTIATE_TEST_SUITE_P(
    controls, controls_check,
    testing::Values(
        controls_case{"stops_with_source_and_loads",
                      {.treble = 0,
                       .bass = 1,
                       .end_ohms = {50, 50},
                       .source_ohms = 600,
                       .load_ohms = 10e3,
                       .load_farads = 1e-9},
                      std::nullopt},
        controls_case{"treble_above_one", {.treble = 1.01}, fault::treble_position},
        controls_case{"bass_below_zero", {.bass = -0.01}, fault::bass_position},
        controls_case{"position_nan", {.treble = nan}, fault::treble_position},
        controls_case{"mid_bounds_as_sold", with_tapers(audio(0.05), reverse(0.5)), std::nullopt},
        controls_case{"treble_audio_mid_below", with_tapers(audio(0.049), lin), fault::treble_mid},
        controls_case{"bass_reverse_mid_above", with_tapers(lin, reverse(0.51)), fault::bass_mid},
        controls_case{"mid_nan", with_tapers(reverse(nan), lin), fault::treble_mid},
        controls_case{"mid_ignored_without_segments",
                      with_tapers({qn::taper_kind::linear, 0.9}, {qn::taper_kind::smooth_audio, nan}),
                      std::nullopt},
        controls_case{"negative_treble_end", {.end_ohms = {-1, 0}}, fault::treble_end_negative},
        controls_case{"bass_end_nan", {.end_ohms = {0, nan}}, fault::bass_end_not_finite},
        controls_case{"bass_end_infinite", {.end_ohms = {100, infinity}}, fault::bass_end_not_finite},
        controls_case{"negative_source", {.source_ohms = -1}, fault::source_negative},
        // -0 carries a minus sign: a text that had one.
        controls_case{"negative_zero_source", {.source_ohms = -0.0}, fault::source_negative},
        controls_case{"negative_zero_bass_end", {.end_ohms = {0, -0.0}}, fault::bass_end_negative},
        controls_case{"negative_zero_capacitance", {.load_farads = -0.0}, fault::load_capacitance_negative},
        controls_case{"negative_zero_load", {.load_ohms = -0.0}, fault::load_not_above_zero},
        controls_case{"negative_zero_position_is_zero", {.treble = -0.0}, std::nullopt},
        controls_case{"infinite_source", {.source_ohms = infinity}, fault::source_not_finite},
        controls_case{"source_nan", {.source_ohms = nan}, fault::source_not_finite},
        controls_case{"zero_load", {.load_ohms = 0.0}, fault::load_not_above_zero},
        controls_case{"infinite_load", {.load_ohms = infinity}, fault::load_not_finite},
        controls_case{"load_nan", {.load_ohms = nan}, fault::load_not_finite},
        controls_case{"capacitor_alone_loads", {.load_farads = 1e-9}, std::nullopt},
        controls_case{"negative_capacitance", {.load_farads = -1e-12}, fault::load_capacitance_negative},
        controls_case{"capacitance_nan", {.load_farads = nan}, fault::load_capacitance_not_finite},
        controls_case{"capacitance_infinite", {.load_farads = infinity}, fault::load_capacitance_not_finite}),
    row_name);

struct end_case {
  const char* name;
  std::array<double, 2> end_ohms;  // by pot_role
  // The pot's track in ohms. Whether ends fit depends on it, so this is a check apart from
  // controls_error, which does not know the pot.
  double pot_ohms;
  bool treble_fits, bass_fits;
};

class end_check : public testing::TestWithParam<end_case> {};

constexpr qn::setting_fault treble_end_error = fault::treble_ends_not_below_pot;
constexpr qn::setting_fault bass_end_error = fault::bass_ends_not_below_pot;

TEST_P(end_check, two_ends_of_each_pot_leave_some_of_its_track) {
  const end_case& e = GetParam();
  const qn::controls c{.end_ohms = e.end_ohms};
  EXPECT_EQ(qn::end_ohms_error(c, qn::pot_role::treble, e.pot_ohms),
            e.treble_fits ? std::nullopt : std::optional(treble_end_error));
  EXPECT_EQ(qn::end_ohms_error(c, qn::pot_role::bass, e.pot_ohms),
            e.bass_fits ? std::nullopt : std::optional(bass_end_error));
  // Both pots: the treble pot's first.
  const std::optional<qn::setting_fault> either = !e.treble_fits ? std::optional(treble_end_error)
                                                  : !e.bass_fits ? std::optional(bass_end_error)
                                                                 : std::nullopt;
  EXPECT_EQ(qn::end_ohms_error(c, e.pot_ohms), either);
}

// The limit is strict: two ends of 4999.99 Ohm add up to 9999.98 and leave a little of 10 kOhm,
// while two of 5000 use it up and are refused. On the 100 Ohm pot, 60 Ohm is already more than
// half.
INSTANTIATE_TEST_SUITE_P(
    ends, end_check,
    testing::Values(end_case{"none", {0, 0}, 10e3, true, true},
                    end_case{"just_below_half", {4999.99, 4999.99}, 10e3, true, true},
                    end_case{"half", {5000, 5000}, 10e3, false, false},
                    end_case{"above_half_on_the_bass_alone", {0, 6000}, 10e3, true, false},
                    end_case{"half_on_the_treble_alone", {5000, 4999.99}, 10e3, false, true},
                    end_case{"small_pot", {60, 60}, 100, false, false}),
    row_name);

TEST(sweep, steps_by_fractions_of_a_decade_from_20_Hz_to_20_kHz) {
  const std::vector<double> decades = qn::decade_sweep(1);
  // Both ends are included: 20 Hz to 20 kHz is three decades, which makes 3 + 1 points at one per
  // decade and 3 * 20 + 1 = 61 at twenty. Index 20 is then one full decade up, at 200 Hz.
  ASSERT_EQ(decades.size(), 4u);
  for (std::size_t i = 0; i < decades.size(); ++i) EXPECT_NEAR(decades[i], 20 * std::pow(10.0, i), 1e-9);
  const std::vector<double> fine = qn::decade_sweep(20);
  ASSERT_EQ(fine.size(), 61u);
  EXPECT_NEAR(fine[20], 200, 1e-9);
  EXPECT_NEAR(fine.back(), 20000, 1e-9);
  EXPECT_THROW(qn::decade_sweep(0), std::invalid_argument);
}

// ---- Tolerance band ----

const std::vector<double> band_hz = qn::decade_sweep(10);

// `samples` is the number of networks drawn, and the fixed default seed makes the band the same on
// each run. An empty result means that the work was stopped, which cannot happen here without a
// callback, so it is turned into an exception.
std::vector<qn::band_point> band(const qn::controls& c, const qn::tolerances& t, int samples = 400,
                                 std::uint64_t seed = 1) {
  const std::optional<std::vector<qn::band_point>> b =
      qn::tolerance_band(values(120), c, t, samples, seed, band_hz);
  if (!b) throw std::runtime_error("no band");
  return *b;
}

// The largest height of the band over the frequencies, in dB; 0 if the band has closed or there
// are no points.
double widest(const std::vector<qn::band_point>& b) {
  double w = 0;
  for (const qn::band_point& p : b) w = std::max(w, p.high_db - p.low_db);
  return w;
}

// With tolerances of zero the drawn networks are all the nominal one, so the low and high edges
// must both fall on its curve, with a source and load as well as without.
TEST(tolerance_band, is_the_nominal_curve_without_tolerances) {
  for (const qn::controls& c : {qn::controls{}, controls_of(0.7, 0.2, lin, 600, 10e3)}) {
    const std::vector<qn::band_point> b = band(c, {}, 20);
    ASSERT_EQ(b.size(), band_hz.size());
    for (const qn::band_point& p : b) {
      const double nominal = qn::response_at(values(120), c, p.hz).gain_db;
      EXPECT_NEAR(p.low_db, nominal, 1e-12) << p.hz;
      EXPECT_NEAR(p.high_db, nominal, 1e-12) << p.hz;
    }
  }
}

TEST(tolerance_band, holds_the_nominal_curve) {
  const qn::controls c{.treble = 0.8, .bass = 0.3};
  for (const qn::band_point& p : band(c, {5, 10, 20, 10}, 1000)) {
    const double nominal = qn::response_at(values(120), c, p.hz).gain_db;
    // Strict on both sides: the band has to be open around the nominal curve at each frequency,
    // not just somewhere in the sweep.
    EXPECT_LT(p.low_db, nominal) << p.hz;
    EXPECT_GT(p.high_db, nominal) << p.hz;
  }
}

struct widening_case {
  const char* name;
  // A pointer to the member to vary, so that one test body serves all kinds of part while the
  // other tolerances stay at zero.
  double qn::tolerances::*percent;
  qn::taper taper = qn::default_taper;
};

class band_widening : public testing::TestWithParam<widening_case> {};

// Each kind of part alone, by steps: the band opens from nothing.
TEST_P(band_widening, grows_with_the_tolerance_of_each_kind_of_part) {
  const qn::controls c{.treble = 0.7, .bass = 0.3, .tapers = both(GetParam().taper)};
  double before = 0;
  for (const double percent : {0.0, 0.5, 1.0, 2.0, 5.0, 10.0}) {
    qn::tolerances t;
    // Member access binds more tightly than .*, so this sets the field of `t` that the row's
    // pointer names.
    t.*GetParam().percent = percent;
    // The same seed at each step draws the same deviations and scales them by the percentage. The
    // width therefore grows from step to step without the scatter of fresh random numbers.
    const double width = widest(band(c, t));
    if (percent == 0)
      EXPECT_EQ(width, 0);
    else
      EXPECT_GT(width, before) << percent << " %";
    before = width;
  }
}

INSTANTIATE_TEST_SUITE_P(parts, band_widening,
                         testing::Values(widening_case{"resistors", &qn::tolerances::resistor_percent},
                                         widening_case{"capacitors", &qn::tolerances::capacitor_percent},
                                         widening_case{"pots", &qn::tolerances::pot_percent},
                                         widening_case{"mid_shares", &qn::tolerances::mid_percent},
                                         widening_case{"mid_shares_of_linear_tapers",
                                                       &qn::tolerances::mid_percent, lin},
                                         widening_case{"mid_shares_of_smooth_audio_laws",
                                                       &qn::tolerances::mid_percent, smooth_audio},
                                         widening_case{"mid_shares_of_smooth_reverse_laws",
                                                       &qn::tolerances::mid_percent, smooth_reverse}),
                         row_name);

TEST(tolerance_band, the_seed_decides_the_band) {
  const qn::tolerances t{5, 10, 20, 10};
  const std::vector<qn::band_point> a = band({}, t, 200, 7), again = band({}, t, 200, 7),
                                    other = band({}, t, 200, 8);
  // One differing edge at one frequency is enough: neighbouring seeds may agree at some points but
  // not along the whole band.
  bool differs = false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    EXPECT_EQ(a[k].low_db, again[k].low_db);
    EXPECT_EQ(a[k].high_db, again[k].high_db);
    differs = differs || a[k].low_db != other[k].low_db || a[k].high_db != other[k].high_db;
  }
  EXPECT_TRUE(differs);
}

// The smooth laws have no m of their own, yet their share at mid rotation
// varies as any taper's: the band with it is wider than without.
TEST(tolerance_band, the_mid_tolerance_widens_the_band_of_the_smooth_laws) {
  for (const taper_pair tapers :
       {both(smooth_audio), both(smooth_reverse), taper_pair{smooth_audio, smooth_reverse}}) {
    const qn::controls c{.treble = 0.3, .bass = 0.7, .tapers = tapers};
    // The same resistor deviations and the same seed stand on both sides, so the extra 0.1 dB
    // comes from the mid tolerance.
    EXPECT_GT(widest(band(c, {.resistor_percent = 5, .mid_percent = 30})),
              widest(band(c, {.resistor_percent = 5})) + 0.1)
        << qn::names_of(tapers[0].kind).option << " " << qn::names_of(tapers[1].kind).option;
  }
}

// The numbers std::mt19937_64 gives for the seed, as the header has them:
// d = 2 x / 2^64 - 1 from the 53 high bits of each.
std::vector<double> deviations(std::uint64_t seed, int count) {
  std::mt19937_64 random(seed);
  std::vector<double> d;
  // Dropping 11 bits leaves a whole number below 2^53, which a double holds exactly. Times 2^-52
  // it lies from 0 to just under 2, and less 1 from -1 to just under 1; 2^52 gives exactly 0. The
  // generator's output is fixed by the standard, unlike that of the library's distributions.
  for (int i = 0; i < count; ++i) d.push_back(static_cast<double>(random() >> 11) * 0x1p-52 - 1);
  return d;
}

struct draw_case {
  const char* name;
  taper_pair tapers;
};

class one_sample : public testing::TestWithParam<draw_case> {};

// One sample is the network drawn in the order the header gives, so the band
// is the same with every standard library.
TEST_P(one_sample, is_the_network_drawn_in_order) {
  const qn::tolerances t{.resistor_percent = 5, .capacitor_percent = 10, .mid_percent = 20};
  const qn::controls c{.treble = 0.3, .bass = 0.8, .tapers = GetParam().tapers};
  const std::uint64_t seed = 20240611;
  // Eleven numbers make one network: seven fixed parts, then the tracks of R1 and R3, then the mid
  // shares of the treble and bass tapers.
  const std::vector<double> d = deviations(seed, 11);
  qn::part_values v = values(120);
  // Kept before the loop changes `v`, because tolerance_band needs the nominal values and does its
  // own drawing.
  const qn::part_values nominal = v;
  for (std::size_t i = 0; i < v.fixed.size(); ++i) {
    const bool resistor = qn::fixed_parts[i].kind == qn::part_kind::resistor;
    v.fixed[i] *= 1 + d[i] * (resistor ? t.resistor_percent : t.capacitor_percent) / 100;
  }
  qn::controls drawn = c;
  for (std::size_t i = 0; i < 2; ++i) {
    qn::taper& tp = drawn.tapers[i];
    double& position = i == 0 ? drawn.treble : drawn.bass;
    // The pots' numbers, at index 7 and 8, are passed over: their tolerance is zero here, yet they
    // still take their places in the sequence.
    const double factor = 1 + d[9 + i] * t.mid_percent / 100;
    // The smooth audio law of base B has 1 / (sqrt(B) + 1) at mid rotation:
    // a tenth for 81, factor / 10 for this base.
    const double root = 10 / factor - 1, base = root * root;
    if (tp.kind == qn::taper_kind::linear) {
      // A linear taper is the two-segment law with its middle at 0.5. A factor of 0.9 bends it to
      // 0.45 at mid rotation while both ends stay in place.
      tp = audio(0.5 * factor);
    } else if (tp.kind == qn::taper_kind::audio || tp.kind == qn::taper_kind::reverse) {
      // Scales m itself, also for the reverse law: with m = 0.2 and a factor of 1.1 the share at
      // mid rotation goes from 0.8 to 0.78.
      tp.mid *= factor;
    } else {
      // A linear taper turned to the smooth law's share is that law.
      const double p = position;
      // The settings offer no smooth law of another base, so its share is worked out here and used
      // as the position of a linear pot. For a factor of 1 the root is 9 and the base 81, the
      // usual law; for 1.1 the root is about 8.09 and the base about 65.5. `position` is a
      // reference, so this changes the drawn controls.
      position = tp.kind == qn::taper_kind::smooth_audio ? (std::pow(base, p) - 1) / (base - 1)
                                                         : std::log(1 + (base - 1) * p) / std::log(base);
      tp = lin;
    }
  }
  // With one sample both percentiles are that sample's gain, which makes the band a direct view of
  // a single drawn network.
  const std::optional<std::vector<qn::band_point>> b = qn::tolerance_band(nominal, c, t, 1, seed, band_hz);
  ASSERT_TRUE(b);
  for (const qn::band_point& p : *b) {
    const double expected = qn::response_at(v, drawn, p.hz).gain_db;
    EXPECT_NEAR(p.low_db, expected, 1e-12) << p.hz;
    EXPECT_NEAR(p.high_db, expected, 1e-12) << p.hz;
  }
}

INSTANTIATE_TEST_SUITE_P(tapers, one_sample,
                         testing::Values(draw_case{"audio_and_reverse", {audio(0.1), reverse(0.2)}},
                                         draw_case{"linear_as_audio_at_half", both(lin)},
                                         draw_case{"smooth_by_their_base", {smooth_reverse, smooth_audio}}),
                         row_name);

// Far below the band R1 hangs from the output alone and only R3's track
// counts; far above, C3 and C4 short R3 and only R1's counts. So each pot
// draws a track of its own, R1's (the eighth number) before R3's.
TEST(tolerance_band, each_pot_draws_its_own_track) {
  const qn::tolerances t{.pot_percent = 20};
  const std::uint64_t seed = 99;
  const std::vector<double> d = deviations(seed, 11);
  const qn::part_values nominal = values(120);
  const qn::controls c{.treble = 0.4, .bass = 0.6, .load_ohms = 10e3};
  // Pairs a frequency with the index of the number that matters there: 8 is R3's track, 7 is R1's.
  for (const auto& [hz, draw] : {std::pair{far_below_hz, 8}, std::pair{far_above_hz, 7}}) {
    qn::part_values v = nominal;
    // part_values has one resistance for both pots, so this scales the two together. That is
    // harmless at these frequencies, where the other pot's track has no say in the response.
    v.pot_ohms *= 1 + d[static_cast<std::size_t>(draw)] * t.pot_percent / 100;
    const std::vector<double> one = {hz};
    const auto b = qn::tolerance_band(nominal, c, t, 1, seed, one);
    ASSERT_TRUE(b);
    EXPECT_NEAR((*b)[0].low_db, qn::response_at(v, c, hz).gain_db, 1e-9) << hz << " Hz";
    // Makes sure the drawn track moves the gain at all. Without it the check above could pass by
    // comparing two equal curves.
    EXPECT_GT(std::abs((*b)[0].low_db - qn::response_at(nominal, c, hz).gain_db), 1e-3) << hz << " Hz";
  }
}

// Asked after each frequency with the samples' worth done: 10 samples over
// 31 frequencies make 10 (k + 1) / 31 after the k-th.
TEST(tolerance_band, stops_when_told_and_gives_nothing) {
  ASSERT_EQ(band_hz.size(), 31u);
  std::vector<int> asked;
  // Returning false stops the work. The count first reaches 3 after the tenth frequency, 10 * 10 /
  // 31 rounded down, so ten calls are recorded and no band comes back.
  const auto stop_at_three = [&](int done) {
    asked.push_back(done);
    return done < 3;
  };
  EXPECT_FALSE(qn::tolerance_band(values(120), {}, {5, 5, 5, 5}, 10, 1, band_hz, stop_at_three));
  EXPECT_EQ(asked, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2, 3}));
  asked.clear();
  // Two samples' worth for each of the 31 frequencies: the count goes 2, 4, ... 62 without
  // rounding, and the last call reports all samples as done.
  EXPECT_TRUE(qn::tolerance_band(values(120), {}, {5, 5, 5, 5}, 62, 1, band_hz, [&](int done) {
    asked.push_back(done);
    return true;
  }));
  std::vector<int> every_frequency;
  for (int k = 1; k <= 31; ++k) every_frequency.push_back(2 * k);
  EXPECT_EQ(asked, every_frequency);
}

TEST(tolerance_band, refuses_what_makes_no_sense) {
  // Settings without sense throw, while an empty result is kept for a run that was stopped, so a
  // caller can tell the two apart.
  EXPECT_THROW(qn::tolerance_band(values(120), {}, {}, 0, 1, band_hz), std::invalid_argument);
  EXPECT_THROW(qn::tolerance_band(values(120), {}, {.pot_percent = 100}, 10, 1, band_hz),
               std::invalid_argument);
  EXPECT_THROW(qn::tolerance_band(values(120), {.treble = 2}, {}, 10, 1, band_hz), std::invalid_argument);
}

struct short_track_case {
  const char* name;
  std::array<double, 2> end_ohms;  // by pot_role
  double pot_percent;
  // The pot that is expected to be reported, the treble one first if both fall short; empty if the
  // ends leave some of either shortest track.
  std::optional<qn::pot_role> short_pot;
};

class short_drawn_track : public testing::TestWithParam<short_track_case> {};

// The shortest track drawn from 100 kOhm is 100 (1 - percent / 100) kOhm; it
// must be longer than its pot's two ends.
TEST_P(short_drawn_track, is_the_first_pot_whose_shortest_track_the_ends_fill) {
  const qn::controls c{.end_ohms = GetParam().end_ohms};
  EXPECT_EQ(qn::pot_with_short_drawn_track(c, {.pot_percent = GetParam().pot_percent}, 100e3),
            GetParam().short_pot);
}

// Two ends of 49 kOhm take 98 kOhm. At 2.5 percent the shortest track is 97.5 kOhm and too short;
// at 1.9 percent it is 98.1 kOhm and passes. Two ends of 40 kOhm equal the 80 kOhm left at 20
// percent, and equality counts as too short.
INSTANTIATE_TEST_SUITE_P(
    tracks, short_drawn_track,
    testing::Values(short_track_case{"no_ends", {0, 0}, 99.9, std::nullopt},
                    short_track_case{"wide_tolerance_small_ends", {400, 400}, 99, std::nullopt},
                    short_track_case{"wide_tolerance_large_ends", {49000, 49000}, 99, qn::pot_role::treble},
                    short_track_case{"bass_ends_alone", {0, 49000}, 2.5, qn::pot_role::bass},
                    short_track_case{"just_longer_than_the_ends", {0, 49000}, 1.9, std::nullopt},
                    short_track_case{"exactly_the_two_ends", {40000, 0}, 20, qn::pot_role::treble},
                    short_track_case{
                        "ends_filling_the_pot_without_tolerance", {50000, 0}, 0, qn::pot_role::treble}),
    row_name);

struct tolerances_case {
  const char* name;
  qn::tolerances tolerances;
  std::optional<qn::setting_fault> error;
};

class tolerances_check : public testing::TestWithParam<tolerances_case> {};

TEST_P(tolerances_check, accepts_0_to_below_100_percent) {
  EXPECT_EQ(qn::tolerances_error(GetParam().tolerances), GetParam().error);
}

// 100 percent is excluded because the lowest deviation is -1, which would turn a part into 1 - 1 =
// 0. NaN and infinity are refused as well, each with the fault of its own kind of part.
INSTANTIATE_TEST_SUITE_P(
    tolerances, tolerances_check,
    testing::Values(
        tolerances_case{"none", {}, std::nullopt},
        tolerances_case{"wide", {99.9, 99.9, 99.9, 99.9}, std::nullopt},
        tolerances_case{"negative_resistors", {.resistor_percent = -1}, fault::resistor_tolerance},
        tolerances_case{"capacitors_at_100", {.capacitor_percent = 100}, fault::capacitor_tolerance},
        tolerances_case{"pots_nan", {.pot_percent = nan}, fault::pot_tolerance},
        tolerances_case{"mid_infinite", {.mid_percent = infinity}, fault::mid_tolerance}),
    row_name);

struct percentile_case {
  const char* name;
  std::vector<double> values;
  double percent, expected;
};

class percentile : public testing::TestWithParam<percentile_case> {};

TEST_P(percentile, lies_on_the_line_between_order_statistics) {
  // Works on a copy, so the row shared by the test suite stays as written whatever the call does
  // to the order of the values.
  std::vector<double> x = GetParam().values;
  EXPECT_DOUBLE_EQ(qn::percentile(x, GetParam().percent), GetParam().expected);
}

// The percentile lies at position (n - 1) * percent / 100 of the sorted values. For five values
// and 5 percent that is 0.2, between 1 and 2, hence 1.2; for four values and 50 percent it is 1.5,
// halfway between 2 and 3.
INSTANTIATE_TEST_SUITE_P(rows, percentile,
                         testing::Values(percentile_case{"fifth", {1, 2, 3, 4, 5}, 5, 1.2},
                                         percentile_case{"ninety_fifth", {1, 2, 3, 4, 5}, 95, 4.8},
                                         percentile_case{"unsorted", {5, 1, 4, 2, 3}, 95, 4.8},
                                         percentile_case{"lowest", {3, 1, 2}, 0, 1},
                                         percentile_case{"highest", {3, 1, 2}, 100, 3},
                                         percentile_case{"median_of_even_count", {4, 1, 3, 2}, 50, 2.5},
                                         percentile_case{"one_value", {7}, 5, 7}),
                         row_name);

// ---- The netlist in ngspice ----

// A folder of its own for one run, removed afterwards.
class scratch_folder {
 public:
  scratch_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quarvelline-spice-XXXXXX").string();
    // mkdtemp replaces the six X in place and creates the folder, so it needs the writable string
    // and not a literal. The path is stored after it has succeeded.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
    path_ = pattern;
  }
  ~scratch_folder() {
    // The overload with an error code does not throw. An exception leaving a destructor would end
    // the whole test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // The object owns its folder; a copy would delete it while the first object still uses it.
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Closing before the check flushes the buffer, so a full disk shows up here and not as a
  // puzzling failure of ngspice later.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // A file that could not be opened leaves the stream failed, and that is reported instead of an
  // empty text.
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return text.str();
}

int run_in(const std::filesystem::path& folder, const std::string& arguments) {
  // Changing the folder first lets the netlists and their output go by bare file names and puts
  // the log beside them. The && keeps ngspice from running elsewhere if that fails.
  const std::string command = "cd '" + folder.string() + "' && ngspice " + arguments + " >ngspice.log 2>&1";
  const int status = std::system(command.c_str());
  // The status of std::system is packed, so the exit code has to be unpacked; -1 stands for a run
  // that did not end by itself, such as one killed by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The rows of ngspice's printed table: index, frequency, then the columns.
struct printed_row {
  double hz, db, deg;
};

std::vector<printed_row> printed_rows(const std::string& log) {
  std::vector<printed_row> rows;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::size_t index = 0;
    printed_row r{};
    // A table row begins with the index that comes next. Headings, blank lines and messages either
    // fail to parse or carry another index and are passed over, also where they stand between
    // rows.
    if (!(fields >> index >> r.hz >> r.db >> r.deg) || index != rows.size()) continue;
    rows.push_back(r);
  }
  return rows;
}

TEST(spice_netlist, runs_in_batch_mode_as_it_is_and_prints_gain_and_phase_in_degrees) {
  scratch_folder folder;
  const qn::part_values v = values(120);
  const qn::controls c{
      .treble = 0.8, .bass = 0.3, .source_ohms = 600, .load_ohms = 10e3, .load_farads = 1e-9};
  const std::string netlist = qn::spice_netlist(v, c, 20);
  EXPECT_EQ(netlist.find(".control"), std::string::npos) << "an interactive run would quit";
  write_file(folder.path() / "tone.cir", netlist);
  // On failure the log is printed with the message, because the scratch folder is gone once the
  // test ends.
  ASSERT_EQ(run_in(folder.path(), "-b tone.cir"), 0) << read_file(folder.path() / "ngspice.log");
  const std::vector<printed_row> rows = printed_rows(read_file(folder.path() / "ngspice.log"));
  ASSERT_EQ(rows.size(), qn::decade_sweep(20).size()) << read_file(folder.path() / "ngspice.log");
  // Six digits printed, seven of the frequency: each row's frequency is the
  // sweep's, whose digits the response is computed at.
  const std::vector<double> hz = qn::decade_sweep(20);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const qn::response_point ours = qn::response_at(v, c, hz[i]);
    EXPECT_NEAR(rows[i].hz, hz[i], 1e-6 * hz[i]);
    // Relative to the size of the gain, as the table has a fixed number of digits and its absolute
    // error grows with the value.
    EXPECT_NEAR(rows[i].db, ours.gain_db, 1e-5 * std::abs(ours.gain_db)) << hz[i] << " Hz";
    EXPECT_NEAR(rows[i].deg, ours.phase_deg, 1e-5 * std::abs(ours.phase_deg)) << hz[i] << " Hz";
  }
}

TEST(spice_netlist, loads_the_output_with_a_capacitor_only_when_there_is_one) {
  const qn::part_values v = values(120);
  // The line breaks on both sides pin the whole line: the element's name, its two nodes and its
  // value with nothing after it. In the second case the name must not appear anywhere in the text.
  EXPECT_NE(qn::spice_netlist(v, {.load_farads = 1e-9}, 5).find("\nCload out 0 1e-09\n"), std::string::npos);
  EXPECT_EQ(qn::spice_netlist(v, {.load_ohms = 1e3}, 5).find("Cload"), std::string::npos);
}

struct spice_case {
  std::string name;
  float R_kohm;
  qn::controls controls;
};

std::string taper_text(const qn::taper& t) {
  std::string text(qn::names_of(t.kind).option);
  // m is added only for laws that use it, with the six decimals of std::to_string: audio(0.1) ends
  // in ":0.100000".
  if (qn::names_of(t.kind).has_mid) text += ":" + std::to_string(t.mid);
  return text;
}

// Spells out the complete setting, which the failure trace shows, as a case number alone would not
// say which network disagreed.
std::string case_name(float R, const qn::controls& c) {
  std::ostringstream name;
  name << "R " << R << " kOhm, " << taper_text(c.tapers[0]) << " / " << taper_text(c.tapers[1]) << ", treble "
       << c.treble << ", bass " << c.bass << ", ends " << c.end_ohms[0] << " / " << c.end_ohms[1]
       << " Ohm, source " << c.source_ohms << " Ohm, load "
       << (c.load_ohms ? std::to_string(*c.load_ohms) : "open") << " with " << c.load_farads << " F";
  return name.str();
}

struct load_case {
  std::optional<double> ohms;
  double farads;
};

// By the position's index: none, 1 % of R on both pots, 3 % on the treble
// and 0.5 % on the bass, none on the treble and 2 % on the bass, ...
std::array<double, 2> ends_for(std::size_t position_index, float R_kohm) {
  const double pot = R_kohm * 1e3;
  // Shares of R and not fixed ohms, so the ends fit the pot at every R: 3 percent is 3.6 kOhm at R
  // = 120 and 3 Ohm at R = 0.1.
  constexpr std::array<std::array<double, 2>, 4> shares = {{{0, 0}, {0.01, 0.01}, {0.03, 0.005}, {0, 0.02}}};
  // Five positions run over four entries, so the fifth uses the first one again, without ends.
  const std::array<double, 2>& s = shares[position_index % shares.size()];
  return {s[0] * pot, s[1] * pot};
}

// Every R, taper, source and load, each position on the treble with another
// on the bass, without end resistance, with the same on both pots and with
// a pot's own.
std::vector<spice_case> spice_cases() {
  constexpr std::array<double, 5> positions = {0, 0.1, 0.5, 0.9, 1};
  const std::array<taper_pair, 6> tapers = {
      both(lin),          both(audio(0.1)),     both(reverse(0.2)),
      both(smooth_audio), both(smooth_reverse), taper_pair{audio(0.05), reverse(0.5)}};
  const std::array<load_case, 4> loads = {
      {{std::nullopt, 0}, {10e3, 0}, {10e3, 1e-9}, {std::nullopt, 4.7e-9}}};
  // 4 values of R, 6 taper pairs, 5 positions, 2 sources and 4 loads make 960 cases.
  std::vector<spice_case> cases;
  for (float R : {0.1f, 4.7f, 120.0f, 15000.0f})
    for (const taper_pair& t : tapers)
      for (std::size_t i = 0; i < positions.size(); ++i)
        for (double source : {0.0, 600.0})
          for (const load_case& l : loads) {
            // The bass runs two places ahead of the treble in the list: treble 0 goes with bass
            // 0.5, 0.1 with 0.9, 0.5 with 1, 0.9 with 0 and 1 with 0.1. The two pots thus differ
            // in every case, and swapping them would be noticed.
            const qn::controls c{.treble = positions[i],
                                 .bass = positions[(i + 2) % positions.size()],
                                 .tapers = t,
                                 .end_ohms = ends_for(i, R),
                                 .source_ohms = source,
                                 .load_ohms = l.ohms,
                                 .load_farads = l.farads};
            cases.push_back({case_name(R, c), R, c});
          }
  return cases;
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
  // The loop ends at the first thing that is no number. If that was not the end of the file, the
  // file is damaged or could not be opened.
  if (!in.eof()) throw std::runtime_error("unreadable " + path.string());
  return points;
}

constexpr int spice_per_decade = 20;

// One ngspice run for every case: a driver that reads each emitted netlist as
// it is, runs its AC sweep and writes V(out) as real and imaginary parts.
void run_ngspice(const std::filesystem::path& folder, const std::vector<spice_case>& cases) {
  // The first line of a SPICE file is its title and is not executed. wr_singlescale has the
  // frequency written once per row, which makes three columns with the real and imaginary parts,
  // and numdgt=15 keeps nearly all digits of a double.
  std::string driver = "* every case\n.control\nset wr_singlescale\nset numdgt=15\n";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string stem = "case" + std::to_string(i);
    // The netlists are written as spice_netlist returns them, so that the test covers the very
    // text a user gets. The index in the file name is what ties a result back to its case.
    write_file(folder / (stem + ".cir"),
               qn::spice_netlist(values(cases[i].R_kohm), cases[i].controls, spice_per_decade));
    driver += "source " + stem + ".cir\nrun\nwrdata " + stem + ".txt v(out)\n";
  }
  driver += "quit 0\n.endc\n.end\n";
  write_file(folder / "driver.sp", driver);
  // ASSERT leaves just this function, which has to return void for it. The calling test goes on
  // and then fails on reading the missing results.
  ASSERT_EQ(run_in(folder, "-b driver.sp"), 0) << "ngspice failed; see " << (folder / "ngspice.log");
}

struct difference {
  // The largest deviation so far in gain and in phase, each with the frequency where it occurred,
  // as the two may peak at different places.
  double db = 0, deg = 0, db_hz = 0, deg_hz = 0;

  void add(const qn::response_point& ours, cplx theirs) {
    const double d = std::abs(ours.gain_db - 20 * std::log10(std::abs(theirs)));
    // The remainder brings the difference into -180 to 180 degrees, because the same angle may be
    // given on either side of the cut: 179.9999 against -179.9999 counts as 0.0002 and not as
    // 359.9998.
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
    const qn::part_values v = values(cases[i].R_kohm);
    difference one;
    // Our response is computed at the frequency read from the file, so both sides refer to the
    // same point even if the sweep's digits were cut in writing.
    for (const spice_point& p : points) one.add(qn::response_at(v, cases[i].controls, p.hz), p.h);
    EXPECT_LE(one.db, 1e-9) << "at " << one.db_hz << " Hz";
    EXPECT_LE(one.deg, 1e-7) << "at " << one.deg_hz << " Hz";
    // Cases well inside the bounds but above a tenth of the one for gain or a hundredth of that
    // for phase are printed without failing, which shows a loss of accuracy before it breaks the
    // test.
    if (one.db > 1e-10 || one.deg > 1e-9)
      std::printf("%s: %.3g dB at %g, %.3g deg at %g\n", cases[i].name.c_str(), one.db, one.db_hz, one.deg,
                  one.deg_hz);
    overall.db = std::max(overall.db, one.db);
    overall.deg = std::max(overall.deg, one.deg);
  }
  std::printf("largest difference from ngspice: %.3g dB, %.3g degrees\n", overall.db, overall.deg);
}

// ---- Extreme stages: answers that stay numbers, or say they are none ----

struct extreme_stage_case {
  const char* name;
  // The source or load resistance, depending on the suite that uses the row.
  double ohms;
};

void PrintTo(const extreme_stage_case& c, std::ostream* out) { *out << c.name; }

// Relative distance of two complex numbers.
double apart(cplx got, cplx expected) { return std::abs(got - expected) / std::abs(expected); }

class tiny_source : public testing::TestWithParam<extreme_stage_case> {};

// A source resistance far below a double's last bit of the network's
// impedances is an ideal source, which grounds the input in a matrix of its
// own: the two must agree, Z_out included.
TEST_P(tiny_source, answers_as_the_ideal_source) {
  const qn::part_values v = values(120);
  // Mid positions and both opposite stops, since at a stop part of a pot shrinks to its millionth
  // and the matrix has its widest spread of values.
  for (const auto& [treble, bass] : {std::pair{0.5, 0.5}, {0.0, 1.0}, {1.0, 0.0}}) {
    const qn::controls ideal = controls_of(treble, bass, audio(0.1), 0, 10e3);
    qn::controls tiny = ideal;
    tiny.source_ohms = GetParam().ohms;
    for (const double hz : qn::decade_sweep(5)) {
      const qn::network_point got = qn::analyse(v, tiny, hz), expected = qn::analyse(v, ideal, hz);
      EXPECT_LT(apart(got.h, expected.h), 1e-12) << hz << " Hz";
      EXPECT_LT(apart(got.z_in, expected.z_in), 1e-12) << hz << " Hz";
      EXPECT_LT(apart(got.z_out, expected.z_out), 1e-12) << hz << " Hz, " << got.z_out;
    }
  }
}

// The values cross the limits of double arithmetic one after the other: the square of 1e-155 is
// below the least normal double, and the reciprocal of 1e-320 or 4.9e-324 overflows to infinity. A
// solution that forms either would not give the ideal source's answer.
INSTANTIATE_TEST_SUITE_P(ohms, tiny_source,
                         testing::Values(extreme_stage_case{"e_minus_20", 1e-20},
                                         extreme_stage_case{"e_minus_155", 1e-155},
                                         extreme_stage_case{"e_minus_300", 1e-300},
                                         extreme_stage_case{"subnormal", 1e-320},
                                         extreme_stage_case{"least_double", 4.9e-324}),
                         row_name);

class tiny_load : public testing::TestWithParam<extreme_stage_case> {};

// A load far below Z_out takes Z_L / (Z_L + Z_out) of the open output: a
// gain thousands of dB down, but a number, from the unloaded network's
// Z_out (a matrix of its own).
TEST_P(tiny_load, takes_its_share_of_the_open_output) {
  const qn::part_values v = values(120);
  const qn::controls open{};
  const qn::controls loaded{.load_ohms = GetParam().ohms};
  for (const double hz : qn::decade_sweep(5)) {
    const qn::network_point got = qn::analyse(v, loaded, hz), without = qn::analyse(v, open, hz);
    // The product with the load comes before the division. Z_out is taken from the open network,
    // because the loaded one is what is being checked.
    const cplx expected = without.h * GetParam().ohms / (GetParam().ohms + without.z_out);
    EXPECT_LT(apart(got.h, expected), 1e-12) << hz << " Hz, " << got.h;
  }
}

INSTANTIATE_TEST_SUITE_P(ohms, tiny_load,
                         testing::Values(extreme_stage_case{"e_minus_30", 1e-30},
                                         extreme_stage_case{"e_minus_295", 1e-295},
                                         extreme_stage_case{"e_minus_305", 1e-305}),
                         row_name);

struct meaningful_case {
  const char* name;
  double magnitude;  // of the transfer
  bool meaningful;
};

class meaningful_gain : public testing::TestWithParam<meaningful_case> {};

// A gain is given for a transfer whose magnitude is a normal double, and
// for no other: whatever the phase, a phase that is no number aside.
TEST_P(meaningful_gain, is_that_of_a_normal_magnitude) {
  // The logarithm carries the magnitude's limits into decibels: the least normal double is about
  // -6153 dB and half of it about -6159 dB. Zero gives minus infinity, and NaN stays NaN.
  const double hz = 1000, gain = 20 * std::log10(GetParam().magnitude);
  EXPECT_EQ(qn::is_meaningful_gain(gain), GetParam().meaningful) << gain << " dB";
  EXPECT_EQ(qn::is_meaningful(qn::response_point{hz, gain, -179.9}), GetParam().meaningful);
  // A good gain does not save a point whose phase is NaN, so both numbers of a response point have
  // to hold.
  EXPECT_FALSE(qn::is_meaningful(qn::response_point{hz, gain, nan}));
}

INSTANTIATE_TEST_SUITE_P(
    magnitudes, meaningful_gain,
    testing::Values(meaningful_case{"one", 1, true},
                    meaningful_case{"least_normal", std::numeric_limits<double>::min(), true},
                    meaningful_case{"half_the_least_normal", std::numeric_limits<double>::min() / 2, false},
                    meaningful_case{"least_subnormal", std::numeric_limits<double>::denorm_min(), false},
                    meaningful_case{"zero", 0, false},
                    meaningful_case{"largest", std::numeric_limits<double>::max(), true},
                    meaningful_case{"infinite", infinity, false}, meaningful_case{"nan", nan, false}),
    row_name);

// The response at a load of the least normal double lies below it: refused
// alike by every command. A load a hundred thousand times larger is fine.
TEST(meaningful_gain, tells_a_load_below_the_least_normal_magnitude) {
  // The load is the least normal double itself. Divided by a Z_out of far more than one ohm it
  // falls below that limit, so the gain may not be given although the load is a valid setting.
  const qn::part_values v = values(100);
  EXPECT_FALSE(qn::is_meaningful(qn::response_at(v, {.load_ohms = 2.2250738585072014e-308}, 20)));
  EXPECT_TRUE(qn::is_meaningful(qn::response_at(v, {.load_ohms = 1e-302}, 20)));
}

TEST(tolerance_band, a_gain_below_the_least_normal_magnitude_makes_its_band_none) {
  const std::vector<double> hz = {20, 20000};
  // The nominal gain at 20 Hz is 2 dB above the least normal magnitude's,
  // and some of the drawn ones below; at 20 kHz all are above.
  const qn::controls c{.load_ohms = 4e-303};
  // The nominal point must be good on its own, so that a band of none can only come from the drawn
  // networks.
  ASSERT_TRUE(qn::is_meaningful(qn::response_at(values(100), c, 20)));
  const std::optional<std::vector<qn::band_point>> b =
      qn::tolerance_band(values(100), c, {60, 60, 60, 0}, 200, 1, hz);
  ASSERT_TRUE(b);
  // One bad sample takes away both edges at its frequency, and there alone: the next line finds
  // the band at 20 kHz intact.
  EXPECT_TRUE(std::isnan((*b)[0].low_db) && std::isnan((*b)[0].high_db));
  EXPECT_TRUE(qn::is_meaningful_gain((*b)[1].low_db) && qn::is_meaningful_gain((*b)[1].high_db));
}

// NaN has no place in an order: sorting with one is undefined, and a
// percentile of the sorted rest would pass it over.
TEST(percentile, of_values_with_a_nan_is_nan) {
  for (const double percent : {0.0, 50.0, 100.0}) {
    // Built afresh for each percentage, as the call may change the order. At 0 percent a search
    // for the lowest value could return 1, and at 100 percent 3, without the NaN being noticed.
    std::vector<double> x = {1, nan, 3};
    EXPECT_TRUE(std::isnan(qn::percentile(x, percent))) << percent;
  }
}

TEST(tolerance_band, a_gain_that_is_no_number_makes_its_band_none) {
  const std::vector<double> hz = {20, 1000};
  const std::optional<std::vector<qn::band_point>> b =
      qn::tolerance_band(values(120), {.load_ohms = 4.9e-324}, {5, 5, 5, 5}, 50, 1, hz);
  // The band itself is there, with NaN for its edges. An empty result would mean a stopped run,
  // which this is not.
  ASSERT_TRUE(b);
  for (const qn::band_point& p : *b) EXPECT_TRUE(std::isnan(p.low_db) && std::isnan(p.high_db)) << p.hz;
}

struct bad_sweep_case {
  const char* name;
  // Points per decade; the range that follows is in hertz and must be finite and start above zero,
  // since its length is measured in powers of ten.
  int per_decade;
  double from_hz, to_hz;
};

void PrintTo(const bad_sweep_case& c, std::ostream* out) { *out << c.name; }

class bad_sweep : public testing::TestWithParam<bad_sweep_case> {};

TEST_P(bad_sweep, is_refused) {
  EXPECT_THROW(qn::decade_sweep(GetParam().per_decade, GetParam().from_hz, GetParam().to_hz),
               std::invalid_argument);
}

// Three decades with the largest int of points in each would make more than an int can count. In
// the last row 1e300 / 1e-300 overflows to infinity, although 600 decades of 100000 points are 60
// million, which an int could still hold.
INSTANTIATE_TEST_SUITE_P(
    rows, bad_sweep,
    testing::Values(bad_sweep_case{"no_points", 0, 20, 20000},
                    bad_sweep_case{"infinite_end", 10, 20, infinity}, bad_sweep_case{"nan_end", 10, 20, nan},
                    bad_sweep_case{"zero_start", 10, 0, 20000},
                    bad_sweep_case{"beyond_an_int", std::numeric_limits<int>::max(), 20, 20000},
                    bad_sweep_case{"hundreds_of_decades", 100000, 1e-300, 1e300}),
    row_name);

}  // namespace
