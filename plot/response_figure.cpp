// SPDX-License-Identifier: MIT
#include "response_figure.h"

#include <string>
#include <utility>

namespace quarvelline::plot {

namespace {

struct swept_control {
  double network::controls::*swept;
  double network::controls::*held;
  std::string_view panel_title;  // then the held control's position
  std::string_view legend_title;
};

constexpr std::array<swept_control, 2> swept_controls = {{
    {&network::controls::bass, &network::controls::treble,
     "Регулятор низких частот R3; регулятор высоких частот в положении ", "Положение R3:"},
    {&network::controls::treble, &network::controls::bass,
     "Регулятор высоких частот R1; регулятор низких частот в положении ", "Положение R1:"},
}};

std::string_view law_adjective(network::pot_law law) {
  switch (law) {
    case network::pot_law::linear: return "линейный";
    case network::pot_law::logarithmic: return "логарифмический";
    case network::pot_law::inverse_logarithmic: return "обратнологарифмический";
  }
  return {};
}

std::string law_text(network::pot_law law) {
  return std::string(law_adjective(law)) + " (группа " + std::string(network::names_of(law).group) + ")";
}

std::string conditions_line(const network::controls& c, std::string_view separator, std::string_view parts) {
  std::string line = "Закон регуляторов: " + law_text(c.law) + "; источник: ";
  line += decimal_text(c.source_ohms, separator) + " Ом; ";
  line += c.load_ohms ? "нагрузка: " + decimal_text(*c.load_ohms, separator) + " Ом" : "без нагрузки";
  if (!parts.empty()) line.append("; ").append(parts);
  return line;
}

curve response_curve(const network::part_values& values, const network::controls& c,
                     const std::vector<double>& frequencies, std::string label) {
  curve result{std::move(label), {}};
  for (const double hz : frequencies)
    result.points.push_back({hz, network::response_at(values, c, hz).gain_db});
  return result;
}

panel sweep(const network::part_values& values, const network::controls& held, const swept_control& control,
            const std::vector<double>& frequencies, std::string_view separator) {
  panel p{std::string(control.panel_title) + decimal_text(held.*control.held, separator),
          std::string(control.legend_title),
          {}};
  for (const double position : swept_positions) {
    network::controls c = held;
    c.*control.swept = position;
    p.curves.push_back(response_curve(values, c, frequencies, decimal_text(position, separator)));
  }
  return p;
}

}  // namespace

figure response_figure(const network::part_values& values, const network::controls& held, int per_decade,
                       const response_description& description) {
  const std::vector<double> frequencies = network::decade_sweep(per_decade);
  figure f;
  f.separator = std::string(description.separator);
  f.title_lines = {"АЧХ регулятора тембра: R1 = R3 = " + std::string(description.r_text) + " кОм",
                   conditions_line(held, description.separator, description.parts)};
  for (std::size_t i = 0; i < swept_controls.size(); ++i)
    f.panels[i] = sweep(values, held, swept_controls[i], frequencies, description.separator);
  return f;
}

}  // namespace quarvelline::plot
