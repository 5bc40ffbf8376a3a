// SPDX-License-Identifier: MIT
#include "used_parts.h"

#include <cmath>

namespace quarvelline::response {

// Goes through the parts by index, which must mean the same part in `parts`, `computed` and
// network::fixed_parts. Resets the distant ones in place and returns their names in table order,
// ready for replaced_sentence.
std::vector<std::string_view> keep_near(used_parts& parts, const network::part_values& computed) {
  std::vector<std::string_view> replaced;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    used_part& part = parts[i];
    if (part.origin == part_origin::standard) continue;
    const double ratio = part.value / computed.fixed[i];
    // A ratio that is no number (nothing computed) keeps nothing either.
    if (ratio >= 1 / kept_factor && ratio <= kept_factor) continue;
    part = {};
    replaced.push_back(network::fixed_parts[i].name);
  }
  return replaced;
}

// No names give an empty text. The "twice" in the wording is fixed text and does not follow
// kept_factor.
std::string replaced_sentence(std::span<const std::string_view> names) {
  if (names.empty()) return {};
  std::string list;
  for (const std::string_view name : names) list += (list.empty() ? "" : ", ") + std::string(name);
  if (names.size() == 1)
    return "Своё значение " + list + " заменено стандартным: оно отличается от расчётного больше чем вдвое.";
  return "Свои значения " + list + " заменены стандартными: они отличаются от расчётных больше чем вдвое.";
}

// The allowed deviation is a share of the computed value, and exactly that share is not yet
// flagged. Designed parts are not flagged, however far off.
bool flagged(const used_part& part, double computed) {
  return part.origin == part_origin::typed && std::abs(part.value - computed) > flagged_share * computed;
}

void reset(used_parts& parts) { parts.fill({}); }

network::part_values used_values(const used_parts& parts, const network::part_values& standard) {
  // Starting from a copy keeps the standard value wherever a part has none of its own.
  network::part_values v = standard;
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (parts[i].origin != part_origin::standard) v.fixed[i] = parts[i].value;
  return v;
}

used_parts designed_parts(const network::part_values& designed) {
  used_parts parts;
  for (std::size_t i = 0; i < parts.size(); ++i) parts[i] = {part_origin::designed, designed.fixed[i]};
  return parts;
}

bool fits_part(std::size_t index, double value) {
  if (network::fixed_parts.at(index).kind == network::part_kind::capacitor)
    return value >= network::least_capacitor_farads && value <= network::most_capacitor_farads;
  return value >= network::least_resistor_ohms && value <= network::most_resistor_ohms;
}

std::vector<std::string_view> part_names(const used_parts& parts, part_origin origin) {
  std::vector<std::string_view> names;
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (parts[i].origin == origin) names.push_back(network::fixed_parts[i].name);
  return names;
}

// Unlike part_names, this takes typed and designed parts together, in table order.
std::vector<std::string_view> own_part_names(const used_parts& parts) {
  std::vector<std::string_view> names;
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (parts[i].origin != part_origin::standard) names.push_back(network::fixed_parts[i].name);
  return names;
}

}  // namespace quarvelline::response
