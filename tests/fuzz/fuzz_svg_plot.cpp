// SPDX-License-Identifier: MIT
// libFuzzer target: a figure from fuzzed curves, bands, panels, frequency
// axis and size, any of their numbers possibly NaN, infinite, huge or
// subnormal. Its SVG document must come back, be well-formed XML to
// libxml2, and hold no "nan" or "inf": a point that has no place is left
// out. The texts are XML characters from a small alphabet with the ones
// to escape, without the letters of "nan" and "inf", so that a number is
// all that could write them.
#include <fuzzer/FuzzedDataProvider.h>
#include <libxml/parser.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "require.h"
#include "svg_plot.h"

namespace {

namespace qp = quarvelline::plot;

// A number of the figure: an awkward one from the table or any double.
double number(FuzzedDataProvider& fuzz) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr std::array<double, 14> awkward = {0,
                                              -0.0,
                                              20,
                                              1000,
                                              20000,
                                              -20,
                                              1e-320,
                                              4.9e-324,
                                              1e300,
                                              -1e300,
                                              std::numeric_limits<double>::max(),
                                              -std::numeric_limits<double>::max(),
                                              inf,
                                              std::numeric_limits<double>::quiet_NaN()};
  if (fuzz.ConsumeBool()) return fuzz.ConsumeBool() ? -inf : fuzz.PickValueInArray(awkward);
  return fuzz.ConsumeFloatingPoint<double>();
}

std::string text(FuzzedDataProvider& fuzz) {
  constexpr std::array<std::string_view, 16> alphabet = {"a",  "b", " ",  ";", ",", "&", "<", ">",
                                                         "\"", "'", "Ом", "∥", "—", "ж", "7", "."};
  std::string t;
  const std::size_t length = fuzz.ConsumeIntegralInRange<std::size_t>(0, 80);
  for (std::size_t i = 0; i < length; ++i) t += fuzz.PickValueInArray(alphabet);
  return t;
}

std::string colour(FuzzedDataProvider& fuzz) {
  constexpr std::string_view hex = "0123456789abcdef";
  std::string c = "#";
  for (int i = 0; i < 6; ++i) c += hex[fuzz.ConsumeIntegralInRange<std::size_t>(0, 15)];
  return c;
}

qp::curve curve(FuzzedDataProvider& fuzz) {
  qp::curve c{text(fuzz), {}};
  const std::size_t points = fuzz.ConsumeIntegralInRange<std::size_t>(0, 60);
  for (std::size_t i = 0; i < points; ++i) {
    const double hz = fuzz.ConsumeBool() ? 20 * std::pow(10.0, static_cast<double>(i) / 20) : number(fuzz);
    c.points.push_back({hz, number(fuzz)});
  }
  if (fuzz.ConsumeBool())
    c.look = qp::stroke{colour(fuzz), fuzz.ConsumeFloatingPointInRange(0.5, 6.0), fuzz.ConsumeBool()};
  return c;
}

qp::shaded_band band(FuzzedDataProvider& fuzz) {
  qp::shaded_band b{text(fuzz), colour(fuzz), {}};
  const std::size_t edges = fuzz.ConsumeIntegralInRange<std::size_t>(0, 30);
  for (std::size_t i = 0; i < edges; ++i) b.edges.push_back({number(fuzz), number(fuzz), number(fuzz)});
  return b;
}

qp::panel panel(FuzzedDataProvider& fuzz) {
  qp::panel p{text(fuzz), text(fuzz), {}};
  const std::size_t curves = fuzz.ConsumeIntegralInRange<std::size_t>(0, 7);
  for (std::size_t i = 0; i < curves; ++i) p.curves.push_back(curve(fuzz));
  const std::size_t bands = fuzz.ConsumeIntegralInRange<std::size_t>(0, 2);
  for (std::size_t i = 0; i < bands; ++i) p.bands.push_back(band(fuzz));
  p.axis = fuzz.ConsumeBool() ? qp::panel_axis::gain : qp::panel_axis::phase;
  p.shown = fuzz.ConsumeIntegralInRange(0, 3) != 0;
  return p;
}

qp::figure figure(FuzzedDataProvider& fuzz) {
  constexpr std::array<quarvelline::text::decimal_separator, 3> separators = {U'.', U',', U'\u066B'};
  qp::figure f;
  const std::size_t lines = fuzz.ConsumeIntegralInRange<std::size_t>(0, 3);
  for (std::size_t i = 0; i < lines; ++i) f.title_lines.push_back(text(fuzz));
  f.panels = {panel(fuzz), panel(fuzz)};
  f.separator = fuzz.PickValueInArray(separators);
  if (fuzz.ConsumeBool()) {
    f.low_hz = number(fuzz);
    f.high_hz = number(fuzz);
  }
  if (fuzz.ConsumeBool()) f.size = qp::figure_size{number(fuzz), number(fuzz)};
  return f;
}

bool well_formed(const std::string& svg) {
  xmlDocPtr doc = xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "figure.svg", "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
  if (doc == nullptr) return false;
  xmlFreeDoc(doc);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider fuzz(data, size);
  const std::string svg = qp::svg_document(figure(fuzz));
  require(well_formed(svg), "well_formed(svg)");
  for (const std::string_view word : {"nan", "inf", "NAN", "INF", "Nan", "Inf"})
    if (const std::size_t at = svg.find(word); at != std::string::npos) {
      const std::size_t from = at < 200 ? 0 : at - 200;
      std::fprintf(stderr, "%s\n", svg.substr(from, 400).c_str());
      require(false, "a number that is not finite");
    }
  return 0;
}
