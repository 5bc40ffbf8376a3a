// SPDX-License-Identifier: MIT
#include "svg_plot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace quarvelline::plot {

namespace {

constexpr std::string_view font_family = "DejaVu Sans, Liberation Sans, sans-serif";
constexpr std::string_view minus_sign = "\u2212";
constexpr std::string_view axis_colour = "#333333";
constexpr std::string_view grid_colour = "#d4d4d4";
constexpr int max_intervals = 8;

constexpr double title_height = 70;
constexpr double panel_height = 415;
constexpr double plot_left = 80;
constexpr double plot_width = 680;  // room for the centred "20 к" at its end
constexpr double plot_offset = 58;  // below the panel's top: its title and legend
constexpr double plot_height = 300;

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

std::string with_separator(std::string text, std::string_view separator) {
  if (const std::size_t at = text.find('.'); at != std::string::npos) text.replace(at, 1, separator);
  if (text.starts_with('-')) text.replace(0, 1, minus_sign);
  return text;
}

struct text_style {
  double size = 13;
  std::string_view anchor = "start";
  bool bold = false;
  std::string_view colour = "#000000";
};

std::string text_element(double x, double y, std::string_view text, const text_style& style,
                         std::string_view transform = {}) {
  std::string e = "<text x=\"" + coordinate(x) + "\" y=\"" + coordinate(y) + "\" font-family=\"" +
                  std::string(font_family) + "\" font-size=\"" + coordinate(style.size) + "\" fill=\"" +
                  std::string(style.colour) + "\"";
  if (style.anchor != "start") e += " text-anchor=\"" + std::string(style.anchor) + "\"";
  if (style.bold) e += " font-weight=\"bold\"";
  if (!transform.empty()) e += " transform=\"" + std::string(transform) + "\"";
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

gain_scale common_scale(const figure& f) {
  double lowest = std::numeric_limits<double>::infinity();
  double highest = -lowest;
  for (const panel& p : f.panels)
    for (const curve& c : p.curves)
      for (const point& pt : c.points) {
        lowest = std::min(lowest, pt.gain_db);
        highest = std::max(highest, pt.gain_db);
      }
  if (lowest > highest) return gain_scale_for(-1, 0);  // nothing to draw
  return gain_scale_for(lowest, highest);
}

std::string frequency_grid(const box& area) {
  std::string svg;
  for (const double hz : frequency_gridlines()) {
    const double x = frequency_x(hz, area.left, area.width);
    svg += line_element(x, area.top, x, area.bottom(), grid_colour, 1);
    svg += text_element(x, area.bottom() + 18, frequency_label(hz), {.anchor = "middle"});
  }
  svg += text_element(area.left + area.width / 2, area.bottom() + 40, "Частота, Гц", {.anchor = "middle"});
  return svg;
}

std::string gain_grid(const box& area, const gain_scale& scale, std::string_view separator) {
  std::string svg;
  for (const double db : gain_ticks(scale)) {
    const double y = gain_y(db, scale, area);
    svg += line_element(area.left, y, area.right(), y, grid_colour, 1);
    svg += text_element(area.left - 8, y + 4.5, number_text(db, decimals_for(scale.step), separator),
                        {.anchor = "end"});
  }
  const double x = 26;
  const double y = area.top + area.height / 2;
  svg += text_element(x, y, "Усиление, дБ", {.anchor = "middle"},
                      "rotate(-90 " + coordinate(x) + " " + coordinate(y) + ")");
  return svg;
}

std::string path_data(const std::vector<point>& points, const gain_scale& scale, const box& area) {
  std::string d;
  for (const point& p : points) {
    d += d.empty() ? "M" : " L";
    d += coordinate(frequency_x(p.hz, area.left, area.width)) + " " +
         coordinate(gain_y(p.gain_db, scale, area));
  }
  return d;
}

std::string curve_paths(const panel& p, const gain_scale& scale, const box& area) {
  std::string svg;
  for (std::size_t i = 0; i < p.curves.size() && i < curve_colours.size(); ++i)
    svg += "<path d=\"" + path_data(p.curves[i].points, scale, area) + "\" fill=\"none\" stroke=\"" +
           std::string(curve_colours[i]) + "\" stroke-width=\"2.5\" stroke-linejoin=\"round\"/>\n";
  return svg;
}

// One row under the panel's title: a stroke of each colour and its label.
std::string legend(const panel& p, double y) {
  std::string svg = text_element(plot_left, y, p.legend_title, {});
  constexpr double first = 260;
  constexpr double spacing = 95;
  for (std::size_t i = 0; i < p.curves.size() && i < curve_colours.size(); ++i) {
    const double x = first + spacing * static_cast<double>(i);
    svg += line_element(x, y - 4.5, x + 26, y - 4.5, curve_colours[i], 4);
    svg += text_element(x + 32, y, p.curves[i].label, {});
  }
  return svg;
}

std::string panel_svg(const panel& p, std::size_t index, const gain_scale& scale,
                      std::string_view separator) {
  const box area = plot_area(index);
  const double top = area.top - plot_offset;
  std::string svg = text_element(plot_left, top + 18, p.title, {.size = 15, .bold = true});
  svg += legend(p, top + 42);
  svg += frequency_grid(area);
  svg += gain_grid(area, scale, separator);
  svg += curve_paths(p, scale, area);
  svg += "<rect x=\"" + coordinate(area.left) + "\" y=\"" + coordinate(area.top) + "\" width=\"" +
         coordinate(area.width) + "\" height=\"" + coordinate(area.height) + "\" fill=\"none\" stroke=\"" +
         std::string(axis_colour) + "\" stroke-width=\"1.2\"/>\n";
  return svg;
}

}  // namespace

box plot_area(std::size_t panel_index) {
  return {plot_left, title_height + panel_height * static_cast<double>(panel_index) + plot_offset, plot_width,
          plot_height};
}

gain_scale gain_scale_for(double lowest_db, double highest_db) {
  if (highest_db - lowest_db < 1) {
    const double middle = (lowest_db + highest_db) / 2;
    lowest_db = middle - 0.5;
    highest_db = middle + 0.5;
  }
  constexpr std::array<double, 3> mantissas = {1, 2, 5};
  // The snapping tolerates the rounding of values that sit on a tick.
  constexpr double slack = 1e-9;
  for (double decade = 0.1;; decade *= 10)
    for (const double m : mantissas) {
      const double step = m * decade;
      const double low = std::floor(lowest_db / step + slack);
      const double high = std::ceil(highest_db / step - slack);
      if (high - low <= max_intervals) return {low * step, high * step, step};
    }
}

std::vector<double> gain_ticks(const gain_scale& scale) {
  std::vector<double> ticks;
  const auto intervals = static_cast<int>(std::lround((scale.high - scale.low) / scale.step));
  for (int i = 0; i <= intervals; ++i) ticks.push_back(scale.low + scale.step * i);
  return ticks;
}

double frequency_x(double hz, double left, double width) {
  return left + std::log10(hz / lowest_hz) / std::log10(highest_hz / lowest_hz) * width;
}

std::vector<double> frequency_gridlines() {
  std::vector<double> lines;
  for (double decade = 10; decade <= highest_hz; decade *= 10)
    for (const double m : {1.0, 2.0, 5.0})
      if (const double hz = m * decade; hz >= lowest_hz && hz <= highest_hz) lines.push_back(hz);
  return lines;
}

std::string frequency_label(double hz) {
  if (hz >= 1000) return decimal_text(hz / 1000, ".") + " к";
  return decimal_text(hz, ".");
}

std::string number_text(double value, int decimals, std::string_view separator) {
  std::array<char, 64> text{};
  const auto [end, ec] =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
  if (ec != std::errc{}) return "?";
  std::string s(text.data(), end);
  if (s.find_first_not_of("-0.") == std::string::npos && s.starts_with('-')) s.erase(0, 1);  // no "−0"
  return with_separator(std::move(s), separator);
}

std::string decimal_text(double value, std::string_view separator) {
  std::array<char, 64> text{};
  const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{}) return "?";
  return with_separator(std::string(text.data(), end), separator);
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

std::string svg_document(const figure& f) {
  const std::string w = coordinate(figure_width);
  const std::string h = coordinate(figure_height);
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" baseProfile=\"tiny\" width=\"" +
      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
  if (!f.title_lines.empty()) svg += "<title>" + escape_xml(f.title_lines.front()) + "</title>\n";
  svg += "<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"#ffffff\"/>\n";
  // The first line is the heading, the others its small print.
  double y = 28;
  for (std::size_t i = 0; i < f.title_lines.size(); ++i) {
    const bool heading = i == 0;
    svg += text_element(plot_left, y, f.title_lines[i], {.size = heading ? 18.0 : 13.0, .bold = heading});
    y += heading ? 24 : 18;
  }
  const gain_scale scale = common_scale(f);
  for (std::size_t i = 0; i < f.panels.size(); ++i) svg += panel_svg(f.panels[i], i, scale, f.separator);
  return svg + "</svg>\n";
}

}  // namespace quarvelline::plot
