// SPDX-License-Identifier: MIT
#include "svg_plot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

namespace quarvelline::plot {

namespace {

using text::decimal_text;
using text::number_text;

constexpr std::string_view font_family = "DejaVu Sans, Liberation Sans, sans-serif";
constexpr std::string_view axis_colour = "#333333";
constexpr std::string_view grid_colour = "#d4d4d4";
constexpr int max_intervals = 8;
// The scale of a figure with no gain to show.
constexpr gain_scale nothing_drawn{-1, 0, 0.2};

// The heading's first baseline and the step to the next line of each kind;
// the panels start where a further line's baseline would be.
constexpr double heading_size = 18;
constexpr double note_size = 13;
constexpr double first_baseline = 28;
constexpr double heading_leading = 24;
constexpr double note_leading = 18;
constexpr double untitled_top = 10;

// A panel from its top: its title's first baseline and the step to the
// next line, the legend's first baseline below the title's last and the step
// to its next row, the plot's top below the legend's last baseline, then
// under the plot the frequency labels and the axis title.
constexpr double panel_title_size = 15;
constexpr double panel_title_baseline = 18;
constexpr double panel_title_leading = 20;
constexpr double legend_below_title = 24;
constexpr double legend_leading = 22;
constexpr double plot_below_legend = 16;
constexpr double frequency_label_below = 18;
constexpr double frequency_title_below = 40;
constexpr double below_plot = 57;

constexpr double plot_left = 80;
constexpr double value_title_x = 26;      // the baseline of the value axis' turned title
constexpr double plot_right_margin = 40;  // room for the centred "100 к" at the plot's end
constexpr double label_size = 13;
constexpr double label_gap = 6;  // at least between two frequency labels

// An SVG coordinate: one decimal is finer than any screen needs.
std::string coordinate(double x) {
  std::array<char, 32> text{};
  const auto [end, ec] =
      std::to_chars(text.data(), text.data() + text.size(), x, std::chars_format::fixed, 1);
  if (ec != std::errc{}) return "0";
  std::string s(text.data(), end);
  if (s.ends_with(".0")) s.resize(s.size() - 2);
  return s == "-0" ? "0" : s;
}

struct text_style {
  double size = 13;
  std::string_view anchor = "start";
  bool bold = false;
  std::string_view colour = "#000000";
};

// `attributes`: further ones, written as they are (` id="title-0"`).
std::string text_element(double x, double y, std::string_view text, const text_style& style,
                         std::string_view attributes = {}) {
  std::string e = "<text x=\"" + coordinate(x) + "\" y=\"" + coordinate(y) + "\" font-family=\"" +
                  std::string(font_family) + "\" font-size=\"" + coordinate(style.size) + "\" fill=\"" +
                  std::string(style.colour) + "\"";
  if (style.anchor != "start") e += " text-anchor=\"" + std::string(style.anchor) + "\"";
  if (style.bold) e += " font-weight=\"bold\"";
  e += attributes;
  return e + ">" + escape_xml(text) + "</text>\n";
}

std::string line_element(double x1, double y1, double x2, double y2, std::string_view colour, double width) {
  return "<line x1=\"" + coordinate(x1) + "\" y1=\"" + coordinate(y1) + "\" x2=\"" + coordinate(x2) +
         "\" y2=\"" + coordinate(y2) + "\" stroke=\"" + std::string(colour) + "\" stroke-width=\"" +
         coordinate(width) + "\"/>\n";
}

double gain_y(double db, const gain_scale& scale, const box& area) {
  return area.top + (scale.high - db) / (scale.high - scale.low) * area.height;
}

int decimals_for(double step) { return step < 1 ? 1 : 0; }

// The frequency axis of a figure.
struct frequency_axis {
  double low_hz, high_hz;
  double x(double hz, const box& area) const {
    return frequency_x(hz, area.left, area.width, low_hz, high_hz);
  }
};

// Ends whose ratio is a number: log10(high / low) spans the axis.
bool is_frequency_range(double low_hz, double high_hz) {
  return low_hz > 0 && high_hz > low_hz && std::isfinite(high_hz / low_hz);
}

// The figure's axis, or the audio band when its ends make no axis: an empty
// or reversed range would put every x at infinity.
frequency_axis axis_of(const figure& f) {
  if (is_frequency_range(f.low_hz, f.high_hz)) return {f.low_hz, f.high_hz};
  return {network::band_low_hz, network::band_high_hz};
}

std::string frequency_grid(const box& area, const frequency_axis& axis, const std::vector<double>& labelled) {
  std::string svg;
  for (const double hz : frequency_gridlines(axis.low_hz, axis.high_hz)) {
    const double x = axis.x(hz, area);
    svg += line_element(x, area.top, x, area.bottom(), grid_colour, 1);
    if (std::find(labelled.begin(), labelled.end(), hz) != labelled.end())
      svg +=
          text_element(x, area.bottom() + frequency_label_below, frequency_label(hz), {.anchor = "middle"});
  }
  svg += text_element(area.left + area.width / 2, area.bottom() + frequency_title_below, "Частота, Гц",
                      {.anchor = "middle"});
  return svg;
}

std::string value_grid(const box& area, const gain_scale& scale, text::decimal_separator separator,
                       panel_axis axis) {
  std::string svg;
  for (const double db : gain_ticks(scale)) {
    const double y = gain_y(db, scale, area);
    svg += line_element(area.left, y, area.right(), y, grid_colour, 1);
    svg += text_element(area.left - 8, y + 4.5, number_text(db, decimals_for(scale.step), separator),
                        {.anchor = "end"});
  }
  const double x = value_title_x;
  const double y = area.top + area.height / 2;
  svg += text_element(x, y, axis_title(axis), {.anchor = "middle"},
                      " transform=\"rotate(-90 " + coordinate(x) + " " + coordinate(y) + ")\"");
  return svg;
}

// A point that has no place on the plot (a frequency not above zero, a gain
// that is no number) is left out, and the line starts afresh after it.
std::string path_data(const std::vector<point>& points, const gain_scale& scale, const box& area,
                      const frequency_axis& axis) {
  std::string d;
  bool gap = true;
  for (const point& p : points) {
    const double x = axis.x(p.hz, area), y = gain_y(p.gain_db, scale, area);
    if (!std::isfinite(x) || !std::isfinite(y)) {
      gap = true;
      continue;
    }
    d += gap ? (d.empty() ? "M" : " M") : " L";
    d += coordinate(x) + " " + coordinate(y);
    gap = false;
  }
  return d;
}

// The curve's stroke: its own look, else its panel's colour by index; a
// curve without either is not drawn.
std::optional<stroke> stroke_of(const panel& p, std::size_t index) {
  if (p.curves[index].look) return p.curves[index].look;
  if (index < curve_colours.size()) return stroke{std::string(curve_colours[index])};
  return std::nullopt;
}

// Each drawn curve's path, in the panel's order.
std::vector<std::string> curve_paths(const panel& p, const gain_scale& scale, const box& area,
                                     const frequency_axis& axis) {
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < p.curves.size(); ++i) {
    const std::optional<stroke> look = stroke_of(p, i);
    const std::string d = path_data(p.curves[i].points, scale, area, axis);
    if (!look || d.empty()) continue;
    std::string svg = "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + look->colour + "\" stroke-width=\"" +
                      coordinate(look->width) + "\" stroke-linejoin=\"round\"";
    if (look->dashed) svg += " stroke-dasharray=\"8 5\"";
    paths.push_back(svg + "/>\n");
  }
  return paths;
}

// Whether the edge has a place on the plot: a gain far beyond the scale can
// still put it at infinity.
bool is_drawn(const band_edge& e, const gain_scale& scale, const box& area, const frequency_axis& axis) {
  return std::isfinite(axis.x(e.hz, area)) && std::isfinite(gain_y(e.low_db, scale, area)) &&
         std::isfinite(gain_y(e.high_db, scale, area));
}

// The low edge left to right, then the high edge back; edges without a place
// on the plot are left out.
std::string band_paths(const panel& p, const gain_scale& scale, const box& area, const frequency_axis& axis) {
  std::string svg;
  for (const shaded_band& b : p.bands) {
    std::vector<band_edge> edges;
    for (const band_edge& e : b.edges)
      if (is_drawn(e, scale, area, axis)) edges.push_back(e);
    if (edges.empty()) continue;
    std::string d;
    for (const band_edge& e : edges) {
      d += d.empty() ? "M" : " L";
      d += coordinate(axis.x(e.hz, area)) + " " + coordinate(gain_y(e.low_db, scale, area));
    }
    for (auto e = edges.rbegin(); e != edges.rend(); ++e)
      d += " L" + coordinate(axis.x(e->hz, area)) + " " + coordinate(gain_y(e->high_db, scale, area));
    svg += "<path d=\"" + d + " Z\" fill=\"" + b.colour + "\" fill-opacity=\"" +
           decimal_text(band_opacity, ".") + "\" stroke=\"none\"/>\n";
  }
  return svg;
}

// A legend's entry: a stroke of a labelled curve's colour, or a band's
// swatch, then the label.
struct legend_entry {
  std::string_view label;
  std::optional<stroke> look;         // a curve's
  const shaded_band* band = nullptr;  // else a band's
  double x = 0, baseline = 0;         // where legend_rows puts it
};

// The labelled curves, then the bands.
std::vector<legend_entry> legend_entries(const panel& p) {
  std::vector<legend_entry> entries;
  for (std::size_t i = 0; i < p.curves.size(); ++i)
    if (std::optional<stroke> look = stroke_of(p, i); look && !p.curves[i].label.empty())
      entries.push_back({p.curves[i].label, std::move(look)});
  for (const shaded_band& b : p.bands) entries.push_back({b.label, std::nullopt, &b});
  return entries;
}

constexpr double legend_label_offset = 32;

// The entries in rows from `baseline` on, after the legend's title; an entry
// that would reach past `right` starts the next row at plot_left.
std::vector<legend_entry> legend_rows(const panel& p, double baseline, double right) {
  constexpr double first = 260;
  constexpr double spacing = 95;  // at least; a longer label takes more
  std::vector<legend_entry> entries = legend_entries(p);
  double x = p.legend_title.empty() ? plot_left : first;
  bool row_started = !p.legend_title.empty();
  for (legend_entry& e : entries) {
    const double width = legend_label_offset + text_width(e.label, label_size, false);
    if (row_started && x + width > right) {
      x = plot_left;
      baseline += legend_leading;
    }
    e.x = x;
    e.baseline = baseline;
    x += std::max(spacing, width + 16);
    row_started = true;
  }
  return entries;
}

// The legend's last baseline.
double legend_bottom(const panel& p, double baseline, double right) {
  const std::vector<legend_entry> entries = legend_rows(p, baseline, right);
  return entries.empty() ? baseline : entries.back().baseline;
}

// The legend's title, then each entry with its mark.
std::vector<std::string> legend(const panel& p, double baseline, double right) {
  std::vector<std::string> parts = {text_element(plot_left, baseline, p.legend_title, {})};
  for (const legend_entry& e : legend_rows(p, baseline, right)) {
    const double x = e.x, y = e.baseline;
    std::string svg;
    if (e.look) {
      svg = line_element(x, y - 4.5, x + 26, y - 4.5, e.look->colour, 4);
    } else {
      svg = "<rect x=\"" + coordinate(x) + "\" y=\"" + coordinate(y - 11) +
            "\" width=\"26\" height=\"13\" fill=\"" + e.band->colour + "\" fill-opacity=\"" +
            decimal_text(band_opacity, ".") + "\"/>\n";
    }
    parts.push_back(svg + text_element(x + legend_label_offset, y, e.label, {}));
  }
  return parts;
}

std::string id_attribute(std::string_view name, std::size_t index) {
  return " id=\"" + std::string(name) + "-" + std::to_string(index) + "\"";
}

// Where a panel's title and legend rows end: a sized figure's at the plot's
// right edge; a document's stay one line each, as they always were.
double panel_text_end(const figure& f, double plot_right) {
  return f.size ? plot_right : std::numeric_limits<double>::infinity();
}

// "panel-title-1" for the first line, "panel-title-1-2" for the third.
std::string panel_title_svg(const std::vector<text_line>& lines, std::size_t index) {
  std::string svg;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string id = "panel-title-" + std::to_string(index) + (i > 0 ? "-" + std::to_string(i) : "");
    svg += text_element(lines[i].x, lines[i].baseline, lines[i].text,
                        {.size = lines[i].size, .bold = lines[i].bold}, " id=\"" + id + "\"");
  }
  return svg;
}

