// SPDX-License-Identifier: MIT
// Two panels of gain curves over a log frequency axis, one above the other,
// as an SVG document that SVG Tiny 1.2 renderers (Qt's among them) and
// browsers draw alike: presentation attributes only, no style sheets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "network.h"
#include "number_text.h"

namespace quarvelline::plot {

// gain_db: the value on the panel's axis, degrees on a phase panel.
struct point {
  double hz, gain_db;
};

// How a curve is drawn when it does not take its panel's colour by index.
struct stroke {
  std::string colour;  // "#rrggbb"
  double width = 2.5;
  bool dashed = false;
};

struct curve {
  std::string label;  // in the legend, beside the curve's colour; empty: not in it
  std::vector<point> points;
  std::optional<stroke> look{};  // nothing: curve_colours by index, 2.5 wide
};

// A shaded area between two edges over frequency, drawn under the curves.
struct band_edge {
  double hz, low_db, high_db;
};

struct shaded_band {
  std::string label;   // in the legend, beside a swatch
  std::string colour;  // "#rrggbb", filled at band_opacity
  std::vector<band_edge> edges;
};

inline constexpr double band_opacity = 0.3;

// What a panel's vertical axis shows. Gain panels share one scale, a phase
// panel has its own.
enum class panel_axis : std::uint8_t { gain, phase };

// The title of a panel's value axis, also the heading of its column in a table:
// a passive network's gain is a transfer ratio, hence not «Усиление».
constexpr std::string_view axis_title(panel_axis axis) {
  return axis == panel_axis::phase ? "Фаза, °" : "Коэффициент передачи, дБ";
}

struct panel {
  std::string title;
  std::string legend_title;
  std::vector<curve> curves;  // at most curve_colours.size() without a look
  std::vector<shaded_band> bands{};
  panel_axis axis = panel_axis::gain;
  bool shown = true;  // a hidden panel takes no room
};

// A value axis held by its user rather than chosen from the data, so that it
// stays put while the curves move: the scale covers it, and data beyond it too.
struct axis_range {
  double low, high;
};

// In px, as the figure's SVG document states its own.
struct figure_size {
  double width, height;
};

struct figure {
  // The heading, then its small print; a line too wide for the figure is
  // wrapped, preferably after "; ", then after ", ", then at a space.
  std::vector<std::string> title_lines;
  std::array<panel, 2> panels;        // upper, lower; on one gain scale
  text::decimal_separator separator;  // of the numbers shown
  // The frequency axis; its ends are 1, 2 or 5 times a power of ten.
  double low_hz = network::band_low_hz;
  double high_hz = network::band_high_hz;
  // The room to fill, e.g. a window's: the text keeps its size and the plots
  // take what it leaves. Nothing: figure_width wide, each plot
  // default_plot_height high, as a document wants it.
  std::optional<figure_size> size{};
  // By panel_axis; nothing: the shown data choose the scale.
  std::array<std::optional<axis_range>, 2> held_axes{};
};

inline constexpr double figure_width = 800;
inline constexpr double default_plot_height = 300;
// A sized figure is never narrower, nor a plot in it lower: the figure grows
// past the size asked for instead.
inline constexpr double min_figure_width = 320;
inline constexpr double min_plot_height = 120;  // room for eight gain labels

// Viridis steps, dark to light: told apart by lightness alone, so also
// without colour vision; the lightest is kept dark enough for white paper.
inline constexpr std::array<std::string_view, 5> curve_colours = {"#440154", "#3b528b", "#21918c", "#35b779",
                                                                  "#90d743"};

struct box {
  double left, top, width, height;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
};

struct text_line {
  std::string text;
  double x, baseline, size;
  bool bold;
};

// Where everything goes. The title lines are wrapped to the plots' width and
// start at their left edge; the panels and the figure's height follow them.
// Without a size every plot is default_plot_height high and each panel's
// title and legend are one line. With one, the width is the figure's, the
// panels' titles are wrapped like the title, a legend too long for the plot
// goes on in further rows, and the shown plots share alike the height the
// text leaves them, none below min_plot_height. The frequency labels are the
// decades', then of the ends, the 5s and the 2s each that has room beside
// those already labelled:
//   title {"АЧХ", "источник: 0 Ом"}, the upper panel alone, untitled, size
//   480 x 420 -> width 480, height 420; plots[0] {80, 128, 360, 235}: the
//   title takes 70, the panel's title, legend and axis labels 115; labels
//   20, 50, 100, 200, 500, 1 к, 2 к, 5 к, 10 к (20 к would touch 10 к)
struct figure_layout {
  double width;
  std::vector<text_line> title;                        // as wrapped, top to bottom
  std::array<std::vector<text_line>, 2> panel_titles;  // as wrapped; empty for a hidden panel
  std::array<box, 2> panels;                           // each panel with its title, legend and axis labels
  std::array<box, 2> plots;                            // where the curves are drawn, inside the panels
  std::vector<double> labelled_hz;  // the gridlines with a label under the plots, low to high
  double height;
};

figure_layout layout_of(const figure& f);

// The room a drawn text takes: text_width wide, from 0.76 of its size above
// the baseline to 0.24 below (DejaVu Sans' ascent and descent); a rotated
// axis title's box is turned with it.
struct text_box {
  std::string text;
  box area;
  double size;
};

// Every text svg_document draws, as layout_of places it: the title, and for
// each shown panel its title, legend, value and frequency labels and the
// axes' titles.
std::vector<text_box> text_boxes(const figure& f);

// An upper bound of the width of `text` (UTF-8) at `font_size`, from a few
// classes of characters sized to the widest of the fonts named (DejaVu
// Sans); there are no font metrics here.
//   text_width("Ом", 10, false) -> 19.7 (DejaVu Sans: 15.4)
double text_width(std::string_view text, double font_size, bool bold);

// `text` in lines of at most `width` by text_width. A line ends after the
// last "; " that fits, else after the last ", ", else at the last space
// (between a number and its unit or before a dash or "∥" only when no other
// space fits), else within a word; the space at a break is dropped.
//   wrap_text("источник: 0 Ом; без нагрузки", 13, false, 150)
//     -> {"источник: 0 Ом;", "без нагрузки"}
std::vector<std::string> wrap_text(std::string_view text, double font_size, bool bold, double width);

// The gain axis: from `low` to `high` by `step`, a 1-2-5 step giving at most
// eight intervals, the ends multiples of the step around the data. Data
// beyond 1e300 dB counts as 1e300; bounds that are no numbers or reversed
// give the scale of an empty figure.
//   gain_scale_for(-20.3, -0.1) -> {-25, 0, 5}
//   gain_scale_for(-inf, 0)     -> {-1, 0, 0.2}
struct gain_scale {
  double low, high, step;
};
gain_scale gain_scale_for(double lowest_db, double highest_db);

// The scale the shown panels on `axis` are drawn on: from their curves and
// bands, and the held range when the figure has one.
//   a gain panel of -20.3 .. -0.1 dB              -> {-25, 0, 5}
//   the same, held_axes[gain] = {-40, 10}         -> {-40, 10, 10}
gain_scale value_scale(const figure& f, panel_axis axis);

// The tick values of the scale, low to high; none for a scale of more than
// eight steps or of no numbers.
std::vector<double> gain_ticks(const gain_scale& scale);

// The x coordinate of `hz` on a log axis over the band, from
// network::band_low_hz at `left` to network::band_high_hz at `left + width`.
double frequency_x(double hz, double left, double width);

// The same on an axis from `low_hz` to `high_hz`:
//   frequency_x(1000, 0, 400, 10, 100000) -> 200
double frequency_x(double hz, double left, double width, double low_hz, double high_hz);

// Its inverse, the frequency at `x`:
//   frequency_at(200, 0, 400, 10, 100000) -> 1000
double frequency_at(double x, double left, double width, double low_hz, double high_hz);

// 20, 50, 100, 200, ... 10000, 20000 Hz.
std::vector<double> frequency_gridlines();

// The 1-2-5 gridlines from `low_hz` to `high_hz`, both included; none when
// the ends are no finite range above zero:
//   frequency_gridlines(10, 100000) -> 10, 20, 50, ... 50000, 100000
//   frequency_gridlines(0, 20000)   -> none
std::vector<double> frequency_gridlines(double low_hz, double high_hz);

// The label of a gridline: "20", "500", "1 к", "20 к", "100 к".
std::string frequency_label(double hz);

// Text safe in XML character data and attribute values.
std::string escape_xml(std::string_view text);

// The whole document, UTF-8 with an XML declaration, as layout_of places it.
// A point or band edge that has no place on its plot (a number that is not
// finite, a frequency not above zero) is left out, a curve broken there; a
// frequency axis that is no range is the audio band's; a side of the size
// that is no number is the least, one above 100000 px is 100000.
// The title lines, the panel titles and the plot frames carry ids
// ("title-0", "panel-title-1", "plot-0") for those who measure them; a
// panel title's further lines have their own ("panel-title-1-1"). The
// heading is the document's <title>, the small print its <desc>, a line each.
std::string svg_document(const figure& f);

// Which of two documents an element of svg_document goes in. The still layer
// holds what a pot's position does not change once the value axes are held
// (the background, the title, the grids with their labels and the axes'
// titles); the moving one the rest (the panels' titles, the legends, the
// bands, the curves and the plots' frames over them).
enum class layer : std::uint8_t { still, moving };

// svg_document's elements as two documents of its size, each in the
// document's order: the moving layer drawn over the still one paints what
// the document paints, as no element of one overlaps one of the other out of
// order. A screen keeps a picture of the still layer while it is the same
// text and draws only the moving one anew.
//   svg_layers_of(f).still  -> "<?xml ...><svg ...><title>...<rect .../>...grid...</svg>\n"
//   svg_layers_of(f).moving -> "<?xml ...><svg ...><text id=\"panel-title-0\"...<path .../>...</svg>\n"
// The moving layer is also given in pieces (a panel's title, each legend
// entry, the bands, each curve, a frame), so that a screen can keep those a
// step leaves as they were: head + the pieces + end is the moving layer.
//   svg_layers_of(f).moving_pieces -> {"<text id=\"panel-title-0\"...", ..., "<path d=...", ...}
struct svg_layers {
  std::string still, moving;
  std::string head;  // the declaration and the <svg> element's start of either layer
  std::vector<std::string> moving_pieces;
  std::string end;  // "</svg>\n"
};
svg_layers svg_layers_of(const figure& f);

}  // namespace quarvelline::plot
