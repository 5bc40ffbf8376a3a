// SPDX-License-Identifier: MIT
// The network's key figures, each a property of the continuous response
// (never of a printing grid), one table of their names and units for every
// surface, and the pot values that suit the stages around the network.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "network.h"

namespace quarvelline::network {

// The gain in dB at `hz` with the treble pot at rotation t and the bass pot
// at b, the controls' tapers, end resistances and stages applying:
// G(f; t, b). The controls must make sense.
double gain_at(const part_values& v, const controls& c, double treble, double bass, double hz);

// How boost, cut and the turnovers come out; the cheap part of the figures
// that a design steers by.
//   boosts and cuts against the centre setting at the same frequency:
//     bass_boost_db = G(20; 0.5, 1) - G(20; 0.5, 0.5), bass_cut_db with b = 0;
//     treble_* likewise at 20 kHz with the bass at 0.5;
//   ranges, the "+-N dB" a designer quotes: (boost - cut) / 2;
//   turnovers of the stop curves, each against its own gain at 1 kHz (so a
//   taper, which does not change a curve at a stop, cannot move them), found
//   on the continuous response to 0.1 %, nothing when never:
//     bass_turnover_hz: the highest f in 20..1000 Hz where
//       G(f; 0.5, 1) - G(1000; 0.5, 1) >= 3 dB;
//     bass_cut_turnover_hz: the highest where G(f; 0.5, 0) - G(1000; 0.5, 0) <= -3 dB;
//     treble_turnover_hz: the lowest f in 1..20 kHz where
//       G(f; 1, 0.5) - G(1000; 1, 0.5) >= 3 dB;
//     treble_cut_turnover_hz: the lowest where G(f; 0, 0.5) - G(1000; 0, 0.5) <= -3 dB.
// For R = 120 with today's proportions, an ideal source and no load, about
// +19/-20 dB each way with the bass turning over near 550 Hz.
struct shape_figures {
  double gain_1khz_db;  // G(1000; 0.5, 0.5)
  double bass_boost_db, bass_cut_db, treble_boost_db, treble_cut_db;
  double bass_range_db, treble_range_db;
  std::optional<double> bass_turnover_hz, bass_cut_turnover_hz, treble_turnover_hz, treble_cut_turnover_hz;
};
shape_figures shape_of(const part_values& v, const controls& c);

// The turnover of one stop curve alone (what shape_of gives), for a caller
// that steers one of them.
enum class stop_curve : std::uint8_t { bass_boost, bass_cut, treble_boost, treble_cut };
std::optional<double> turnover_hz(const part_values& v, const controls& c, stop_curve which);

// What the stages do: with dG(f; t, b) = G with the controls' source and
// load - G with an ideal source and no load,
//   level_loss_db = -dG(1000; 0.5, 0.5), a loss the next stage's gain restores;
//   shape_error_db = the largest |dG(f; t, b) - dG(1000; 0.5, 0.5)| over
//   every rotation of both pots and the band, what bends the curves; found
//   to within 0.5 % or 0.01 dB.
double level_loss_db(const part_values& v, const controls& c);
double shape_error_db(const part_values& v, const controls& c);

// A shape error above this bends the curves audibly: worth a warning.
inline constexpr double shape_error_limit_db = 1;

// Everything summary prints. The worst cases run over every rotation of
// both pots and the band (a coarse grid, then refinement around the worst
// cells), within 0.5 % of the true extreme. A value that is no number makes
// its figure no number, never passed over.
struct summary_figures {
  shape_figures shape;
  double flat_treble, flat_bass;  // the rotations (to 0.01) of the flattest response
  double flat_ripple_db;          // its max - min over the band
  double mid_ripple_db;           // max - min of G(f; 0.5, 0.5) over the band
  double zin_min_ohms;            // the least |Z_in|
  double zout_max_ohms;           // the largest |Z_out|
  double level_loss_db, shape_error_db;
};
summary_figures summarise(const part_values& v, const controls& c);

// ---- One table of the figures ----

enum class figure_unit : std::uint8_t { db, hz, ohms, rotation };

// The figures in the order every surface shows them; a surface words them
// in its own table, row by row.
enum class figure : std::uint8_t {
  gain_1khz,
  bass_boost,
  bass_cut,
  treble_boost,
  treble_cut,
  bass_range,
  treble_range,
  bass_turnover,
  bass_cut_turnover,
  treble_turnover,
  treble_cut_turnover,
  flat_treble,
  flat_bass,
  flat_ripple,
  mid_ripple,
  zin_min,
  zout_max,
  level_loss,
  shape_error,
};
inline constexpr std::size_t figure_count = 19;

struct figure_row {
  network::figure figure;
  std::string_view key;  // "bass_boost_db": summary's name of the figure
  figure_unit unit;
  // Nothing for a turnover that never happens.
  std::optional<double> (*value)(const summary_figures&);
};
extern const std::array<figure_row, figure_count> figure_rows;

// ---- Pots on sale ----

// The values pots are sold in: E3 (1, 2.2, 4.7 a decade), E6, and 1-2-5
// (1, 2, 2.5, 5 a decade: 25 kOhm, 250 kOhm).
enum class pot_series : std::uint8_t { e3, e6, one_two_five };
inline constexpr pot_series default_pot_series = pot_series::e6;

// "E3", "E6", "1-2-5" (also in lower case) and back.
std::optional<pot_series> parse_pot_series(std::string_view name);
std::string_view pot_series_name(pot_series s);

// The series' values in kOhm within the accepted R, ascending:
//   pot_values_kohm(e3) -> 0.1, 0.22, 0.47, 1, ... 4700, 10000
std::vector<double> pot_values_kohm(pot_series s);

// The parts scaled to a pot of `pot_ohms`: resistors in proportion,
// capacitors inversely, so that with an ideal source and no load the
// response stays as it is.
part_values scaled_to_pot(const part_values& v, double pot_ohms);

// Where a buffer (a cathode or emitter follower) would make some pot value
// suit when none does.
enum class buffer_place : std::uint8_t { before, after, both };

// The pot values of the series with which the parts (scaled to each, the
// end resistances in proportion) keep shape_error_db within the limit under
// the controls' stages, and the one with the least; when none does, where
// a buffer helps: before the network when some value suits with an ideal
// source, after it when some does with no load, both otherwise.
struct pot_advice {
  std::vector<double> suitable_kohm;  // ascending
  std::optional<double> best_kohm;
  std::optional<buffer_place> buffer;  // only when nothing suits
};
pot_advice advise_pot(const part_values& v, const controls& c, pot_series s);

}  // namespace quarvelline::network
