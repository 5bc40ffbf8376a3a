// SPDX-License-Identifier: MIT
// quarvelline-calc response, netlist and summary: the network built for R
// as a frequency response (CSV or SVG), a SPICE netlist, or its figures.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "arguments.h"
#include "figures.h"
#include "network.h"
#include "number_text.h"

namespace quarvelline::cli {

// What the calculation says about a value it does not take (one line).
struct refusal {
  std::string message;
};

template <typename Output>
using refused_or = std::variant<Output, refusal>;

// The parts for the call's value as its choice says; refused with the
// window's message for an R the calculation refuses, or when the end
// resistance does not fit the pot.
refused_or<network::part_values> part_values_of_call(const invocation& call);

// A header line, then frequency (Hz), gain (dB) and phase (degrees) per
// point from 20 Hz to 20 kHz, and with tolerances the band's low_db and
// high_db; the fields parted as text::csv_delimiter says.
//   frequency_hz;gain_db;phase_deg
//   20;-1,5623;-17,971
refused_or<std::string> response_csv(const invocation& call);

// Both curve families as one SVG picture.
refused_or<std::string> response_svg(const invocation& call);

// The SPICE netlist, its sweep with the call's points a decade.
refused_or<std::string> netlist_text(const invocation& call);

// Each of the three is refused, never written, when a point of the response
// (or of its band) is not meaningful, network::is_meaningful: "the response
// at 20 Hz is not a number".

// What each figure of network::figure_rows means, for the usage; in the
// table's order.
struct figure_help {
  network::figure figure;
  std::string_view help;
};
extern const std::array<figure_help, network::figure_count> figure_helps;

// The rows summary adds after the figures: the pots that suit the stages.
struct pot_row {
  std::string_view name;
  std::optional<double> (*value)(const network::pot_advice&);
  std::string_view help;
};
extern const std::array<pot_row, 3> pot_rows;

// The figures as summary prints them, "NAME<TAB>VALUE" a line in the
// table's order: dB and rotations with 2 decimals, Hz with 1, ohms whole,
// nothing after the tab for a turnover that never happens; refused when a
// figure is not a finite number.
//   gain_1khz_db\t-21,73\nbass_boost_db\t18,98\n...
refused_or<std::string> figure_lines(const network::summary_figures& figures,
                                     text::decimal_separator separator);

// The pot rows: pot_lowest_kohm\t47\npot_highest_kohm\t220\npot_best_kohm\t100\n
std::string pot_lines(const network::pot_advice& advice, text::decimal_separator separator);

struct summary_output {
  std::string lines;                   // "gain_1khz_db\t-20.83\n..."
  std::optional<std::string> warning;  // stages that bend the curves, for standard error
};

// Refused too when a figure is not a finite number.
refused_or<summary_output> summary_text(const invocation& call);

// The warning for a source or load that bends the curves by more than 1 dB:
// which of them, by how much, and the pots of the series that would not, or
// where a buffer would help when none would.
//   shape 3.72, source 10 kOhm, suitable 680..15000 kOhm, best 15000 ->
//   "warning: the source resistance bends the curves by up to 3.72 dB; E6 pots of 680 to 15000 kOhm
//   keep it within 1 dB, 15000 kOhm the best"
std::optional<std::string> shape_warning(const network::summary_figures& figures, const network::controls& c,
                                         const network::pot_advice& advice, network::pot_series series,
                                         text::decimal_separator separator);

// Where a buffer goes, by network::buffer_place, as a warning or refusal
// says it: "between the source and the network", ...
extern const std::array<std::string_view, 3> buffer_places;

// The warning for the parts taken as shown whose numbers lie more than 2 %
// from their computed values (network::shown_departures), naming each with
// its number, computed value and departure; nothing when there are none.
//   R = 0.1496 -> "warning: taken as shown, R4 = 0.001 kOhm (computed 0.001496, 33.2 % off); --exact takes
//   the computed values, --series standard ones"
std::optional<std::string> shown_values_warning(const invocation& call);

// The whole command the call names but the lines: the output on `out` (or
// the SVG file), 0, after its warnings on `err`; a refusal or a write error
// on `err`, 1.
int run_network_command(const invocation& call, std::FILE* out, std::FILE* err);

}  // namespace quarvelline::cli
