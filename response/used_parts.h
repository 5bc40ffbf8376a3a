// SPDX-License-Identifier: MIT
// The seven fixed parts the user builds with: each the standard value (the
// window's series), one the user typed, or one the design step gave; and
// what becomes of them when R changes. Standard library only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "design_file.h"
#include "network.h"

namespace quarvelline::response {

// Standard, typed or designed: the design file's word for it.
using project::part_origin;

struct used_part {
  part_origin origin = part_origin::standard;
  double value = 0;  // ohms or farads; none for a standard part, whose value the series gives
  friend bool operator==(const used_part&, const used_part&) = default;
};

// By the order of network::fixed_parts; all standard at first.
using used_parts = std::array<used_part, result_field_count>;

// Past this factor either way from its new computed value, a typed or
// designed part no longer belongs to the network and goes back to standard.
inline constexpr double kept_factor = 2;
// A typed part further than this share from its computed value is flagged.
inline constexpr double flagged_share = 0.2;

// After R changes: each typed or designed part stays while within
// kept_factor of its new computed value (exactly twice or half still
// stays), the others go back to standard; the names of those, in the
// order of network::fixed_parts.
//   C4 typed 22 nF, computed now 220 nF -> C4 standard, returns {"C4"}
//   C4 typed 22 nF, computed now 44 nF  -> kept, returns {}
std::vector<std::string_view> keep_near(used_parts& parts, const network::part_values& computed);

// The status line for the parts keep_near returned; empty for none:
//   {"C4", "R2"} -> "Свои значения C4, R2 заменены стандартными: они отличаются от расчётных больше чем
//   вдвое."
//   {"C4"} -> "Своё значение C4 заменено стандартным: оно отличается от расчётного больше чем вдвое."
std::string replaced_sentence(std::span<const std::string_view> names);

// Whether the table marks the part: typed, and more than flagged_share away
// from its computed value (in ohms or farads).
//   typed 27 nF, computed 22 nF -> true (23 %)     typed 22 nF, computed 20 nF -> false (10 %)
//   designed 30 nF, computed 22 nF -> false
bool flagged(const used_part& part, double computed);

// Every part back to standard: "Сбросить свои значения".
void reset(used_parts& parts);

// The values the network is built from: the standard ones with the typed
// and designed ones in their place. R stays the standard values'.
network::part_values used_values(const used_parts& parts, const network::part_values& standard);

// The designed parts of a design, R aside: every fixed part designed.
used_parts designed_parts(const network::part_values& designed);

// Whether `value` (ohms or farads) can be the fixed part `index`: finite
// and within network.h's ranges for its kind. For values read from a
// file, before any reaches the network or an export.
//   fits_part(0, 22e-9) -> true (C1)   fits_part(4, 1e311) -> false   fits_part(0, 1e-320) -> false
bool fits_part(std::size_t index, double value);

// The names of the parts not standard, in the order of network::fixed_parts.
std::vector<std::string_view> own_part_names(const used_parts& parts);
// Those of one origin, for the plot's subtitle: typed -> {"C2"}, designed -> {"R5"}.
std::vector<std::string_view> part_names(const used_parts& parts, part_origin origin);

}  // namespace quarvelline::response
