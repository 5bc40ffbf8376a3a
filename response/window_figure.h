// SPDX-License-Identifier: MIT
// What the response window draws, as one plot::figure that the screen, the
// SVG and PNG files and the CSV data all come from: the curve at the pots'
// positions, faint curves for the other positions of the pot last moved, an
// optional overlay with the unrounded parts, a tolerance band and a phase
// panel. Standard library only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "network.h"
#include "number_text.h"
#include "svg_plot.h"

namespace quarvelline::response {

// The frequency axis: 20 Hz to 20 kHz, or 10 Hz to 100 kHz.
enum class frequency_range : std::uint8_t { audio, wide };

struct range_limits {
  double low_hz, high_hz;
};
range_limits limits_of(frequency_range range);

// Points a decade of the window's curves.
inline constexpr int curve_per_decade = 24;

// The window's frequencies: decade_sweep(curve_per_decade) over the range.
std::vector<double> window_frequencies(frequency_range range);

// The pots' scale on the window: 0 to 10, a rotation of 0 to 1.
inline constexpr int scale_top = 10;

// The value axes that hold the curves of every position of both pots.
struct held_axes {
  plot::axis_range gain, phase;
};

// The gain and phase over the window's frequencies at every position of both
// pots, each 0 to 10 by whole steps (121 curves, each normalised at 1 kHz
// when `normalise`); the gain rounded outward to 5 dB, the phase to 45°
// within -180..180. Computed once per change of the parts or the stages, so
// that a slider step moves the curves, not the axes. Nothing when no
// position gives a finite value. For R = 120 with the default controls:
//   held_axes_for(v, {}, frequency_range::audio, false) -> {{-45, 0}, {-90, 90}}
std::optional<held_axes> held_axes_for(const network::part_values& used, const network::controls& c,
                                       frequency_range range, bool normalise);

// Another design drawn over this one: its parts and stages at this
// request's pots' positions.
struct compared_design {
  std::string name;  // as the user knows it: the file's name
  network::part_values parts;
  network::controls stages;  // its positions are not used
};

struct figure_request {
  network::part_values used;                  // the parts the curves use
  std::optional<network::part_values> exact;  // the unrounded parts: an overlay
  network::controls controls;
  network::pot_role last_moved = network::pot_role::bass;
  frequency_range range = frequency_range::audio;
  bool phase = false;      // a phase panel under the gain
  bool normalise = false;  // every curve 0 dB at 1 kHz
  std::optional<std::vector<network::band_point>> band;
  std::string r_text;                        // R in kOhm as typed
  text::decimal_separator separator = U',';  // of every number shown
  std::string parts;                         // where the parts come from, for the small print
  std::optional<held_axes> axes;             // nothing: «Авто», the axes fit the curves drawn
  std::optional<compared_design> compared;   // a dashed curve, its largest difference in its legend
  // Further lines of the small print, after the conditions the figure
  // states itself, e.g. "Цель: подъём низких 15 дБ"; in the CSV's heading too.
  std::vector<std::string> conditions;
};

// The largest difference of two curves and where.
struct difference {
  double db, hz;
};

// One column of the figure's data, a value per frequency.
struct data_column {
  std::string name;
  std::vector<double> values;
};

struct window_figure {
  plot::figure figure;
  std::vector<double> hz;
  std::vector<data_column> columns;  // in the order of the figure's curves and band edges
  // The named gain curves a readout gives, as their values in dB over `hz`:
  // the exact parts', the compared design's, then the pots' positions'.
  std::vector<data_column> readout;
  // max |G(used) - G(exact)| over the frequencies, at the pots' positions.
  std::optional<double> largest_exact_difference_db;
  // max |G(used) - G(compared)| over the frequencies, at the pots' positions.
  std::optional<difference> largest_compared_difference;
  // The figure's small print, line by line: the CSV's heading lines.
  std::vector<std::string> conditions;
};

// The controls must make sense and the values be above zero.
window_figure make_window_figure(const figure_request& request);

// What the readout under the pointer says at `hz`, clamped to the window's
// frequencies: each readout curve's gain, interpolated in log f between the
// two frequencies around; a curve without a finite value there is left out.
//   cursor_values(drawn, 1000) -> {1000, {{"R1 5,0/R3 5,0", -20.83}}}
struct cursor_reading {
  double hz;
  std::vector<std::pair<std::string, double>> gains;  // name, dB
};
cursor_reading cursor_values(const window_figure& drawn, double hz);

// The reading in a line, frequency to three digits, gains to two decimals:
//   "1,00 кГц: R1 5,0/R3 5,0 −20,83 дБ; точные значения деталей −20,80 дБ"
std::string cursor_text(const cursor_reading& reading, text::decimal_separator separator);

// The plot in words, for screen readers: the positions, the gain at the
// range's ends and at 1 kHz, the highest and lowest gain and where.
//   "Положения: R1 — 5,0; R3 — 5,0. Коэффициент передачи: 20 Гц −20,3 дБ, 1 кГц −20,8 дБ, ..."
// then the differences from the exact parts and the compared design.
std::string figure_summary(const figure_request& request, const window_figure& drawn);

// The data as CSV for a spreadsheet of the locale with `decimal_separator`:
// the conditions a line each, a header row, then a row per frequency; fields parted by
// text::csv_delimiter; numbers with four decimals and an ASCII
// minus; CR LF line ends. A number that is not finite is left empty.
//   csv_text(drawn, U',') -> "\"Регуляторы R1 и R3: ...; источник: 38 кОм; ...\"\r\n"
//                             "\"Частота, Гц\";...\r\n20,0000;-20,3012;...\r\n..."
std::string csv_text(const window_figure& drawn, text::decimal_separator decimal_separator);

}  // namespace quarvelline::response
