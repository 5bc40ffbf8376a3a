// SPDX-License-Identifier: MIT
// quarvelline-calc's command line: its commands, one table of options with
// the commands each one applies to, one parse for every command, and the
// usage text printed from those tables.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "figures.h"
#include "network.h"
#include "number_text.h"
#include "translation.h"

namespace quarvelline::cli {

inline constexpr std::string_view program_name = "quarvelline-calc";

// `lines` answers values with the seven results; response, netlist and
// summary take one value and describe the network built for it; design
// takes targets instead and finds the parts.
enum class command : std::uint8_t { lines, response, netlist, summary, design };

// design's targets and its fixed pot; nothing for one not given.
struct design_targets {
  std::optional<double> bass_turnover_hz, treble_turnover_hz, bass_range_db, treble_range_db, pot_kohm;
};

// R and the parts of the user's own that a design file (--project) gives.
struct project_parts {
  std::string r_kohm;  // as typed in the window, "." before the fraction
  // Typed or designed parts in ohms and farads, by fixed_parts' order;
  // nothing: the standard value of the call's series.
  std::array<std::optional<double>, result_field_count> own{};
};

// What the arguments ask for.
struct invocation {
  enum class action : std::uint8_t { answer, help, version };
  action what = action::answer;
  cli::command command = command::lines;
  text::decimal_separator separator;
  // Views into the arguments, in order. The lines: none means standard input
  // is read; the other commands: exactly one, or none with --project.
  std::vector<std::string_view> values;
  // R and the parts from --project, instead of the value.
  std::optional<project_parts> project;
  // Where the fixed parts' values come from (--series, --cap-series, --exact).
  network::value_choice choice;
  network::controls controls;
  int per_decade = network::default_per_decade;
  // The values pots are sold in, for summary's advice and design's R.
  network::pot_series pot_series = network::default_pot_series;
  cli::design_targets design;
  // Where the plot goes instead of the CSV ("-": standard output).
  std::optional<std::string_view> svg_file;
  std::optional<network::tolerances> tolerances;
  int samples = 1000;
  std::uint64_t seed = 1;
};

// The reason the arguments make no sense, shown after the program name.
struct usage_error {
  std::string message;
};

// A --project file that could not be read or was refused: one line naming
// the file and the reason, exit status 1.
//   "project 'old.json': version: version 2 is newer than this program's 1"
struct refused_file {
  std::string message;
};

using parsed_arguments = std::variant<invocation, usage_error, refused_file>;

// Every argument after the program name. A first argument that is a
// command's word chooses that command. --help and --version end the parse at
// once; "--" makes every later argument a value; an argument made of "-" and
// a digit or the decimal separator is a value, any other starting with "-" an
// option. An option's argument follows it or comes after "="; options are
// applied in order once the separator is known, so later ones win.
//   {"--separator", ",", "-1,5", "2"}, U'.'  -> lines {U',', {"-1,5", "2"}}
//   {"-x"}, U'.'                             -> error "unknown option '-x'"
//   {"response", "--treble=0,9", "120"}, U','  -> response, treble 0.9, {"120"}
//   {"netlist", "--svg", "-", "120"}, U'.'   -> error "option '--svg' is for response only"
//   {"response", "--help"}, U'.'             -> help
//   {"summary", "--project", "a.json"}, U'.' -> summary with R, parts and stages of a.json
//   {"summary", "--project", "bad.json"}      -> refused_file "project 'bad.json': not JSON"
parsed_arguments parse_arguments(std::span<const std::string_view> arguments,
                                 text::decimal_separator default_separator);

// The decimal separator of the locale the environment names (LC_ALL,
// LC_NUMERIC, LANG) when it is one text::decimal_separator takes, else ".":
// the default of --separator.
text::decimal_separator locale_decimal_separator();

// What the network library finds wrong with the settings, in the user's language:
//   setting_fault_text(network::setting_fault::source_negative) -> "the source resistance is negative"
std::string setting_fault_text(network::setting_fault fault);

// The items as a sentence lists them, `last` before the last one:
//   {"a", "b", "c"}, " or " -> "a, b or c"
std::string listed(std::span<const std::string> items, std::string_view last);

// The whole usage, for --help, in the user's language; made from the
// command and option tables.
const std::string& usage_text();

// The one line that follows a usage error's message on standard error, in
// English.
inline constexpr std::string_view try_help_line = N_("Try 'quarvelline-calc --help'.");

}  // namespace quarvelline::cli