// The document's elements in its order, each with its layer.
struct element {
  layer in;
  std::string svg;
};
using elements = std::vector<element>;

void panel_svg(const panel& p, std::size_t index, const figure_layout& layout, const gain_scale& scale,
               const figure& f, elements& out) {
  const box& area = layout.plots[index];
  const frequency_axis axis = axis_of(f);
  const std::vector<text_line>& title = layout.panel_titles[index];
  out.push_back({layer::moving, panel_title_svg(title, index)});
  for (std::string& part :
       legend(p, title.back().baseline + legend_below_title, panel_text_end(f, area.right())))
    out.push_back({layer::moving, std::move(part)});
  out.push_back({layer::still, frequency_grid(area, axis, layout.labelled_hz) +
                                   value_grid(area, scale, f.separator, p.axis)});
  out.push_back({layer::moving, band_paths(p, scale, area, axis)});
  for (std::string& path : curve_paths(p, scale, area, axis)) out.push_back({layer::moving, std::move(path)});
  // The frame over the curves, as in the document.
  out.push_back({layer::moving, "<rect x=\"" + coordinate(area.left) + "\" y=\"" + coordinate(area.top) +
                                    "\" width=\"" + coordinate(area.width) + "\" height=\"" +
                                    coordinate(area.height) + "\" fill=\"none\" stroke=\"" +
                                    std::string(axis_colour) + "\" stroke-width=\"1.2\"" +
                                    id_attribute("plot", index) + "/>\n"});
}

