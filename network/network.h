// SPDX-License-Identifier: MIT
// The tone network as a circuit: its net list as data, the pot laws, and the
// complex nodal analysis that gives its transfer function V_out / V_source.
#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <optional>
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

// The part values in ohms and farads.
struct part_values {
  double pot_ohms = 0;                             // R1 = R3
  std::array<double, result_field_count> fixed{};  // in the order of fixed_parts
};

// The core's values (R in kOhm, C1 in pF, C2..C4 in uF, R2, R4, R5 in kOhm)
// converted to ohms and farads.
part_values si_values(float R_kohm, const component_values& v);

// The seven values as the window shows them (C1 in pF, C2..C4 in uF, R2, R4,
// R5 in kOhm), its display texts read back; a capacitor shown as "less than"
// keeps its unrounded value. Nothing when a value cannot be shown.
std::optional<std::array<double, result_field_count>> shown_values(const component_values& v);

// The values for R as the window shows them (its display texts read back, R
// as the shortest decimal of the single), or with `exact` the unrounded
// singles; nothing when R is not accepted. A capacitor shown as "less than"
// keeps its unrounded value.
std::optional<part_values> values_for(float R_kohm, bool exact);

// The same for components already computed for R.
std::optional<part_values> values_from(float R_kohm, const component_values& v, bool exact);

// The seven fixed parts at their nearest values in the series; the pots keep
// theirs. Nothing when a part has no standard value.
std::optional<part_values> with_standard_values(const part_values& v, e_series series);

// The pot's law: the share of its resistance between the wiper and the end
// it sits at in position 0, for a rotation p in 0..1. Each law reaches 0 at
// p = 0 and 1 at p = 1.
//   linear (group А):              p                      0.5 -> 0.5
//   logarithmic (group Б):         ln(1 + 80 p) / ln 81   0.5 -> 0.845
//   inverse-logarithmic (group В): (81^p - 1) / 80        0.5 -> 0.1
// The last two are each other's inverse: at mid rotation one has a tenth of
// the track behind the wiper, the other a tenth ahead of it.
enum class pot_law : std::uint8_t { linear, logarithmic, inverse_logarithmic };
double law_share(pot_law law, double p);

// The base of the two logarithmic laws: 81 gives a tenth at mid rotation.
inline constexpr int law_base = 81;

// A law's name on the command line and its Russian group letter, which
// names it too.
struct pot_law_name {
  pot_law law;
  std::string_view option;  // "lin"
  std::string_view group;   // "А"
  std::string_view group_lowercase;
};
inline constexpr std::array<pot_law_name, 3> pot_law_names = {{
    {pot_law::linear, "lin", "А", "а"},
    {pot_law::logarithmic, "log", "Б", "б"},
    {pot_law::inverse_logarithmic, "antilog", "В", "в"},
}};

// The law's row of pot_law_names.
const pot_law_name& names_of(pot_law law);

// Neither segment of a pot goes below this share of its track, the wiper's
// contact at an end stop; it keeps every conductance finite.
inline constexpr double end_share = 1e-6;

// The shares of the pot's track between the wiper and its zero end, and
// between the wiper and its full end, each at least end_share.
struct pot_split {
  double to_zero_end, to_full_end;
};
pot_split split(pot_law law, double p);

struct controls {
  double treble = 0.5;  // rotation 0..1
  double bass = 0.5;
  pot_law law = pot_law::linear;
  double source_ohms = 0;           // 0: an ideal voltage source
  std::optional<double> load_ohms;  // nothing: the output is open
};

// Nothing when the controls make sense (positions in 0..1, resistances not
// negative, the load above zero), otherwise what is wrong.
std::optional<std::string_view> controls_error(const controls& c);

// V_out / V_source at `hz`. The controls must make sense.
std::complex<double> transfer(const part_values& v, const controls& c, double hz);

struct response_point {
  double hz, gain_db, phase_deg;
};

response_point response_at(const part_values& v, const controls& c, double hz);

// Frequencies from `from_hz` by steps of a 1/per_decade decade up to `to_hz`
// (included when it falls on a step): 20, 20 * 10^(1/N), ... 20000.
std::vector<double> decade_sweep(int per_decade, double from_hz = 20, double to_hz = 20000);

}  // namespace quarvelline::network
