// SPDX-License-Identifier: MIT
// The tone network as a circuit: its net list as data, the pot tapers, the
// part values, and the complex nodal analysis that gives its transfer
// function V_out / V_source, its impedances and tolerance band (the
// figures are in figures.h).
#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "standard_values.h"
#include "tone_block.h"

namespace quarvelline::network {

// The eight nodes of the schematic; `common` is the reference.
enum class node : std::uint8_t {
  input,
  output,
  treble_top,     // C1, upper end of R1
  treble_bottom,  // lower end of R1, C2
  bass_top,       // R2, upper end of R3, C3
  bass_bottom,    // lower end of R3, R4, C4
  bass_wiper,     // wiper of R3, C3, C4, R5
  common,
};
inline constexpr std::size_t node_count = 8;

enum class part_kind : std::uint8_t { resistor, capacitor };

struct fixed_part {
  std::string_view name;
  part_kind kind;
  node a, b;
};

// The seven computed parts, in the order of the result fields.
inline constexpr std::array<fixed_part, result_field_count> fixed_parts = {{
    {"C1", part_kind::capacitor, node::input, node::treble_top},
    {"C2", part_kind::capacitor, node::treble_bottom, node::common},
    {"C3", part_kind::capacitor, node::bass_top, node::bass_wiper},
    {"C4", part_kind::capacitor, node::bass_bottom, node::bass_wiper},
    {"R2", part_kind::resistor, node::input, node::bass_top},
    {"R4", part_kind::resistor, node::bass_bottom, node::common},
    {"R5", part_kind::resistor, node::bass_wiper, node::output},
}};

// A pot: at position 1 its wiper sits at `full_end`, at 0 at `zero_end`.
struct pot_part {
  std::string_view name;
  node full_end, zero_end, wiper;
};

enum class pot_role : std::uint8_t { treble, bass };

// R1 (treble: most treble with the wiper at C1's end) and R3 (bass: most
// bass with the wiper at R2's end), indexed by pot_role.
inline constexpr std::array<pot_part, 2> pots = {{
    {"R1", node::treble_top, node::treble_bottom, node::output},
    {"R3", node::bass_top, node::bass_bottom, node::bass_wiper},
}};

// What a fixed part can be: a resistor 0.1 Ohm .. 1 GOhm, a capacitor
// 0.1 pF .. 1 F. Outside them a typed or read number is a slip, not a part.
inline constexpr double least_resistor_ohms = 0.1, most_resistor_ohms = 1e9;
inline constexpr double least_capacitor_farads = 1e-13, most_capacitor_farads = 1;

// The part values in ohms and farads.
struct part_values {
  double pot_ohms = 0;                             // R1 = R3
  std::array<double, result_field_count> fixed{};  // in the order of fixed_parts
};

// The power of ten of the unit each result is computed and shown in (C1 in
// pF, C2..C4 in uF, R2, R4, R5 in kOhm), in the order of the result fields:
// C1 833 is 833e-12 F.
inline constexpr std::array<int, result_field_count> shown_unit_exponents = {-12, -6, -6, -6, 3, 3, 3};

// The core's values (R in kOhm, the others in their shown_unit_exponents)
// converted to ohms and farads.
part_values si_values(const component_values& v);

// The size of a field's unit in ohms or farads, by its index in the result
// fields: unit_scale(0) -> 1e-12 (C1 in pF), unit_scale(4) -> 1000 (R2 in kOhm).
double unit_scale(std::size_t field);

// One of them, by its index in the result fields: to_si(0, 833.0f) -> 8.33e-10 (C1).
double to_si(std::size_t field, float value);

// Where a part without a series takes its value from.
enum class value_origin : std::uint8_t {
  shown,         // the number the window shows (a capacitor shown as "less
                 // than" keeps its single); the pots R as typed
  exact_single,  // the computed single, unrounded; the pots the single R
};

// Where the seven fixed parts' values come from. A part whose kind has a
// series takes the member nearest to its computed single (never to the
// rounded number the window shows); the others take theirs from `origin`.
struct value_choice {
  value_origin origin = value_origin::shown;
  // Braced: else GCC warns of each one a designated initializer leaves out.
  std::optional<e_series> resistor_series{};
  std::optional<e_series> capacitor_series{};