std::string title_svg(const std::vector<text_line>& lines) {
  std::string svg;
  for (std::size_t i = 0; i < lines.size(); ++i)
    svg += text_element(lines[i].x, lines[i].baseline, lines[i].text,
                        {.size = lines[i].size, .bold = lines[i].bold}, id_attribute("title", i));
  return svg;
}

// ---- Text widths and line breaks ----

struct code_point {
  char32_t value;
  std::size_t length;  // in bytes
};

// The code point at `at`; a byte that starts none counts as one of its own.
code_point code_point_at(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  const std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
  if (length == 0 || at + length > text.size()) return {0xFFFD, 1};
  if (length == 1) return {lead, 1};
  char32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return {0xFFFD, 1};
    value = (value << 6) | (byte(at + i) & 0x3F);
  }
  return {value, length};
}

// Widths in ems, each at least the widest of its class in DejaVu Sans;
// bold is at most a fifth wider.
constexpr std::u32string_view narrow_characters = U" \u00A0,.;:!'|()[]-ijlfrtI";
constexpr std::u32string_view wide_characters = U"жшщыюфмЖШЩЫЮФМЪmwMW%=\u2014\u2212";
constexpr double narrow_em = 0.45;
constexpr double lowercase_em = 0.72;  // digits too
constexpr double uppercase_em = 0.85;
constexpr double wide_em = 1.12;  // anything else too
constexpr double bold_factor = 1.2;

