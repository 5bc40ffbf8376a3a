// SPDX-License-Identifier: MIT
// «Подбор по заданию» in words, for the window and the page alike: the four
// targets' rows, the pot series offered, the parts as bought, and what a
// design reached or why it was refused.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "design.h"
#include "network.h"
#include "number_text.h"

namespace quarvelline::response {

// What the user asks for; the defaults are the library's example.
struct design_targets {
  double bass_turnover_hz = 150, treble_turnover_hz = 3000;
  double bass_range_db = 15, treble_range_db = 15;
  friend bool operator==(const design_targets&, const design_targets&) = default;
};

// The four targets, by network::design_figure.
struct design_target_row {
  const char* object_name;
  const char* caption;  // also the row's name in the results
  const char* unit;     // the input's unit, after a space
  double low, high;
  int decimals;
  bool range;  // dB, shown as "±"
};
extern const std::array<design_target_row, network::design_figure_count> design_target_rows;

inline constexpr std::array design_pot_series_choices = {network::pot_series::e3, network::pot_series::e6,
                                                         network::pot_series::one_two_five};

inline constexpr std::string_view design_stages_refused =
    "Подбор невозможен: проверьте источник, нагрузку и регуляторы.";
inline constexpr std::string_view design_parts_off_series = "Подбор невозможен: детали вне рядов номиналов.";

// The design's parts as bought: each fixed part the member of the choice's
// series for its kind nearest on a log scale (network::nearest_standard),
// unrounded when its kind has no series; R the member of the pot series
// nearest to the design's (the design picks from it; this only drops the
// last bit of a kOhm-to-ohm product). Nothing when a part has no standard
// value (out of the series' reach).
//   {C1 = 806.4 pF, ... R5 = 6 kOhm, R = 100 kOhm}, E24 capacitors, E12 resistors
//     -> C1 = 820 pF, C2 = 10 nF, C3 = 120 nF, C4 = 1.2 uF, R2 = 10 kOhm, R4 = 1 kOhm, R5 = 5.6 kOhm
std::optional<network::part_values> bought_parts(const network::part_values& design,
                                                 const network::value_choice& choice,
                                                 network::pot_series pot_series);

// What a figure came to, as the readouts write it; "нет" for a turnover
// never reached:   design_reached_text(bass_range, 14.85, ',') -> "±14,85 дБ"
std::string design_reached_text(network::design_figure figure, std::optional<double> x,
                                text::decimal_separator sep);

// Why the targets give no parts: the target refused with its value, the
// interval it reaches and the buffer that helps, where there are such.
//   "Не подобрать: пределы регулировки НЧ ±30,00 дБ — выше достижимого. Достижимо при остальных
//    заданных значениях: от 0,00 до 21,20 дБ."
std::string design_refusal_text(const network::design_refusal& refusal, double target,
                                network::pot_series series, text::decimal_separator sep);

// "R = 100 кОм (ряд E6), потеря уровня 0,00 дБ."
std::string design_result_text(double pot_ohms, network::pot_series series, double level_loss_db,
                               text::decimal_separator sep);

}  // namespace quarvelline::response
