// SPDX-License-Identifier: MIT
// The design file: R as typed, every part as used with where it came from,
// the pots, the stages, the view, the band and the design targets, as a
// versioned JSON document a person can read (docs/project-format.md).
// Reading checks every value as the window and the network would, and never
// throws: a file is taken whole or refused with its reason.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "figures.h"
#include "network.h"
#include "tone_block.h"

namespace quarvelline::project {

inline constexpr std::string_view format_name = "quarvelline-project";
inline constexpr int format_version = 1;
// A design file is a few kilobytes; anything past this is not one.
inline constexpr std::size_t largest_file_bytes = std::size_t{1} << 20;
// Objects and arrays nested deeper than this are no design file either.
inline constexpr int deepest_nesting = 16;

// Where a fixed part's value comes from.
enum class part_origin : std::uint8_t {
  standard,  // the member of its series nearest the value computed for R
  typed,     // the user's own value
  designed,  // a value a design from targets chose
};

// "standard", "typed", "designed".
std::string_view origin_name(part_origin o);

struct part_entry {
  part_origin origin = part_origin::standard;
  double value = 0;  // ohms or farads; a standard part's is recomputed from R and the series
};

// The window's scale of the pots: 0 to 10, a rotation of 0 to 1.
inline constexpr double position_top = 10;

struct pot_entry {
  double position = 5;  // 0..10, the window's scale
  network::taper taper = network::default_taper;
  double end_ohms = 0;  // left at each end of the track
};

struct stage_entry {
  double source_ohms = 0;
  std::optional<double> load_ohms{};  // nothing: no resistive load
  double load_farads = 0;
};

enum class gain_axis : std::uint8_t { fixed, automatic };

struct view_entry {
  bool wide_range = false;  // 10 Hz .. 100 kHz instead of 20 Hz .. 20 kHz
  bool phase = false;
  bool normalise = false;
  bool exact = false;  // the overlay with the unrounded parts
  project::gain_axis gain_axis = gain_axis::fixed;
};

struct band_entry {
  bool shown = false;
  network::tolerances tolerances{5, 10, 20, 20};  // percent
  int samples = 400;
};
inline constexpr int fewest_band_samples = 1, most_band_samples = 100000;

struct target_entry {
  double bass_turnover_hz = 150, treble_turnover_hz = 3000;
  // Nothing: the range the network's own proportions give.
  std::optional<double> bass_range_db = 15, treble_range_db = 15;
  network::pot_series pot_series = network::default_pot_series;
};

// The whole design, its defaults the window's.
struct design_file {
  std::string r_kohm = "120";  // as typed, "." before the fraction
  network::e_series resistor_series = network::e_series::e24;
  network::e_series capacitor_series = network::e_series::e12;
  std::array<part_entry, result_field_count> parts{};  // in the order of network::fixed_parts
  std::array<pot_entry, network::pots.size()> pots{};  // by network::pot_role
  stage_entry stages{};
  view_entry view{};
  band_entry band{};
  target_entry targets{};
};

// The values of the parts as used: the standard ones the members of the
// choice's series nearest the values computed for R (text, "." before the
// fraction, as the window takes it), the others from `own` (ohms, farads).
// Nothing when the calculation refuses R.
//   parts_as_used("120", {.resistor_series = e24, .capacitor_series = e12}, {})
//     -> R 120 kOhm, C1 820 pF, ..., R5 = 10 kOhm
//   the same with own[0] = 1e-9 -> C1 = 1 nF, the rest as before
std::optional<network::part_values> parts_as_used(
    std::string_view r_kohm, const network::value_choice& choice,
    const std::array<std::optional<double>, result_field_count>& own);

// The same for the design file: its R, series and parts.
std::optional<network::part_values> parts_as_used(const design_file& f);

// The parts that are not standard, by fixed_parts' order: what parts_as_used takes as `own`.
std::array<std::optional<double>, result_field_count> own_parts(const design_file& f);

// The network's controls the file describes: positions 0..1, tapers, end
// resistances, source and load.
network::controls controls_of(const design_file& f);

// The file's text: every key in the documented order, two spaces an indent,
// a line end after the last brace. The standard parts carry the values they
// have for R (0 when R is refused, which read_project then refuses too).
std::string write_project(const design_file& f);

enum class refusal_code : std::uint8_t {
  cannot_read,    // the file could not be opened or read (error_number says why)
  not_a_file,     // a folder, FIFO, device ...
  too_large,      // over largest_file_bytes
  damaged,        // not JSON, or nested deeper than deepest_nesting
  not_a_project,  // JSON, but no "format": "quarvelline-project" object with a version
  newer_version,  // a version this program does not know yet
  wrong_value,    // a key with a value the design cannot have
};

// What exactly is wrong, for each surface to word; `value`, `low`, `high`
// and `unit` say what each kind names.
enum class refusal_detail : std::uint8_t {
  none,
  unreadable,          // cannot be opened or read; error_number says why
  not_a_regular_file,  // a folder, FIFO, device ...
  larger_than_limit,   // over largest_file_bytes
  too_large_to_read,   // the memory ran out
  not_json,
  nested_too_deep,    // deeper than `high` levels
  not_a_design,       // JSON the reader could not take for another reason
  not_a_json_object,  // the document itself
  wrong_format,       // "format" is not `value`
  newer_version,      // version `value` is newer than `high`, this program's
  below,              // `value` is below `low`
  not_an_object,
  not_a_number,
  not_a_finite_number,
  not_a_whole_number,
  not_true_or_false,
  not_a_name_in_quotes,
  not_a_number_in_quotes,
  unknown_name,    // `value`, one of the key's names it is not
  unknown_series,  // `value`
  unknown_taper,   // `value`
  wrong_unit,      // `value` is not `unit`, the key's
  missing,
  outside,           // `value` is outside `low` to `high` (`unit` when it has one)
  outside_to_below,  // `value` is outside `low` to below `high`
  negative,          // `value`
  not_above,         // `value` is not above `low`
  not_between,       // `value` is not above `low` and below `high`
  r_not_a_number,    // R is no number with "." before the fraction
  r_negative,
  r_zero,
  r_below_least,        // R below `low` kOhm
  r_above_most,         // R above `high` kOhm
  r_not_computed,       // the calculation fails for R
  ends_leave_no_track,  // twice `value` is not below the pot's `high` ohms
};

// Why a file was refused: the code, the key concerned ("pots.treble.position",
// empty when none), what is wrong with it and the values that says; numbers
// are written as the file writes them ("." before the fraction).
//   {wrong_value, "pots.treble.position", outside, "11", "0", "10"}
//   {newer_version, "version", newer_version, "2", "", "1"}
struct refusal {
  refusal_code code;
  std::string key;
  refusal_detail detail = refusal_detail::none;
  std::string value{}, low{}, high{}, unit{};
  int error_number = 0;
};

using read_result = std::variant<design_file, refusal>;

// The design in the text. A key left out keeps its default; a key this
// version does not know is passed over. Never throws.
//   write_project(f) -> f again
//   "{"                                    -> damaged
//   "{\"format\": \"x\", \"version\": 1}"  -> not_a_project
//   "...\"version\": 2..."                 -> newer_version
//   "...\"pots\": {\"treble\": {\"position\": 11}}..." -> wrong_value, "pots.treble.position"
read_result read_project(std::string_view bytes);

// The file read with read_bounded_file's checks, then read_project.
read_result read_project_file(const std::filesystem::path& path);

}  // namespace quarvelline::project