bool in_range(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

double em_width(char32_t c) {
  if (narrow_characters.find(c) != std::u32string_view::npos) return narrow_em;
  if (wide_characters.find(c) != std::u32string_view::npos) return wide_em;
  if (in_range(c, U'0', U'9') || in_range(c, U'a', U'z') || in_range(c, U'а', U'я') || c == U'ё')
    return lowercase_em;
  if (in_range(c, U'A', U'Z') || in_range(c, U'А', U'Я') || c == U'Ё') return uppercase_em;
  return wide_em;
}

// The width of text `ems` ems wide.
double ems_width(double ems, double font_size, bool bold) {
  return ems * font_size * (bold ? bold_factor : 1);
}

// How good a break at the space at `at` is, lower is better: after a
// sentence's ". ", after "; ", after ", " or ": ", elsewhere, and only when
// nothing else fits, between a number and its unit, before a dash or beside
// "=" (so "R1 = R3" stays whole). Nothing where there is no space.
std::optional<int> break_rank(std::string_view text, std::size_t at) {
  if (at == 0 || at + 1 >= text.size() || text[at] != ' ') return std::nullopt;
  const char before = text[at - 1];
  const char32_t after = code_point_at(text, at + 1).value;
  if ((before >= '0' && before <= '9') || before == '=' || after == U'=' || after == U'\u2014' ||
      after == U'\u2225')
    return 4;
  return before == '.' ? 0 : before == ';' ? 1 : before == ',' || before == ':' ? 2 : 3;
}

// The end of the next line from `start`: its best break that fits, else as
// many whole code points as fit (at least one).
std::size_t line_end(std::string_view text, std::size_t start, double font_size, bool bold, double width) {
  std::optional<std::size_t> best;
  int best_rank = std::numeric_limits<int>::max();
  std::size_t fitting = start;
  double ems = 0;  // of text[start, at), summed as text_width sums them: one pass, not one a code point
  for (std::size_t at = start; at < text.size();) {
    if (ems_width(ems, font_size, bold) > width) break;
    const code_point c = code_point_at(text, at);
    ems += em_width(c.value);
    fitting = at;
    if (const std::optional<int> rank = at > start ? break_rank(text, at) : std::nullopt;
        rank && *rank <= best_rank) {
      best = at;
      best_rank = *rank;
    }
    at += c.length;
  }
  if (best) return *best;
  return fitting > start ? fitting : start + code_point_at(text, start).length;
}

}  // namespace

