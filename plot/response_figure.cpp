// SPDX-License-Identifier: MIT
#include "response_figure.h"

#include <string>
#include <utility>

namespace quarvelline::plot {

namespace {

using text::capacitance_text;
using text::decimal_text;
using text::resistance_text;
using text::scaled_decimal_text;

// One panel's recipe: which control runs through swept_positions and which stays put. The pointers
// to members let sweep() treat bass and treble with the same code.
struct swept_control {
  double network::controls::*swept;
  double network::controls::*held;
  std::string_view panel_title;  // then the held control's position
  std::string_view legend_title;
};

// The order here is the order of the panels: response_figure() puts entry i into panels[i], so the
// bass sweep comes out on top.
constexpr std::array<swept_control, 2> swept_controls = {{
    {&network::controls::bass, &network::controls::treble,
     "Регулятор низких частот R3; регулятор высоких частот в положении ", "Положение R3:"},
    {&network::controls::treble, &network::controls::bass,
     "Регулятор высоких частот R1; регулятор низких частот в положении ", "Положение R1:"},
}};

// A mid left over in a taper whose kind has none is ignored, so two such tapers still count as
// alike. Where mid counts, the comparison is exact.
bool same_taper(const network::taper& a, const network::taper& b) {
  return a.kind == b.kind && (!network::names_of(a.kind).has_mid || a.mid == b.mid);
}

// "обратнологарифмический 10 % (группа В, маркировка A)": the adjective as
// given, the share at mid rotation where the taper has one, the markings.
std::string taper_text(const network::taper& t, std::string_view adjective,
                       text::decimal_separator separator) {
  // The kind alone decides whether mid is shown; a mid of 0.1 is moved two decimal places and
  // reads "10 %".
  const network::taper_name& names = network::names_of(t.kind);
  std::string text(adjective);
  if (names.has_mid) text += " " + scaled_decimal_text(t.mid, 2, separator) + " %";
  text += " (группа " + std::string(names.group);
  if (!names.asian.empty()) text += ", маркировка " + std::string(names.asian);
  return text + ")";
}

// The role's numeric value is the index into network::pots, so the enum and that table must keep
// the same order.
std::string_view pot_name(network::pot_role role) {
  return network::pots[static_cast<std::size_t>(role)].name;
}

// Returns a reference into `c`, which must outlive it.
const network::taper& taper_of(const network::controls& c, network::pot_role role) {
  return c.tapers[static_cast<std::size_t>(role)];
}

// " R1 — A, R3 — B", A and B the texts of the pots.
template <typename Text>
std::string pot_by_pot(const Text& text_of) {
  // Each entry brings its own leading space or comma, so callers end their prefix at the colon
  // without a space.
  std::string text;
  for (const network::pot_role role : {network::pot_role::treble, network::pot_role::bass})
    text += (text.empty() ? " " : ", ") + std::string(pot_name(role)) + " — " + text_of(role);
  return text;
}

// Said once when both pots are alike, else pot by pot.
std::string tapers_part(const network::controls& c, text::decimal_separator separator) {
  using network::pot_role;
  // Alike tapers take the plural adjective because one phrase then describes both pots; otherwise
  // each pot gets the singular.
  const network::taper& treble = taper_of(c, pot_role::treble);
  const network::taper& bass = taper_of(c, pot_role::bass);
  if (same_taper(treble, bass))
    return "Регуляторы " + std::string(pot_name(pot_role::treble)) + " и " +
           std::string(pot_name(pot_role::bass)) + ": " +
           taper_text(treble, network::names_of(treble.kind).russian_plural, separator);
  return "Регуляторы:" + pot_by_pot([&](pot_role role) {
           const network::taper& t = taper_of(c, role);
           return taper_text(t, network::names_of(t.kind).russian, separator);
         });
}

// "без нагрузки", "нагрузка: 1 МОм", "нагрузка: 1 МОм ∥ 150 пФ", "нагрузка: 150 пФ".
std::string load_part(const network::controls& c, text::decimal_separator separator) {
  // A resistance counts as a load as soon as it is present, a capacitance only above zero.
  const bool capacitive = c.load_farads > 0;
  if (!c.load_ohms && !capacitive) return "без нагрузки";
  std::string text = "нагрузка: ";
  if (c.load_ohms) text += resistance_text(*c.load_ohms, separator) + (capacitive ? " ∥ " : "");
  if (capacitive) text += capacitance_text(c.load_farads, separator);
  return text;
}

curve gain_curve(const network::part_values& values, const network::controls& c,
                 const std::vector<double>& frequencies, std::string label) {
  // The look stays unset, so the plot colours the curve by its index in the panel.
  curve result{std::move(label), {}};
  for (const network::response_point& p : network::response_curve(values, c, frequencies))
    result.points.push_back({p.hz, p.gain_db});
  return result;
}

panel sweep(const network::part_values& values, const network::controls& held, const swept_control& control,
            const std::vector<double>& frequencies, text::decimal_separator separator) {
  // `.*` binds more loosely than `.`, so this reads the member of `held` that control.held points
  // to.
  panel p{std::string(control.panel_title) + decimal_text(held.*control.held, separator),
          std::string(control.legend_title),
          {}};
  // A curve's place in this loop picks its colour, and one past the end of curve_colours would not
  // be drawn; a longer swept_positions needs as many colours.
  for (const double position : swept_positions) {
    // A fresh copy for each position keeps `held` unchanged; its own setting of the swept control
    // is overwritten and has no effect on this panel.
    network::controls c = held;
    c.*control.swept = position;
    p.curves.push_back(gain_curve(values, c, frequencies, decimal_text(position, separator)));
  }
  return p;
}

// Nothing without end resistance, once when both pots have the same, else pot by pot:
// "остаточное сопротивление 500 Ом", "остаточное сопротивление: R1 — 0 Ом, R3 — 1 кОм".
std::string ends_part(const network::controls& c, text::decimal_separator separator) {
  using network::pot_role;
  const auto end_of = [&](pot_role role) { return c.end_ohms[static_cast<std::size_t>(role)]; };
  // Equal ends are named once, or not at all when they are not above zero. With 0 and 1000 Ohm
  // both pots are listed, the zero included.
  if (end_of(pot_role::treble) == end_of(pot_role::bass)) {
    if (!(end_of(pot_role::treble) > 0)) return {};
    return "; остаточное сопротивление " + resistance_text(end_of(pot_role::treble), separator);
  }
  return "; остаточное сопротивление:" +
         pot_by_pot([&](pot_role role) { return resistance_text(end_of(role), separator); });
}

}  // namespace

// ends_part() may return nothing, so it carries its own "; ", while the other parts get theirs
// here. That way no empty item appears between separators.
std::string conditions_line(const network::controls& c, text::decimal_separator separator,
                            std::string_view parts) {
  std::string line = tapers_part(c, separator);
  line += ends_part(c, separator);
  line += "; источник: " + resistance_text(c.source_ohms, separator);
  line += "; " + load_part(c, separator);
  if (!parts.empty()) line.append("; ").append(parts);
  return line;
}

figure response_figure(const network::part_values& values, const network::controls& held, int per_decade,
                       const response_description& description) {
  // Computed once, so the curves of both panels share the same frequencies.
  const std::vector<double> frequencies = network::decade_sweep(per_decade);
  figure f;
  f.separator = description.separator;
  f.title_lines = {"АЧХ регулятора тембра: R1 = R3 = " + std::string(description.r_text) + " кОм",
                   conditions_line(held, description.separator, description.parts)};
  // Both panels start from the same `held`: each overrides its swept control and names the
  // position of the other in its title.
  for (std::size_t i = 0; i < swept_controls.size(); ++i)
    f.panels[i] = sweep(values, held, swept_controls[i], frequencies, description.separator);
  return f;
}

}  // namespace quarvelline::plot
