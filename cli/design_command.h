// SPDX-License-Identifier: MIT
// quarvelline-calc design: the parts for a target response with their
// standard values and the figures those give, or a refused target in
// words; and the table of which parts set which figure, for the usage.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "design.h"
#include "number_text.h"
#include "response_command.h"

namespace quarvelline::cli {

// The design the call asks for; the call must have both turnovers.
network::design_request design_request_of(const invocation& call);

// One row of the usage's table of levers, from network::design_levers:
//   {"bass_turnover_hz", "C3 and C4: larger lowers it"}
struct lever_line {
  std::string figure;  // summary's name of the figure
  std::string parts;
};
std::vector<lever_line> lever_lines();

// The output: "NAME<TAB>COMPUTED<TAB>STANDARD" for R1_R3 and the seven
// parts in their shown units (six significant digits; R1_R3's standard the
// pot itself), then figure_lines for the standard values with the call's
// stages; a refused target as refusal_text says it.
//   R1_R3\t1000\t1000
//   C1\t94.9553\t100
//   ...
//   gain_1khz_db\t-27.33
refused_or<std::string> design_text(const invocation& call);

// A refusal in one line, the numbers with the separator:
//   too_high, bass range 30, reachable 0 .. 21.23 dB ->
//   "the bass range of 30 dB is too large: 0.00 to 21.23 dB can be reached with the other targets"
//   outside_band, bass turnover 10, reachable 81.67 .. 627.3 Hz, a buffer before ->
//   "the bass turnover of 10 Hz is outside 20 to 1000 Hz: 81.7 to 627.3 Hz can be reached with the
//   other targets; a buffer (a cathode or emitter follower) between the source and the network would
//   let every target be reached"
std::string refusal_text(const network::design_request& request, const network::design_refusal& refused,
                         text::decimal_separator separator);

}  // namespace quarvelline::cli