double text_width(std::string_view text, double font_size, bool bold) {
  double ems = 0;
  for (std::size_t at = 0; at < text.size();) {
    const code_point c = code_point_at(text, at);
    ems += em_width(c.value);
    at += c.length;
  }
  return ems_width(ems, font_size, bold);
}

std::vector<std::string> wrap_text(std::string_view text, double font_size, bool bold, double width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size() && text_width(text.substr(start), font_size, bold) > width) {
    const std::size_t end = line_end(text, start, font_size, bold, width);
    lines.emplace_back(text.substr(start, end - start));
    start = end < text.size() && text[end] == ' ' ? end + 1 : end;
  }
  lines.emplace_back(text.substr(start));
  return lines;
}

namespace {

// 1, 2 or 5 for a 1-2-5 gridline: 0, 1 or 2.
std::size_t mantissa_index(double hz) {
  const double mantissa = hz / std::pow(10, std::floor(std::log10(hz) + 1e-9));
  return mantissa < 1.5 ? 0 : mantissa < 3.5 ? 1 : 2;
}

// Whether labels at `a` and `b` Hz stand apart by half of each one's width and a gap.
bool labels_apart(double a, double b, double low_hz, double high_hz, double width) {
  const double half_widths = (text_width(frequency_label(a), label_size, false) +
                              text_width(frequency_label(b), label_size, false)) /
                             2;
  return std::abs(frequency_x(b, 0, width, low_hz, high_hz) - frequency_x(a, 0, width, low_hz, high_hz)) >=
         half_widths + label_gap;
}

// Which gridlines are labelled first: the decades, the axis' ends, the 5s,
// then the 2s; lower first within each.
int label_priority(double hz, double low_hz, double high_hz) {
  constexpr std::array<int, 3> by_mantissa = {0, 3, 2};
  if (mantissa_index(hz) == 0) return 0;
  if (hz == low_hz || hz == high_hz) return 1;
  return by_mantissa[mantissa_index(hz)];
}

// The gridlines labelled on a plot `width` wide: taken in order of priority,
// each that stands apart from those already taken; the decades always.
//   20 Hz .. 20 kHz, 300 px -> 20, 50, 100, 1 к, 10 к
std::vector<double> frequency_labels(double low_hz, double high_hz, double width) {
  std::vector<double> candidates = frequency_gridlines(low_hz, high_hz);
  std::stable_sort(candidates.begin(), candidates.end(), [&](double a, double b) {
    return label_priority(a, low_hz, high_hz) < label_priority(b, low_hz, high_hz);
  });
  std::vector<double> labelled;
  for (const double hz : candidates) {
    const auto next = std::lower_bound(labelled.begin(), labelled.end(), hz);
    const bool fits = mantissa_index(hz) == 0 ||
                      ((next == labelled.end() || labels_apart(hz, *next, low_hz, high_hz, width)) &&
                       (next == labelled.begin() || labels_apart(*(next - 1), hz, low_hz, high_hz, width)));
    if (fits) labelled.insert(next, hz);
  }
  return labelled;
}

std::vector<text_line> wrapped_lines(std::string_view text, double size, bool bold, double width,
                                     double baseline, double leading) {
  std::vector<text_line> lines;
  for (std::string& line : wrap_text(text, size, bold, width)) {
    lines.push_back({std::move(line), plot_left, baseline, size, bold});
    baseline += leading;
  }
  return lines;
}

// The height of a panel but its plot: its title and legend above, its axis
// labels below; `title` as placed in a panel whose top is at 0.
double chrome_height(const panel& p, const std::vector<text_line>& title, double text_right) {
  const double legend_baseline = title.back().baseline + legend_below_title;
  return legend_bottom(p, legend_baseline, text_right) + plot_below_legend + below_plot;
}

// Each shown plot's height: the default, or the share of what `room` leaves
// after the panels' chrome, whole pixels and at least the minimum.
double plot_height_for(const figure& f, const std::array<double, 2>& chrome, double room) {
  if (!f.size) return default_plot_height;
  double shown = 0;
  for (std::size_t i = 0; i < f.panels.size(); ++i)
    if (f.panels[i].shown) {
      room -= chrome[i];
      ++shown;
    }
  if (shown == 0) return 0;
  return std::max(min_plot_height, std::floor(room / shown));
}

// A side of a sized figure: at least `least`, at most largest_side; a size
// that is no number takes the least.
constexpr double largest_side = 100000;
double usable_side(double side, double least) {
  if (!(side >= least)) return least;
  return std::min(side, largest_side);
}

// The figure's size with each side usable; nothing for a document.
std::optional<figure_size> usable_size(const figure& f) {
  if (!f.size) return std::nullopt;
  return figure_size{usable_side(f.size->width, min_figure_width), usable_side(f.size->height, 0)};
}

}  // namespace

