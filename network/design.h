// SPDX-License-Identifier: MIT
// Parts from a target response: the seven parts of the network, scaled from
// today's proportions, whose turnovers and ranges (figures.h) come out as
// asked under the stages around the network, with the pot of the series that
// loses the least level to them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

#include "figures.h"
#include "network.h"

namespace quarvelline::network {

// The four figures a design aims at, in the order of every table here.
enum class design_figure : std::uint8_t { bass_turnover, treble_turnover, bass_range, treble_range };
inline constexpr std::size_t design_figure_count = 4;

// The pots a design picks from, and the one it takes when the stages leave
// every pot the same (an ideal source and no load) and none is fixed.
inline constexpr double lowest_design_pot_ohms = 10e3, highest_design_pot_ohms = 1e6;
inline constexpr double default_design_pot_ohms = 100e3;

// How close the figures, computed as shape_of does with the stages, come to
// the targets: turnovers within 1 %, ranges within 0.1 dB.
inline constexpr double turnover_tolerance = 0.01, range_tolerance_db = 0.1;

struct design_request {
  double bass_turnover_hz = 0, treble_turnover_hz = 0;  // of the boost curves, as shape_of finds them
  // Nothing: the range today's proportions give with these pots (today_ranges).
  std::optional<double> bass_range_db{}, treble_range_db{};
  controls stages{};  // tapers, end resistances, source and load; the rotations are not used
  network::pot_series pot_series = default_pot_series;
  std::optional<double> pot_ohms{};  // R fixed instead of chosen from the series
};

// Which parts move for which figure. A lever multiplies each of its parts by
// one factor (today's proportions: every factor 1); a part in two levers
// takes both factors. The resistors R5 and the pots keep today's ratio.
//   bass turnover:   C3, C4       larger -> lower
//   treble turnover: C1, C2       larger -> lower
//   bass range:      R2, R4, C3   larger -> smaller
//   treble range:    C2           larger -> larger
struct design_lever {
  design_figure figure;
  std::array<bool, result_field_count> moves;  // by fixed_parts' order
  int direction;                               // +1: the figure grows as the parts grow, -1: it falls
};
extern const std::array<design_lever, design_figure_count> design_levers;

// The ranges today's proportions give at the request's own pot (the fixed
// one, else 100 kOhm or the pot nearest it with a track) with its tapers and
// end resistances, an ideal source and no load: for audio tapers at 10 % and
// no end resistance, 19.59 dB bass and 17.14 dB treble; ends of 600 Ohm on
// 100 kOhm leave the bass 18.6 dB, which a design then reaches.
struct design_ranges {
  double bass_db, treble_db;
};
design_ranges today_ranges(const design_request& r);

enum class design_failure : std::uint8_t {
  outside_band,  // a turnover outside its part of the band: bass 20 Hz to 1 kHz, treble 1 to 20 kHz
  too_low,       // below what the network reaches with the other three targets
  too_high,      // above it
  unreachable,   // within that, or with nothing reachable, and still no design hits every target
  no_pot,        // the end resistances leave no track on the pot (fixed, or any of the series)
};

// In Hz for a turnover, dB for a range.
struct design_interval {
  double low, high;
};

struct design_refusal {
  design_failure failure;
  design_figure figure;  // the target refused; for no_pot, bass_turnover and no meaning
  // What the figure reaches with the other three targets held, over the
  // pots the design may pick and with the stages as they are; nothing when
  // it reaches nothing or for no_pot.
  std::optional<design_interval> reachable;
  // Where a buffer makes every target reachable (an ideal source, no load,
  // or both); nothing when none would.
  std::optional<buffer_place> buffer;
};

// The four figures a design reached, as shape_of computes them (its
// turnover_hz and gain_at) with the stages.
struct design_figures {
  double bass_turnover_hz, treble_turnover_hz, bass_range_db, treble_range_db;
};

struct design_result {
  part_values parts;       // computed, unrounded; pot_ohms is R
  design_figures reached;  // within the tolerances of the targets
  double level_loss_db;    // level_loss_db(parts, stages)
};

using design_outcome = std::variant<design_result, design_refusal>;

// The parts for the targets, or why there are none. R is the pot of the
// series, 10 kOhm to 1 MOhm, with which the design hits the targets with
// the least level loss; the fixed R instead when given, and with an ideal
// source and no load (every R alike) the fixed R or 100 kOhm. The end
// resistances stay the ohms they are whatever R.
//   {150 Hz, 3 kHz, 15 dB, 15 dB}, ideal stages
//     -> R = 100 kOhm, C1 = 806.4 pF, C2 = 10.47 nF, C3 = 118.4 nF, C4 = 1.208 uF,
//        R2 = 9.798 kOhm, R4 = 979.8 Ohm, R5 = 6 kOhm
//   the same from a 38 kOhm source into 1 MOhm || 150 pF -> R = 1 MOhm, 4.94 dB lost
//   bass range 30 dB, ideal stages -> too_high, reachable 0 .. 21.2 dB
//   bass turnover 10 Hz, ideal stages -> outside_band, reachable 20 .. 603 Hz
// std::invalid_argument when a turnover or range is no finite number above
// zero, a fixed R is outside 100 Ohm .. 15 MOhm or controls_error finds the
// stages wrong.
design_outcome design(const design_request& request);

}  // namespace quarvelline::network
