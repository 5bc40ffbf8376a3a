// SPDX-License-Identifier: MIT
// The response window's figure without a window: the axes held across the
// pots' positions, the readout under the pointer, the compared design and
// the data's conditions.
#include "window_figure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "named_rows.h"
#include "network.h"
#include "number_text.h"
#include "response_figure.h"
#include "svg_plot.h"

namespace {

using namespace quarvelline;
using response::figure_request;
using response::frequency_range;

network::part_values parts_for(double r_kohm) {
  const std::optional<network::part_values> v = network::part_values_for_r(static_cast<float>(r_kohm), {});
  if (!v) throw std::runtime_error("R not accepted");
  return *v;
}

// A 12AX7 stage: 38 kOhm source into a cathode follower.
const network::controls stage{.source_ohms = 38e3, .load_ohms = 1e6, .load_farads = 150e-12};

figure_request request_for(const network::controls& c, bool normalise, bool phase) {
  figure_request r;
  r.used = parts_for(120);
  r.controls = c;
  r.normalise = normalise;
  r.phase = phase;
  r.r_text = "120";
  return r;
}

// ---- The axes held while the sliders move ----

struct held_case {
  const char* name;
  network::controls stages;
  bool normalise;
  frequency_range range;
};

class HeldAxes : public testing::TestWithParam<held_case> {};

// Every corner and the middle of both pots' travel: with the axes held the
// scales are one.
TEST_P(HeldAxes, StayPutAcrossPositions) {
  const held_case& c = GetParam();
  const std::optional<response::held_axes> axes =
      response::held_axes_for(parts_for(120), c.stages, c.range, c.normalise);
  ASSERT_TRUE(axes);
  std::optional<plot::gain_scale> held_gain, held_phase;
  for (const auto& [treble, bass] : {std::pair{0.0, 0.0}, {1.0, 1.0}, {0.5, 0.5}, {0.0, 1.0}, {1.0, 0.0}}) {
    network::controls at = c.stages;
    at.treble = treble;
    at.bass = bass;
    figure_request r = request_for(at, c.normalise, true);
    r.range = c.range;
    r.axes = axes;
    const plot::figure f = response::make_window_figure(r).figure;
    const plot::gain_scale gain = plot::value_scale(f, plot::panel_axis::gain);
    const plot::gain_scale phase = plot::value_scale(f, plot::panel_axis::phase);
    if (!held_gain) held_gain = gain, held_phase = phase;
    EXPECT_DOUBLE_EQ(gain.low, held_gain->low) << treble << " " << bass;
    EXPECT_DOUBLE_EQ(gain.high, held_gain->high) << treble << " " << bass;
    EXPECT_DOUBLE_EQ(phase.low, held_phase->low) << treble << " " << bass;
    EXPECT_DOUBLE_EQ(phase.high, held_phase->high) << treble << " " << bass;
  }
}

// Left to the data, the 12AX7 stage's axis moves between two positions: what
// holding it is for.
TEST(HeldAxes, AreNeededForTheStage) {
  network::controls low = stage, high = stage;
  low.treble = low.bass = 0;
  high.treble = high.bass = 1;
  const auto scale_at = [](const network::controls& c) {
    return plot::value_scale(response::make_window_figure(request_for(c, false, false)).figure,
                             plot::panel_axis::gain);
  };
  EXPECT_NE(scale_at(low).low, scale_at(high).low);
}

// The held range holds positions between the whole steps and frequencies
// between the window's, straight from the library, and its ends are round.
TEST_P(HeldAxes, HoldEveryPositionOnRoundEnds) {
  const held_case& c = GetParam();
  const network::part_values v = parts_for(120);
  const std::optional<response::held_axes> axes = response::held_axes_for(v, c.stages, c.range, c.normalise);
  ASSERT_TRUE(axes);
  EXPECT_EQ(std::fmod(axes->gain.low, 5), 0);
  EXPECT_EQ(std::fmod(axes->gain.high, 5), 0);
  EXPECT_GE(axes->phase.low, -180);
  EXPECT_LE(axes->phase.high, 180);
  const response::range_limits limits = response::limits_of(c.range);
  for (const double treble : {0.03, 0.37, 0.61, 0.98})
    for (const double bass : {0.02, 0.44, 0.77, 0.99})
      for (double hz = limits.low_hz * 1.07; hz < limits.high_hz; hz *= 1.31) {
        network::controls at = c.stages;
        at.treble = treble;
        at.bass = bass;
        const double offset = c.normalise ? network::response_at(v, at, 1000).gain_db : 0;
        const network::response_point p = network::response_at(v, at, hz);
        EXPECT_GE(p.gain_db - offset, axes->gain.low) << treble << " " << bass << " " << hz;
        EXPECT_LE(p.gain_db - offset, axes->gain.high) << treble << " " << bass << " " << hz;
        EXPECT_GE(p.phase_deg, axes->phase.low);
        EXPECT_LE(p.phase_deg, axes->phase.high);
      }
}

INSTANTIATE_TEST_SUITE_P(Rows, HeldAxes,
                         testing::Values(held_case{"Ideal", {}, false, frequency_range::audio},
                                         held_case{"Stage", stage, false, frequency_range::audio},
                                         held_case{"StageNormalised", stage, true, frequency_range::audio},
                                         held_case{"WideRange", stage, false, frequency_range::wide}),
                         row_name);

// Data beyond the held range, a band wider than any position, widens it
// rather than leaving the plot.
TEST(HeldAxes, WidenForDataBeyondThem) {
  figure_request r = request_for(stage, false, false);
  r.axes = response::held_axes{{-10, -5}, {-45, 45}};
  const plot::figure f = response::make_window_figure(r).figure;
  const plot::gain_scale gain = plot::value_scale(f, plot::panel_axis::gain);
  EXPECT_LT(gain.low, -10) << "the curves reach below the held range";
  for (const plot::curve& c : f.panels[0].curves)
    for (const plot::point& p : c.points) {
      EXPECT_GE(p.gain_db, gain.low);
      EXPECT_LE(p.gain_db, gain.high);
    }
}

// ---- The readout under the pointer ----

// At the window's frequencies and between them, the library's gain within
// what a straight line in log f over a 24th of a decade misses.
TEST(CursorValues, AreTheLibrarysGainThere) {
  network::controls at = stage;
  at.treble = 0.3;
  at.bass = 0.8;
  figure_request r = request_for(at, false, false);
  r.exact = network::part_values_for_r(120, {.origin = network::value_origin::exact_single});
  const response::window_figure drawn = response::make_window_figure(r);
  for (const double hz : {20.0, 37.3, 1000.0, 2345.6, 20000.0}) {
    const response::cursor_reading reading = response::cursor_values(drawn, hz);
    EXPECT_DOUBLE_EQ(reading.hz, hz);
    ASSERT_EQ(reading.gains.size(), 2u);
    EXPECT_EQ(reading.gains[0].first, "точные значения деталей");
    EXPECT_NEAR(reading.gains[0].second, network::response_at(*r.exact, at, hz).gain_db, 0.02) << hz;
    EXPECT_EQ(reading.gains[1].first, "R1 3,0/R3 8,0");
    EXPECT_NEAR(reading.gains[1].second, network::response_at(r.used, at, hz).gain_db, 0.02) << hz;
  }
  EXPECT_DOUBLE_EQ(response::cursor_values(drawn, 5).hz, 20) << "held to the window's frequencies";
  EXPECT_DOUBLE_EQ(response::cursor_values(drawn, 1e6).hz, 20000);
}

struct readout_case {
  const char* name;
  double hz;
  std::vector<std::pair<std::string, double>> gains;
  const char* expected;
};

class CursorText : public testing::TestWithParam<readout_case> {};

TEST_P(CursorText, SaysFrequencyAndGainsInRussian) {
  EXPECT_EQ(response::cursor_text({GetParam().hz, GetParam().gains}, U','), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CursorText,
    testing::Values(
        readout_case{
            "OneKilohertz", 1000, {{"R1 5,0/R3 5,0", -20.8312}}, "1,00 кГц: R1 5,0/R3 5,0 −20,83 дБ"},
        readout_case{"Hertz", 245.4, {{"R1 0,0/R3 10,0", 3.456}}, "245 Гц: R1 0,0/R3 10,0 3,46 дБ"},
        readout_case{"TensOfKilohertz", 12345, {{"а", -1}, {"б", -2}}, "12,3 кГц: а −1,00 дБ; б −2,00 дБ"},
        readout_case{"RoundsUpToTheNextUnit", 999.7, {}, "1,00 кГц:"}),
    row_name);

}  // namespace

namespace {

// ---- A design compared ----

// Another R and another load, at this design's positions: the legend's
// largest difference is the largest over the window's frequencies, each
// gain straight from the library.
TEST(ComparedDesign, LegendStatesTheLargestDifference) {
  network::controls at = stage;
  at.treble = 0.7;
  at.bass = 0.2;
  figure_request r = request_for(at, false, false);
  network::controls other = stage;
  other.load_ohms = 100e3;
  other.treble = other.bass = 0;  // not used: the request's positions are
  r.compared = response::compared_design{"x.json", parts_for(100), other};
  const response::window_figure drawn = response::make_window_figure(r);

  other.treble = at.treble;
  other.bass = at.bass;
  double largest = 0, where = 0;
  for (const double hz : response::window_frequencies(frequency_range::audio)) {
    const double d = std::abs(network::response_at(r.used, at, hz).gain_db -
                              network::response_at(parts_for(100), other, hz).gain_db);
    if (d > largest) largest = d, where = hz;
  }
  ASSERT_TRUE(drawn.largest_compared_difference);
  EXPECT_NEAR(drawn.largest_compared_difference->db, largest, 1e-9);
  EXPECT_DOUBLE_EQ(drawn.largest_compared_difference->hz, where);
  const std::string hz_text = where >= 1000 ? text::number_text(where / 1000, 1, U',') + " кГц"
                                            : text::number_text(where, 0, U',') + " Гц";
  const std::string label =
      "Проект «x.json»: наибольшее отличие " + text::number_text(largest, 2, U',') + " дБ на " + hz_text;
  bool dashed_with_label = false;
  for (const plot::curve& c : drawn.figure.panels[0].curves)
    if (c.label == label) dashed_with_label = c.look && c.look->dashed;
  EXPECT_TRUE(dashed_with_label) << label;
  EXPECT_NE(response::csv_text(drawn, U',').find("\"Проект «x.json», дБ\""), std::string::npos);
  EXPECT_NE(response::figure_summary(r, drawn).find("С проектом «x.json» наибольшее отличие"),
            std::string::npos);
}

// ---- Texts ----

// The positions parted by a semicolon, the comma being the decimal separator;
// the CSV's headings as a spreadsheet shows them.
TEST(FigureTexts, PositionsAndHeadings) {
  network::controls at = stage;
  at.treble = 1;
  at.bass = 0.8;
  figure_request r = request_for(at, false, false);
  r.band = std::vector<network::band_point>{};
  for (const double hz : response::window_frequencies(frequency_range::audio))
    r.band->push_back({hz, -30, -10});
  const response::window_figure drawn = response::make_window_figure(r);
  EXPECT_EQ(drawn.figure.panels[0].title,
            "Положения: R1 — 10,0; R3 — 8,0. Серые линии — R3 в других положениях.");
  EXPECT_TRUE(response::figure_summary(r, drawn).starts_with("Положения: R1 — 10,0; R3 — 8,0. "));
  const std::string csv = response::csv_text(drawn, U',');
  const std::string header = csv.substr(csv.find("\"Частота, Гц\""));
  for (const char* heading :
       {"\"Коэффициент передачи при R1 = 10,0; R3 = 8,0, дБ\"", "\"Нижняя граница разброса (5 %), дБ\"",
        "\"Верхняя граница разброса (95 %), дБ\""})
    EXPECT_NE(header.substr(0, header.find("\r\n")).find(heading), std::string::npos) << heading;
}

// The conditions stated once, for every surface: the figure's small print,
// the SVG's description and the CSV's first lines, before its header.
TEST(FigureTexts, ConditionsHeadTheCsvAndTheSvg) {
  figure_request r = request_for(stage, false, false);
  r.conditions = {"Цель: подъём низких 15 дБ; подъём высоких 15 дБ"};
  const response::window_figure drawn = response::make_window_figure(r);
  ASSERT_EQ(drawn.conditions.size(), 2u);
  EXPECT_EQ(drawn.conditions[0], plot::conditions_line(stage, U',', ""));
  EXPECT_NE(drawn.conditions[0].find("источник: 38 кОм"), std::string::npos);
  EXPECT_EQ(drawn.conditions[1], r.conditions[0]);
  EXPECT_EQ(std::vector<std::string>(drawn.figure.title_lines.begin() + 1, drawn.figure.title_lines.end()),
            drawn.conditions);

  const std::string csv = response::csv_text(drawn, U',');
  EXPECT_TRUE(csv.starts_with("\"" + drawn.conditions[0] + "\"\r\n\"" + drawn.conditions[1] +
                              "\"\r\n\"Частота, Гц\";"))
      << csv.substr(0, 300);
  const std::string svg = plot::svg_document(drawn.figure);
  EXPECT_NE(
      svg.find("<desc>" + plot::escape_xml(drawn.conditions[0] + "\n" + drawn.conditions[1]) + "</desc>"),
      std::string::npos);
}

// ---- The screen's layers ----

// The lines of a document between its <svg> element's start and its end.
std::vector<std::string> body_lines(const std::string& svg) {
  std::vector<std::string> lines;
  std::size_t at = svg.find('\n', svg.find("<svg ")) + 1;
  for (std::size_t end = svg.find('\n', at); end != std::string::npos; at = end + 1, end = svg.find('\n', at))
    if (svg.compare(at, end - at, "</svg>") != 0) lines.push_back(svg.substr(at, end - at));
  return lines;
}

// With the axes held, a slider step leaves the still layer as it was; the
// two layers hold each line of the document once, the moving one's in the
// document's order, and nothing of the document's size differs.
TEST(ScreenLayers, StillWhileThePotsMoveAndTogetherTheDocument) {
  const network::controls at = stage;
  const std::optional<response::held_axes> axes =
      response::held_axes_for(parts_for(120), at, frequency_range::audio, false);
  ASSERT_TRUE(axes);
  std::optional<std::string> still;
  for (const auto& [treble, bass] : {std::pair{0.0, 0.0}, {0.3, 0.8}, {1.0, 1.0}, {0.5, 0.1}}) {
    figure_request r = request_for(at, false, true);
    r.controls.treble = treble;
    r.controls.bass = bass;
    r.axes = axes;
    r.exact = network::part_values_for_r(120, {.origin = network::value_origin::exact_single});
    plot::figure f = response::make_window_figure(r).figure;
    f.size = plot::figure_size{900, 640};
    const plot::svg_layers layers = plot::svg_layers_of(f);
    if (!still) still = layers.still;
    EXPECT_EQ(layers.still, *still) << treble << " " << bass;

    const std::string document = plot::svg_document(f);
    const std::string head = document.substr(0, document.find('\n', document.find("<svg ")) + 1);
    EXPECT_TRUE(layers.still.starts_with(head));
    EXPECT_TRUE(layers.moving.starts_with(head));
    std::vector<std::string> both = body_lines(layers.still), moving = body_lines(layers.moving);
    both.insert(both.end(), moving.begin(), moving.end());
    std::vector<std::string> whole = body_lines(document);
    std::vector<std::string> in_order;
    for (const std::string& line : whole)
      if (std::find(moving.begin(), moving.end(), line) != moving.end()) in_order.push_back(line);
    EXPECT_EQ(in_order, moving);
    std::sort(both.begin(), both.end());
    std::sort(whole.begin(), whole.end());
    EXPECT_EQ(both, whole);
    EXPECT_EQ(layers.still.find("<path"), std::string::npos) << "no curve in the still layer";
    std::string pieces = layers.head;
    for (const std::string& piece : layers.moving_pieces) pieces += piece;
    EXPECT_EQ(pieces + layers.end, layers.moving) << "the pieces make the moving layer";
    EXPECT_EQ(layers.head, head);
  }
}

// ---- The curves across steps ----

// The figure's gain at one position of the pots, as the library gives it.
std::vector<double> library_gains(const figure_request& r, const network::controls& c) {
  const std::vector<double> hz = response::window_frequencies(r.range);
  const double offset = r.normalise ? network::response_at(r.used, c, 1000).gain_db : 0;
  std::vector<double> gains;
  for (const network::response_point& p : network::response_curve(r.used, c, hz))
    gains.push_back(p.gain_db - offset);
  return gains;
}

std::vector<double> gains_of(const plot::curve& c) {
  std::vector<double> gains;
  for (const plot::point& p : c.points) gains.push_back(p.gain_db);
  return gains;
}

struct step_case {
  const char* name;
  network::pot_role moved;
  double treble, bass;
  bool normalise;
  double source_ohms;
  double r_kohm;
};

// A sequence of steps, each figure's curves (the faint ones of the other
// positions of the pot last moved, then the current one) as the library
// gives them at those positions: none is one kept from an earlier step whose
// inputs differ.
TEST(FigureCurves, AreTheLibrarysAfterEveryStep) {
  using network::pot_role;
  const std::vector<step_case> steps = {
      {"Start", pot_role::bass, 0.5, 0.5, false, 38e3, 120},
      {"BassStep", pot_role::bass, 0.5, 0.57, false, 38e3, 120},
      {"BassOnAWholeStep", pot_role::bass, 0.5, 0.6, false, 38e3, 120},
      {"TrebleStep", pot_role::treble, 0.43, 0.6, false, 38e3, 120},
      {"TrebleAgain", pot_role::treble, 0.36, 0.6, false, 38e3, 120},
      {"Normalised", pot_role::treble, 0.36, 0.6, true, 38e3, 120},
      {"AnotherSource", pot_role::treble, 0.36, 0.6, true, 0, 120},
      {"AnotherR", pot_role::treble, 0.36, 0.6, true, 0, 470},
      {"BackToTheStart", pot_role::bass, 0.5, 0.5, false, 38e3, 120},
  };
  for (const step_case& step : steps) {
    SCOPED_TRACE(step.name);
    network::controls c = stage;
    c.source_ohms = step.source_ohms;
    c.treble = step.treble;
    c.bass = step.bass;
    figure_request r = request_for(c, step.normalise, false);
    r.used = parts_for(step.r_kohm);
    r.last_moved = step.moved;
    const std::vector<plot::curve> curves = response::make_window_figure(r).figure.panels[0].curves;
    std::vector<std::vector<double>> expected;
    for (int position = 0; position <= response::scale_top; ++position) {
      network::controls other = c;
      double& rotation = step.moved == pot_role::bass ? other.bass : other.treble;
      if (std::abs(rotation - position / 10.0) < 1e-9) continue;
      rotation = position / 10.0;
      expected.push_back(library_gains(r, other));
    }
    expected.push_back(library_gains(r, c));
    ASSERT_EQ(curves.size(), expected.size());
    for (std::size_t i = 0; i < curves.size(); ++i) EXPECT_EQ(gains_of(curves[i]), expected[i]) << i;
  }
}

}  // namespace