figure_layout layout_of(const figure& f) {
  figure_layout layout{};
  const std::optional<figure_size> room = usable_size(f);
  layout.width = room ? room->width : figure_width;
  const double plot_width = layout.width - plot_left - plot_right_margin;
  const double plot_right = plot_left + plot_width;
  double baseline = first_baseline;
  for (std::size_t i = 0; i < f.title_lines.size(); ++i) {
    const bool heading = i == 0;
    const double size = heading ? heading_size : note_size;
    const double leading = heading ? heading_leading : note_leading;
    for (text_line& line : wrapped_lines(f.title_lines[i], size, heading, plot_width, baseline, leading)) {
      layout.title.push_back(std::move(line));
      baseline += leading;
    }
  }
  const double title_bottom = layout.title.empty() ? untitled_top : baseline;
  const double panel_text_right = panel_text_end(f, plot_right);
  // The chrome as if each panel started at 0, then moved down to its place.
  std::array<double, 2> chrome{};
  for (std::size_t i = 0; i < f.panels.size(); ++i) {
    if (!f.panels[i].shown) continue;
    layout.panel_titles[i] =
        wrapped_lines(f.panels[i].title, panel_title_size, true, panel_text_right - plot_left,
                      panel_title_baseline, panel_title_leading);
    chrome[i] = chrome_height(f.panels[i], layout.panel_titles[i], panel_text_right);
  }
  const double plot_height = plot_height_for(f, chrome, room ? room->height - title_bottom : 0);
  double top = title_bottom;
  for (std::size_t i = 0; i < layout.panels.size(); ++i) {
    if (!f.panels[i].shown) {
      layout.panels[i] = {0, top, layout.width, 0};
      layout.plots[i] = {plot_left, top, plot_width, 0};
      continue;
    }
    for (text_line& line : layout.panel_titles[i]) line.baseline += top;
    const double plot_top = top + chrome[i] - below_plot;
    layout.panels[i] = {0, top, layout.width, chrome[i] + plot_height};
    layout.plots[i] = {plot_left, plot_top, plot_width, plot_height};
    top += layout.panels[i].height;
  }
  const frequency_axis axis = axis_of(f);
  layout.labelled_hz = frequency_labels(axis.low_hz, axis.high_hz, plot_width);
  layout.height = room ? std::max(top, room->height) : top;
  return layout;
}