  // The series of the parts of this kind, if any:
  //   {.capacitor_series = e6}.series_for(part_kind::capacitor) -> e6, ...(resistor) -> nothing
  std::optional<e_series> series_for(part_kind kind) const {
    return kind == part_kind::resistor ? resistor_series : capacitor_series;
  }
};

// The values for R (kOhm) chosen so; nothing when R is not accepted
// (is_accepted_r) or a value has neither a shown number nor a standard value.
//   part_values_for_r(180, {.resistor_series = E12}) -> R5 = 10 kOhm
//   (computed 10.8, shown "11")
std::optional<part_values> part_values_for_r(float R_kohm, const value_choice& choice);

// The same for components the core has computed (their R with them).
std::optional<part_values> part_values_from_components(const component_values& v, const value_choice& choice);

// A part's shown number further than this share from its computed single:
// the network built from it is not the one computed, worth a warning.
inline constexpr double shown_departure_limit = 0.02;

// A fixed part taken as shown and how far its number lies from its computed
// single, |shown - computed| / computed.
struct shown_departure {
  std::size_t field;  // in the order of fixed_parts
  double share;
};

// The fixed parts that take their shown number (value_origin::shown and no
// series for their kind; a capacitor shown as "less than" takes its single)
// and whose number lies more than shown_departure_limit from the computed
// single, in the order of fixed_parts; none when no part takes a shown
// number or there are none to take.
//   shown_departures(R = 0.1496, {}) -> {R4, 0.332}: shown "0.001" for 0.001496 kOhm
//   shown_departures(R = 0.1496, {.origin = value_origin::exact_single}) -> {}
std::vector<shown_departure> shown_departures(const component_values& v, const value_choice& choice);

// ---- Pot tapers ----
//
// The share s(p) of a pot's track between the wiper and its ground end (the
// end at rotation 0: R1's end at C2, R3's end at R4), for a rotation p in
// 0..1. Every taper has s(0) = 0 and s(1) = 1.
//   linear (group А):            s(p) = p
//   audio (group В, Asian "A"):  two straight segments through (0.5, m):
//                                2 p m for p <= 0.5, m + 2 (p - 0.5)(1 - m) above
//   reverse (group Б, Asian "C"): 1 - s_audio(1 - p), so s(0.5) = 1 - m
//   smooth_audio (group В):      (81^p - 1) / 80, a tenth at mid rotation
//   smooth_reverse (group Б):    ln(1 + 80 p) / ln 81
// The smooth two are each other's inverse; m does not apply to them (only
// a tolerance band varies their base, see tolerance_band).
enum class taper_kind : std::uint8_t { linear, audio, reverse, smooth_audio, smooth_reverse };

struct taper {
  taper_kind kind = taper_kind::audio;
  double mid = 0.1;  // m, the share at mid rotation of an audio taper (reverse: 1 - m)
};

// The taper most tone stacks are built with: audio with 10 % at mid rotation.
inline constexpr taper default_taper{taper_kind::audio, 0.1};

// The bounds of m as sold: 5 % to 50 % (linear).
inline constexpr double lowest_mid = 0.05;
inline constexpr double highest_mid = 0.5;

double taper_share(const taper& t, double p);

// The base of the two smooth laws: 81 gives a tenth at mid rotation.
inline constexpr int law_base = 81;

// A taper's name on the command line and the markings it is sold under.
struct taper_name {
  taper_kind kind;
  std::string_view option;          // "audio"
  std::string_view group;           // ГОСТ letter, "В"
  std::string_view asian;           // "A"; empty for the smooth laws
  std::string_view russian;         // adjective for titles, "обратнологарифмический"
  std::string_view russian_plural;  // for two pots, "обратнологарифмические"
  bool has_mid;                     // takes ":M"
};
inline constexpr std::array<taper_name, 5> taper_names = {{
    {taper_kind::linear, "lin", "А", "B", "линейный", "линейные", false},
    {taper_kind::audio, "audio", "В", "A", "обратнологарифмический", "обратнологарифмические", true},
    {taper_kind::reverse, "reverse", "Б", "C", "логарифмический", "логарифмические", true},
    {taper_kind::smooth_audio, "smooth-audio", "В", "", "показательный", "показательные", false},
    {taper_kind::smooth_reverse, "smooth-reverse", "Б", "", "логарифмический гладкий",
     "логарифмические гладкие", false},
}};

// The taper's row of taper_names.
const taper_name& names_of(taper_kind kind);
// The row whose option is `option`: named_taper("audio")->kind == taper_kind::audio;
// none for another text.
const taper_name* named_taper(std::string_view option);

// Neither segment of a pot goes below this share of its track, the wiper's
// contact at an end stop; it keeps every conductance finite.
inline constexpr double end_share = 1e-6;

// The resistances between the wiper and the pot's zero end and full end in
// ohms for a track of `track_ohms` with `end_ohms` left at each end:
// end + s (track - 2 end) and end + (1 - s)(track - 2 end), each at least
// end_share of the track.
struct pot_split {
  double to_zero_end, to_full_end;
};
pot_split split(const taper& t, double p, double track_ohms, double end_ohms);

// The network's settings and the stages around it.
struct controls {
  double treble = 0.5;  // rotation 0..1
  double bass = 0.5;
  std::array<taper, 2> tapers = {default_taper, default_taper};  // by pot_role
  std::array<double, 2> end_ohms{};   // by pot_role: the residual resistance at each end of that pot
  double source_ohms = 0;             // 0: an ideal voltage source
  std::optional<double> load_ohms{};  // nothing: no resistive load
  double load_farads = 0;             // in parallel with the load
};

// What makes the controls or the tolerances make no sense. The library says
// which; each program words it for its user from a table of its own.
enum class setting_fault : std::uint8_t {
  treble_position,  // not in 0..1
  bass_position,
  treble_mid,  // m of an audio or reverse taper not in lowest_mid..highest_mid
  bass_mid,
  treble_end_negative,
  treble_end_not_finite,
  bass_end_negative,
  bass_end_not_finite,
  source_negative,
  source_not_finite,
  load_not_finite,
  load_not_above_zero,
  load_capacitance_negative,
  load_capacitance_not_finite,
  treble_ends_not_below_pot,  // the two end resistances not below the pot's
  bass_ends_not_below_pot,
  resistor_tolerance,  // not in 0..100 %
  capacitor_tolerance,
  pot_tolerance,
  mid_tolerance,
};
inline constexpr std::size_t setting_fault_count = 20;

// Nothing when the controls make sense (positions in 0..1, m of audio and
// reverse tapers in lowest_mid..highest_mid, resistances and capacitance
// finite and not negative, the load above zero), otherwise what is wrong.
// A resistance or capacitance with its sign bit set is negative, -0 too: a
// text with a minus sign, however small its number, reads as one.
//   {.source_ohms = -1}  -> source_negative
//   {.source_ohms = -0.0} -> source_negative
//   {.source_ohms = inf} -> source_not_finite
// The end resistances are checked against the pots by end_ohms_error.
std::optional<setting_fault> controls_error(const controls& c);

// Nothing when the two ends of the pot in `role`, each of its end_ohms, leave
// some track of a `pot_ohms` pot, otherwise what is wrong.
//   end_ohms_error({.end_ohms = {5000, 0}}, pot_role::treble, 10e3) -> treble_ends_not_below_pot
//   end_ohms_error({.end_ohms = {5000, 0}}, pot_role::bass, 10e3) -> nothing
std::optional<setting_fault> end_ohms_error(const controls& c, pot_role role, double pot_ohms);

// The same for both pots, the treble pot's first.
std::optional<setting_fault> end_ohms_error(const controls& c, double pot_ohms);

// ---- Analysis ----

// The audio band the curves and figures look at, and the frequency they
// refer to: normalised curves are 0 dB there, the figures' level is its gain.
inline constexpr double band_low_hz = 20, band_high_hz = 20000, reference_hz = 1000;

// Points a decade of a curve, a CSV or a netlist unless asked for others.
inline constexpr int default_per_decade = 10;

// V_out / V_source at `hz`. The controls must make sense.
std::complex<double> transfer(const part_values& v, const controls& c, double hz);

// Everything at one frequency: the transfer; z_in, the impedance the source
// sees at the input (the network with its load, the source's own resistance
// not included); z_out, the one the load sees at the output (the network
// with the source's resistance from input to common, an ideal source
// shorting it, and the load removed; a source resistance below the last bit
// of the network's impedances is that ideal source). The transfer and z_in come from one
// solution of the nodal equations, z_out from a second. Each solution is
// refined on its exact residual: good to about 1e-13 even with a pot at its
// stop, where a millionth of its track joins two nodes.
// Far below the band, the capacitors open, for R = 120 (audio tapers at mid
// rotation: R3 is 108 k above its wiper and 12 k below):
//   analyse(part_values_for_r(120, {}), {.load_ohms = 10e3}, 1e-6).z_in
//     -> 127.47 kOhm: R2 + 108 k + (12 k + R4) || (R5 + 10 k)
//   ... .z_out -> 19.09 kOhm: R5 + (R2 + 108 k) || (12 k + R4)
struct network_point {
  double hz;
  std::complex<double> h, z_in, z_out;
};
network_point analyse(const part_values& v, const controls& c, double hz);

struct response_point {
  double hz, gain_db, phase_deg;
};

response_point response_at(const part_values& v, const controls& c, double hz);

// Whether a gain is one to give: finite and at least that of the least
// normal double, 20 log10(2^-1022) = -6153.6 dB, so that the transfer's
// magnitude is a normal double. A subnormal one has lost digits, down to
// none at zero (-inf dB); past the largest double it is infinite; a NaN is
// none either.
//   is_meaningful_gain(-6000) -> true     is_meaningful_gain(-6200) -> false
bool is_meaningful_gain(double gain_db);

// The same for a point, whose phase must be a number too: what the commands
// write, and refuse as "not a number" when it is not.
//   is_meaningful(response_at(v, {.load_ohms = 2.2250738585072014e-308}, 20)) -> false (-6257 dB)
bool is_meaningful(const response_point& p);

// The response at every frequency, in order: what a caller redrawing on
// each step of a slider asks for.
std::vector<response_point> response_curve(const part_values& v, const controls& c,
                                           std::span<const double> hz);

// Frequencies from `from_hz` by steps of a 1/per_decade decade up to `to_hz`
// (included when it falls on a step): 20, 20 * 10^(1/N), ... 20000 for the band.
// std::invalid_argument for per_decade below 1, ends that are no finite
// range above zero, or more than max_sweep_points steps.
inline constexpr double max_sweep_points = 1e7;
std::vector<double> decade_sweep(int per_decade, double from_hz = band_low_hz, double to_hz = band_high_hz);

// ---- The stages ----

// The controls with the stages taken away: an ideal source and no load; the
// source alone (no load); the load alone (an ideal source). Everything else
// stays.
controls without_stages(const controls& c);

// Whether the controls have a source resistance or a load, either of which
// changes the response: {.load_farads = 1e-9} -> true, {} -> false.
bool has_stages(const controls& c);
controls with_source_alone(const controls& c);
controls with_load_alone(const controls& c);

// ---- Tolerances ----

// Each part varies independently and uniformly within +-percent of its
// value: the fixed resistors, the capacitors, each pot's track, and each
// taper's share at mid rotation: m of an audio or reverse taper, 0.5 of a
// linear one, and that of the smooth audio law for the smooth two.
struct tolerances {
  double resistor_percent = 0, capacitor_percent = 0, pot_percent = 0, mid_percent = 0;
};

struct band_point {
  double hz, low_db, high_db;  // the 5th and 95th percentile of the gain
};

// Nothing when every percentage is finite, at least 0 and below 100 (a part
// keeps a value above zero, m stays below 1), otherwise what is wrong.
std::optional<setting_fault> tolerances_error(const tolerances& t);

// Nothing when every track the pots' tolerance can draw, down to the
// shortest, pot_ohms (1 - pot_percent / 100), is longer than the two end
// resistances of its pot (as end_ohms_error asks of the pot itself);
// otherwise the first pot, the treble's before the bass's, whose shortest
// track is not. A band drawn past it would clamp such tracks unseen.
//   pot_with_short_drawn_track({.end_ohms = {0, 49000}}, {.pot_percent = 99}, 100e3) -> bass
//   pot_with_short_drawn_track({.end_ohms = {0, 49000}}, {.pot_percent = 1}, 100e3)  -> nothing
std::optional<pot_role> pot_with_short_drawn_track(const controls& c, const tolerances& t, double pot_ohms);

// The percentile of the values, which it sorts: with the sorted values
// x_0 <= ... <= x_(n-1), h = percent / 100 * (n - 1) and k = floor(h),
// x_k + (h - k)(x_(k+1) - x_k), on the line between neighbouring order
// statistics (x_(n-1) itself at 100 %). Needs at least one value; NaN
// when one of them is NaN.
//   percentile({1, 2, 3, 4, 5}, 5)  -> 1.2
//   percentile({1, 2, 3, 4, 5}, 95) -> 4.8
double percentile(std::span<double> values, double percent);

// `samples` networks drawn from `seed` (the same seed gives the same band on
// every machine), at the controls' positions. A gain that is no number, or
// not meaningful (is_meaningful_gain), makes its percentiles no number.
// Each sample takes eleven numbers x from std::mt19937_64(seed), one after
// another, each as d = (x >> 11) * 2^-52 - 1 in [-1, 1), and multiplies by
// f = 1 + d percent / 100 in this order: C1, C2, C3, C4, R2, R4, R5
// (fixed_parts' order), R1's track, R3's track, R1's m, R3's m. A linear
// taper varies as the audio taper with m = 0.5 it equals. A smooth law
// varies its base B: the smooth audio law's share at mid rotation,
// 1 / (sqrt(B) + 1), a tenth for B = 81, times f gives
// sqrt(B') = (sqrt(B) + 1) / f - 1, and smooth_reverse, its inverse, takes
// the same B'. The networks are drawn first and then analysed one frequency
// at a time, so memory holds the samples and one frequency's gains.
// `keep_going`, when given, is asked after each frequency with the samples'
// worth done, samples * frequencies done / frequencies, rounded down; false
// stops the run, which then gives nothing. The controls and tolerances must
// make sense and samples be at least 1 (std::invalid_argument otherwise).
std::optional<std::vector<band_point>> tolerance_band(const part_values& v, const controls& c,
                                                      const tolerances& t, int samples, std::uint64_t seed,
                                                      std::span<const double> hz,
                                                      const std::function<bool(int)>& keep_going = {});

}  // namespace quarvelline::network
