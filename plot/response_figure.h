// SPDX-License-Identifier: MIT
// The network's response as a figure: the bass control swept with the treble
// held, above the treble control swept with the bass held, titled in Russian
// with R, then the pots' tapers, their end resistances, the source, the load
// and where the parts' values come from.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "network.h"
#include "svg_plot.h"

namespace quarvelline::plot {

// The rotations each control is swept over.
inline constexpr std::array<double, 5> swept_positions = {0, 0.25, 0.5, 0.75, 1};

struct response_description {
  std::string_view r_text;            // R in kOhm as the user wrote it
  text::decimal_separator separator;  // for every number shown
  std::string_view parts;             // where the parts' values come from, when not the window's
};

// The small print under the heading: the tapers, the end resistance when
// there is one (pot by pot when they differ), the source, the load and the
// parts, parted by "; " where the figure may wrap them. For the defaults, a
// 600 Ohm source and no parts:
//   "Регуляторы R1 и R3: обратнологарифмические 10 % (группа В, маркировка A);
//    источник: 600 Ом; без нагрузки"
// with 1 kOhm left at the ends of R3 alone, after the tapers:
//   "; остаточное сопротивление: R1 — 0 Ом, R3 — 1 кОм"
std::string conditions_line(const network::controls& c, text::decimal_separator separator,
                            std::string_view parts);

// Curves with `per_decade` points a decade from 20 Hz to 20 kHz; the held
// control stays where `held` puts it. The title's second line is
// conditions_line's.
figure response_figure(const network::part_values& values, const network::controls& held, int per_decade,
                       const response_description& description);

}  // namespace quarvelline::plot
