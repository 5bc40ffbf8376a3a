// SPDX-License-Identifier: MIT
// Whether the controls make sense, and the controls with or without the
// stages around the network.
#include <array>
#include <cmath>

#include "circuit.h"
#include "network.h"

namespace quarvelline::network {

namespace {

bool is_position(double p) { return p >= 0 && p <= 1; }

// What is wrong with a resistance or capacitance that must be finite and
// not negative, as the fault of either; nothing when it is right.
struct quantity_faults {
  setting_fault negative, not_finite;
};

std::optional<setting_fault> quantity_error(double x, const quantity_faults& faults) {
  if (!std::isfinite(x)) return faults.not_finite;
  // By its sign, not its value: -0, or a value written with a minus sign
  // that rounded to it, was meant negative.
  if (std::signbit(x)) return faults.negative;
  return std::nullopt;
}

}  // namespace

std::optional<setting_fault> controls_error(const controls& c) {
  if (!is_position(c.treble)) return setting_fault::treble_position;
  if (!is_position(c.bass)) return setting_fault::bass_position;
  constexpr std::array<setting_fault, pots.size()> mid_faults = {setting_fault::treble_mid,
                                                                 setting_fault::bass_mid};
  for (std::size_t i = 0; i < pots.size(); ++i) {
    const taper& t = c.tapers[i];
    if (detail::has_mid(t.kind) && !(t.mid >= lowest_mid && t.mid <= highest_mid)) return mid_faults[i];
  }
  constexpr std::array<quantity_faults, pots.size()> end_faults = {{
      {setting_fault::treble_end_negative, setting_fault::treble_end_not_finite},
      {setting_fault::bass_end_negative, setting_fault::bass_end_not_finite},
  }};
  for (std::size_t i = 0; i < pots.size(); ++i)
    if (const auto error = quantity_error(c.end_ohms[i], end_faults[i])) return error;
  if (const auto error =
          quantity_error(c.source_ohms, {setting_fault::source_negative, setting_fault::source_not_finite}))
    return error;
  if (c.load_ohms) {
    if (!std::isfinite(*c.load_ohms)) return setting_fault::load_not_finite;
    if (!(*c.load_ohms > 0)) return setting_fault::load_not_above_zero;
  }
  return quantity_error(
      c.load_farads, {setting_fault::load_capacitance_negative, setting_fault::load_capacitance_not_finite});
}

std::optional<setting_fault> end_ohms_error(const controls& c, pot_role role, double pot_ohms) {
  constexpr std::array<setting_fault, pots.size()> faults = {setting_fault::treble_ends_not_below_pot,
                                                             setting_fault::bass_ends_not_below_pot};
  const auto i = static_cast<std::size_t>(role);
  if (!(2 * c.end_ohms[i] < pot_ohms)) return faults[i];
  return std::nullopt;
}

std::optional<setting_fault> end_ohms_error(const controls& c, double pot_ohms) {
  for (const pot_role role : {pot_role::treble, pot_role::bass})
    if (const std::optional<setting_fault> error = end_ohms_error(c, role, pot_ohms)) return error;
  return std::nullopt;
}

// ---- The stages ----

controls with_source_alone(const controls& c) {
  controls out = c;
  out.load_ohms.reset();
  out.load_farads = 0;
  return out;
}

controls with_load_alone(const controls& c) {
  controls out = c;
  out.source_ohms = 0;
  return out;
}

bool has_stages(const controls& c) { return c.source_ohms != 0 || c.load_ohms || c.load_farads != 0; }

controls without_stages(const controls& c) { return with_load_alone(with_source_alone(c)); }

}  // namespace quarvelline::network