namespace {

constexpr double ascent = 0.76, descent = 0.24;

text_box box_of(std::string_view text, double x, double baseline, double size, bool bold,
                std::string_view anchor) {
  const double width = text_width(text, size, bold);
  const double left = anchor == "end" ? x - width : anchor == "middle" ? x - width / 2 : x;
  return {std::string(text), {left, baseline - ascent * size, width, (ascent + descent) * size}, size};
}

void add_panel_boxes(const figure& f, const figure_layout& layout, std::size_t index,
                     std::vector<text_box>& boxes) {
  const panel& p = f.panels[index];
  const box& area = layout.plots[index];
  for (const text_line& line : layout.panel_titles[index])
    boxes.push_back(box_of(line.text, line.x, line.baseline, line.size, line.bold, "start"));
  const double legend_baseline = layout.panel_titles[index].back().baseline + legend_below_title;
  if (!p.legend_title.empty())
    boxes.push_back(box_of(p.legend_title, plot_left, legend_baseline, label_size, false, "start"));
  for (const legend_entry& e : legend_rows(p, legend_baseline, panel_text_end(f, area.right())))
    boxes.push_back(box_of(e.label, e.x + legend_label_offset, e.baseline, label_size, false, "start"));
  const frequency_axis axis = axis_of(f);
  for (const double hz : layout.labelled_hz)
    boxes.push_back(box_of(frequency_label(hz), axis.x(hz, area), area.bottom() + frequency_label_below,
                           label_size, false, "middle"));
  boxes.push_back(box_of("Частота, Гц", area.left + area.width / 2, area.bottom() + frequency_title_below,
                         label_size, false, "middle"));
  const gain_scale scale = value_scale(f, p.axis);
  for (const double db : gain_ticks(scale))
    boxes.push_back(box_of(number_text(db, decimals_for(scale.step), f.separator), area.left - 8,
                           gain_y(db, scale, area) + 4.5, label_size, false, "end"));
  // Turned a quarter to the left about its baseline's middle.
  const double length = text_width(axis_title(p.axis), label_size, false);
  const double middle = area.top + area.height / 2;
  boxes.push_back(
      {std::string(axis_title(p.axis)),
       {value_title_x - ascent * label_size, middle - length / 2, (ascent + descent) * label_size, length},
       label_size});
}

}  // namespace

std::vector<text_box> text_boxes(const figure& f) {
  const figure_layout layout = layout_of(f);
  std::vector<text_box> boxes;
  for (const text_line& line : layout.title)
    boxes.push_back(box_of(line.text, line.x, line.baseline, line.size, line.bold, "start"));
  for (std::size_t i = 0; i < f.panels.size(); ++i)
    if (f.panels[i].shown) add_panel_boxes(f, layout, i, boxes);
  return boxes;
}

gain_scale value_scale(const figure& f, panel_axis axis) {
  double lowest = std::numeric_limits<double>::infinity();
  double highest = -lowest;
  // A value that is no number has no place on a scale; its point is not drawn.
  const auto take = [&](double value) {
    if (!std::isfinite(value)) return;
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
  };
  if (const std::optional<axis_range>& held = f.held_axes[static_cast<std::size_t>(axis)]) {
    take(held->low);
    take(held->high);
  }
  for (const panel& p : f.panels) {
    if (!p.shown || p.axis != axis) continue;
    for (const curve& c : p.curves)
      for (const point& pt : c.points) take(pt.gain_db);
    for (const shaded_band& b : p.bands)
      for (const band_edge& e : b.edges) {
        take(e.low_db);
        take(e.high_db);
      }
  }
  if (lowest > highest) return nothing_drawn;
  return gain_scale_for(lowest, highest);
}

gain_scale gain_scale_for(double lowest_db, double highest_db) {
  if (!std::isfinite(lowest_db) || !std::isfinite(highest_db) || lowest_db > highest_db) return nothing_drawn;
  // Beyond this the steps and the ends would overflow.
  constexpr double largest_db = 1e300;
  lowest_db = std::clamp(lowest_db, -largest_db, largest_db);
  highest_db = std::clamp(highest_db, -largest_db, largest_db);
  if (highest_db - lowest_db < 1) {
    const double middle = (lowest_db + highest_db) / 2;
    lowest_db = middle - 0.5;
    highest_db = middle + 0.5;
  }
  constexpr std::array<double, 3> mantissas = {1, 2, 5};
  // The snapping tolerates the rounding of values that sit on a tick.
  constexpr double slack = 1e-9;
  // From a tenth of a dB up, the decades that reach past largest_db.
  constexpr int decades = 302;
  double decade = 0.1;
  for (int k = 0; k < decades; ++k, decade *= 10)
    for (const double m : mantissas) {
      const double step = m * decade;
      const double low = std::floor(lowest_db / step + slack);
      const double high = std::ceil(highest_db / step - slack);
      // At least one interval: a flat curve far from zero does not widen by
      // half a dB, its ends would meet.
      if (high - low >= 1 && high - low <= max_intervals) return {low * step, high * step, step};
    }
  return nothing_drawn;
}

