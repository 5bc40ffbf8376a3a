// SPDX-License-Identifier: MIT
// Two panels of gain curves over a log frequency axis, one above the other,
// as an SVG document that SVG Tiny 1.2 renderers (Qt's among them) and
// browsers draw alike: presentation attributes only, no style sheets.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quarvelline::plot {

struct point {
  double hz, gain_db;
};

struct curve {
  std::string label;  // in the legend, beside the curve's colour
  std::vector<point> points;
};

struct panel {
  std::string title;
  std::string legend_title;
  std::vector<curve> curves;  // at most curve_colours.size()
};

struct figure {
  std::vector<std::string> title_lines;
  std::array<panel, 2> panels;  // upper, lower; on one gain scale
  std::string separator = ".";  // decimal separator of the numbers shown
};

inline constexpr double figure_width = 800;
inline constexpr double figure_height = 900;
inline constexpr double lowest_hz = 20;
inline constexpr double highest_hz = 20000;

// Viridis steps, dark to light: told apart by lightness alone, so also
// without colour vision; the lightest is kept dark enough for white paper.
inline constexpr std::array<std::string_view, 5> curve_colours = {"#440154", "#3b528b", "#21918c", "#35b779",
                                                                  "#90d743"};

struct box {
  double left, top, width, height;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
};

// Where the curves of panel 0 (upper) or 1 (lower) are drawn.
box plot_area(std::size_t panel_index);

// The gain axis: from `low` to `high` by `step`, a 1-2-5 step giving at most
// eight intervals, the ends multiples of the step around the data.
//   gain_scale_for(-20.3, -0.1) -> {-25, 0, 5}
struct gain_scale {
  double low, high, step;
};
gain_scale gain_scale_for(double lowest_db, double highest_db);

// The tick values of the scale, low to high.
std::vector<double> gain_ticks(const gain_scale& scale);

// The x coordinate of `hz` on a log axis from lowest_hz at `left` to
// highest_hz at `left + width`.
double frequency_x(double hz, double left, double width);

// 20, 50, 100, 200, ... 10000, 20000 Hz.
std::vector<double> frequency_gridlines();

// The label of a gridline: "20", "500", "1 к", "20 к".
std::string frequency_label(double hz);

// `value` with `decimals` decimals and `separator`; a minus sign (U+2212)
// for negative values: number_text(-2.5, 1, ",") -> "−2,5".
std::string number_text(double value, int decimals, std::string_view separator);

// The shortest decimal that reads back as `value`: decimal_text(0.25, ",") -> "0,25".
std::string decimal_text(double value, std::string_view separator);

// Text safe in XML character data and attribute values.
std::string escape_xml(std::string_view text);

// The whole document, UTF-8 with an XML declaration.
std::string svg_document(const figure& f);

}  // namespace quarvelline::plot
