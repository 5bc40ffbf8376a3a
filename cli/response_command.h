// SPDX-License-Identifier: MIT
// quarvelline-calc response R and netlist R: the network's frequency
// response as CSV, or its SPICE netlist, for the values the window shows for R.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "calc_command.h"
#include "network.h"

namespace quarvelline::cli {

inline constexpr std::string_view response_command = "response";
inline constexpr std::string_view netlist_command = "netlist";

struct response_request {
  std::string_view value;  // R in kOhm, with `separator`
  char32_t separator = U'.';
  network::controls controls;
  int per_decade = 10;
  bool exact = false;                       // the unrounded singles instead of the shown values
  std::optional<network::e_series> series;  // the fixed parts at their standard values
  // Where the plot goes instead of the CSV ("-": standard output).
  std::optional<std::string_view> svg_file;
};

using parsed_response = std::variant<response_request, usage_error>;

// The arguments after "response". Numbers take "." or the separator.
//   {"--treble", "1", "--law", "Б", "120"} -> treble 1, logarithmic, R "120"
//   {"--treble", "2", "120"}              -> error "the treble position is not in 0..1"
parsed_response parse_response_arguments(std::span<const std::string_view> arguments,
                                         char32_t default_separator);

// A header line, then frequency (Hz), gain (dB) and phase (degrees) per
// point from 20 Hz to 20 kHz; or the error for an R the calculation refuses.
std::variant<std::string, usage_error> response_csv(const response_request& request);

// Both curve families as one SVG picture; or the error for an R the
// calculation refuses.
std::variant<std::string, usage_error> response_svg(const response_request& request);

// The SPICE netlist for the request, its sweep with the request's points a
// decade; or the error for an R the calculation refuses.
std::variant<std::string, usage_error> netlist_text(const response_request& request);

// The whole response or netlist command: 0, 1 on a write error (a file that
// cannot be written keeps what it held), 2 on a usage error.
int run_network_command(std::string_view command, std::span<const std::string_view> arguments,
                        char32_t default_separator, std::FILE* out, std::FILE* err);

}  // namespace quarvelline::cli
