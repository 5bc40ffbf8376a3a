// SPDX-License-Identifier: MIT
// The part values a network is built from: the core's results, their shown
// numbers or the standard values of a series.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "network.h"

namespace quarvelline::network {

namespace {

// The shortest decimal that reads back as the single: the R the user typed.
double typed_value(float x) {
  // Widening the single directly would keep its binary error: 4.7f becomes 4.69999980926..., while
  // its shortest text "4.7" reads back as the double 4.7. If either conversion fails, or the text
  // is not read to its end, the plain widened value is returned instead.
  std::array<char, 32> text{};
  const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), x);
  if (ec != std::errc{}) return static_cast<double>(x);
  double typed = 0;
  const auto read = std::from_chars(text.data(), end, typed);
  if (read.ec != std::errc{} || read.ptr != end) return static_cast<double>(x);
  return typed;
}

// True only when some kind of part has no series to take its value from. When a series covers
// every kind, the shown numbers are never asked for, so a failure to produce them cannot reject
// the choice.
bool needs_shown_numbers(const value_choice& choice) {
  if (choice.origin != value_origin::shown) return false;
  return std::ranges::any_of(fixed_parts, [&](const fixed_part& p) { return !choice.series_for(p.kind); });
}

// The shown number of a field in its unit; the single under "less than".
double shown_value(const shown_number& shown, float single) {
  return shown.less_than ? static_cast<double>(single) : shown.value();
}

}  // namespace

// Relies on fixed, all_result_fields and shown_unit_exponents sharing one index order; fixed_parts
// is indexed the same way below.
part_values si_values(const component_values& v) {
  part_values out;
  out.pot_ohms = static_cast<double>(v.R) * 1e3;
  for (std::size_t i = 0; i < result_field_count; ++i) out.fixed[i] = to_si(i, v[all_result_fields[i]]);
  return out;
}

// 1 / 10^12 rounds once, to the double 1e-12.
double unit_scale(std::size_t field) { return standard_value{1, shown_unit_exponents[field]}.value(); }

double to_si(std::size_t field, float value) { return static_cast<double>(value) * unit_scale(field); }

std::optional<part_values> part_values_for_r(float R_kohm, const value_choice& choice) {
  if (!is_accepted_r(R_kohm)) return std::nullopt;
  const tone_block_result computed = compute_components(R_kohm);
  const auto* v = std::get_if<component_values>(&computed);
  if (v == nullptr) return std::nullopt;
  return part_values_from_components(*v, choice);
}

std::optional<part_values> part_values_from_components(const component_values& v,
                                                       const value_choice& choice) {
  const part_values singles = si_values(v);
  // Starting from the computed values means that a part with neither a series nor a shown number
  // keeps its computed one.
  part_values out = singles;
  const bool from_shown = choice.origin == value_origin::shown;
  // The pot follows the typed R and is never moved to a series: 4.7 kilohms gives 4700 ohms, free
  // of the single's error.
  if (from_shown) out.pot_ohms = typed_value(v.R) * 1e3;
  std::optional<shown_numbers> shown;
  if (needs_shown_numbers(choice)) {
    shown = shown_results(v);
    if (!shown) return std::nullopt;
  }
  for (std::size_t i = 0; i < result_field_count; ++i) {
    if (const std::optional<e_series> series = choice.series_for(fixed_parts[i].kind)) {
      // The nearest member is sought from the computed value, even when the origin is shown, so
      // display rounding cannot carry a part across the boundary between two members.
      const std::optional<standard_value> standard = nearest_standard(singles.fixed[i], *series);
      if (!standard) return std::nullopt;
      out.fixed[i] = standard->value();
    } else if (from_shown) {
      // shown holds a value here: this branch needs the shown origin and a kind without a series,
      // which is exactly when needs_shown_numbers is true.
      out.fixed[i] = shown_value((*shown)[i], v[all_result_fields[i]]) * unit_scale(i);
    }
  }
  return out;
}

std::vector<shown_departure> shown_departures(const component_values& v, const value_choice& choice) {
  std::vector<shown_departure> far;
  if (!needs_shown_numbers(choice)) return far;
  const std::optional<shown_numbers> shown = shown_results(v);
  if (!shown) return far;
  for (std::size_t i = 0; i < result_field_count; ++i) {
    if (choice.series_for(fixed_parts[i].kind) || (*shown)[i].less_than) continue;
    const auto computed = static_cast<double>(v[all_result_fields[i]]);
    // The departure is relative to the computed value: 0.012 shown for 0.0125 computed gives 0.04.
    // A share equal to the limit is not listed.
    const double share = std::abs((*shown)[i].value() - computed) / computed;
    if (share > shown_departure_limit) far.push_back({i, share});
  }
  return far;
}

}  // namespace quarvelline::network
