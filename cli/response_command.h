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

// The figures of network::summarise in the order and with the names of
// summary_rows.
enum class figure_unit : std::uint8_t { db, hz, ohms };

struct summary_row {
  std::string_view name;
  figure_unit unit;
  std::optional<double> (*value)(const network::summary_figures&);
  std::string_view help;  // for the usage
};

extern const std::array<summary_row, 11> summary_rows;

struct summary_output {
  std::string lines;                   // "gain_1khz_db\t-20.83\n..."
  std::optional<std::string> warning;  // a stage that bends the curves, for standard error
};

// Refused too when a figure is not a finite number.
refused_or<summary_output> summary_text(const invocation& call);

// The warning for a source or load that changes the gain by more than 1 dB,
// naming the one or both responsible, the numbers with the separator.
//   stage_error 2.4, source 0, load 2.4 -> "warning: the load bends the curves by up to 2.4 dB; a smaller R
//   bends them less"
std::optional<std::string> stage_warning(const network::summary_figures& figures,
                                         text::decimal_separator separator);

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