std::vector<double> gain_ticks(const gain_scale& scale) {
  const double intervals = std::round((scale.high - scale.low) / scale.step);
  // No scale of gain_scale_for has more; other ones get no ticks.
  if (!(intervals >= 0 && intervals <= max_intervals)) return {};
  std::vector<double> ticks;
  for (int i = 0; i <= static_cast<int>(intervals); ++i) ticks.push_back(scale.low + scale.step * i);
  return ticks;
}

double frequency_x(double hz, double left, double width) {
  return frequency_x(hz, left, width, network::band_low_hz, network::band_high_hz);
}

double frequency_x(double hz, double left, double width, double low_hz, double high_hz) {
  return left + std::log10(hz / low_hz) / std::log10(high_hz / low_hz) * width;
}

double frequency_at(double x, double left, double width, double low_hz, double high_hz) {
  return low_hz * std::pow(high_hz / low_hz, (x - left) / width);
}

std::vector<double> frequency_gridlines() {
  return frequency_gridlines(network::band_low_hz, network::band_high_hz);
}

std::vector<double> frequency_gridlines(double low_hz, double high_hz) {
  std::vector<double> lines;
  if (!(low_hz > 0 && high_hz >= low_hz && std::isfinite(high_hz))) return lines;
  // Whole decades from the one below low_hz, each from its exponent, so that
  // no step drifts and a decade too small for a double does not stop the count.
  const auto first = static_cast<int>(std::floor(std::log10(low_hz)));
  const auto last = static_cast<int>(std::floor(std::log10(high_hz)));
  for (int e = first; e <= last; ++e)
    for (const double m : {1.0, 2.0, 5.0})
      if (const double hz = m * std::pow(10.0, e); hz >= low_hz && hz <= high_hz) lines.push_back(hz);
  return lines;
}

std::string frequency_label(double hz) {
  if (hz >= 1000) return decimal_text(hz / 1000, ".") + " к";
  return decimal_text(hz, ".");
}

std::string escape_xml(std::string_view text) {
  std::string escaped;
  for (const char c : text) switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      default: escaped += c;
    }
  return escaped;
}

namespace {

struct document_parts {
  std::string head;  // the declaration and the <svg> element's start
  elements body;
};

document_parts parts_of(const figure& f) {
  const figure_layout layout = layout_of(f);
  const std::string w = coordinate(layout.width);
  const std::string h = coordinate(layout.height);
  document_parts d;
  d.head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" baseProfile=\"tiny\" width=\"" +
      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
  std::string svg;
  if (!f.title_lines.empty()) svg += "<title>" + escape_xml(f.title_lines.front()) + "</title>\n";
  // The small print once more, whole, for readers that take no drawn text.
  if (f.title_lines.size() > 1) {
    std::string desc;
    for (std::size_t i = 1; i < f.title_lines.size(); ++i) desc += (i > 1 ? "\n" : "") + f.title_lines[i];
    svg += "<desc>" + escape_xml(desc) + "</desc>\n";
  }
  svg += "<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"#ffffff\"/>\n";
  svg += title_svg(layout.title);
  d.body.push_back({layer::still, std::move(svg)});
  const gain_scale gain = value_scale(f, panel_axis::gain);
  for (std::size_t i = 0; i < f.panels.size(); ++i)
    if (f.panels[i].shown)
      panel_svg(f.panels[i], i, layout,
                f.panels[i].axis == panel_axis::phase ? value_scale(f, panel_axis::phase) : gain, f, d.body);
  return d;
}

constexpr std::string_view document_end = "</svg>\n";

}  // namespace

std::string svg_document(const figure& f) {
  const document_parts d = parts_of(f);
  std::string svg = d.head;
  for (const element& e : d.body) svg += e.svg;
  return svg + std::string(document_end);
}

svg_layers svg_layers_of(const figure& f) {
  document_parts d = parts_of(f);
  svg_layers layers{d.head, d.head, d.head, {}, std::string(document_end)};
  for (element& e : d.body) {
    if (e.svg.empty()) continue;
    if (e.in == layer::still) {
      layers.still += e.svg;
      continue;
    }
    layers.moving += e.svg;
    layers.moving_pieces.push_back(std::move(e.svg));
  }
  layers.still += document_end;
  layers.moving += document_end;
  return layers;
}

}  // namespace quarvelline::plot
