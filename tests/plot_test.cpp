// SPDX-License-Identifier: MIT
// The SVG plot's pieces: the gain scale, the log frequency map, the labels,
// the escaping, and the curve families put into the right panels.
#include <gtest/gtest.h>

#include <string>

#include "named_rows.h"
#include "response_figure.h"
#include "svg_plot.h"

namespace {

using namespace quarvelline;
using plot::gain_scale;

struct scale_case {
  const char* name;
  double lowest, highest;
  gain_scale expected;
};

class GainScale : public testing::TestWithParam<scale_case> {};

TEST_P(GainScale, CoversTheDataWithRoundTicks) {
  const gain_scale s = plot::gain_scale_for(GetParam().lowest, GetParam().highest);
  EXPECT_DOUBLE_EQ(s.low, GetParam().expected.low);
  EXPECT_DOUBLE_EQ(s.high, GetParam().expected.high);
  EXPECT_DOUBLE_EQ(s.step, GetParam().expected.step);
}

INSTANTIATE_TEST_SUITE_P(Rows, GainScale,
                         testing::Values(scale_case{"TypicalCut", -20.3, -0.1, {-25, 0, 5}},
                                         scale_case{"EightTensExactly", -80, 0, {-80, 0, 10}},
                                         scale_case{"NineFivesTakeTens", -40.5, -1.2, {-50, 0, 10}},
                                         scale_case{"ValuesOnTicksStayEnds", -40, 0, {-40, 0, 5}},
                                         scale_case{"SmallAroundZero", -3.2, 3.2, {-4, 4, 1}},
                                         scale_case{"FlatWidenedToOneDecibel", -20, -20, {-20.6, -19.4, 0.2}},
                                         scale_case{"PositiveOnly", 0.4, 17, {0, 20, 5}}),
                         row_name);

TEST(GainTicks, RunFromLowToHighByTheStep) {
  EXPECT_EQ(plot::gain_ticks({-25, 0, 5}), (std::vector<double>{-25, -20, -15, -10, -5, 0}));
}

struct map_case {
  const char* name;
  double hz, expected_x;
};

class FrequencyMap : public testing::TestWithParam<map_case> {};

TEST_P(FrequencyMap, IsLogarithmicFromLeftToRight) {
  EXPECT_NEAR(plot::frequency_x(GetParam().hz, 80, 600), GetParam().expected_x, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Rows, FrequencyMap,
                         testing::Values(map_case{"Lowest", 20, 80}, map_case{"Highest", 20000, 680},
                                         map_case{"OneDecadeUp", 200, 280},
                                         map_case{"GeometricMiddle", 632.4555320336759, 380}),
                         row_name);

TEST(FrequencyGrid, StepsOneTwoFiveWithKiloLabels) {
  std::vector<std::string> labels;
  for (const double hz : plot::frequency_gridlines()) labels.push_back(plot::frequency_label(hz));
  EXPECT_EQ(labels,
            (std::vector<std::string>{"20", "50", "100", "200", "500", "1 к", "2 к", "5 к", "10 к", "20 к"}));
}

struct number_case {
  const char* name;
  double value;
  int decimals;
  const char* separator;
  const char* expected;
};

class NumberText : public testing::TestWithParam<number_case> {};

TEST_P(NumberText, UsesTheSeparatorAndTheMinusSign) {
  EXPECT_EQ(plot::number_text(GetParam().value, GetParam().decimals, GetParam().separator),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, NumberText,
                         testing::Values(number_case{"Whole", -20, 0, ",", "\u221220"},
                                         number_case{"Fraction", -2.5, 1, ",", "\u22122,5"},
                                         number_case{"MultibyteSeparator", 0.2, 1, "\u066B", "0\u066B2"},
                                         number_case{"RoundedToZeroHasNoSign", -0.04, 1, ".", "0.0"},
                                         number_case{"Positive", 5, 0, ",", "5"}),
                         row_name);

TEST(DecimalText, IsTheShortestWithTheSeparator) {
  EXPECT_EQ(plot::decimal_text(0.25, ","), "0,25");
  EXPECT_EQ(plot::decimal_text(600, ","), "600");
}

TEST(SvgDocument, EscapesTitlesAndLabels) {
  plot::figure f;
  f.title_lines = {"R & <b>", "\"quoted\" 'too'"};
  f.panels[0] = {"A < B", "", {{"x & y", {{20, -1}, {20000, -2}}}}};
  const std::string svg = plot::svg_document(f);
  for (const char* escaped :
       {"R &amp; &lt;b&gt;", "&quot;quoted&quot; &apos;too&apos;", "A &lt; B", "x &amp; y"})
    EXPECT_NE(svg.find(escaped), std::string::npos) << escaped;
  for (const char* raw : {"R & ", "<b>", "A < B", "x & y"})
    EXPECT_EQ(svg.find(raw), std::string::npos) << raw;
}

TEST(SvgDocument, DeclaresUtf8AndItsSize) {
  const std::string svg = plot::svg_document({});
  EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ")) << svg.substr(0, 80);
  EXPECT_NE(svg.find("width=\"800\" height=\"900\" viewBox=\"0 0 800 900\""), std::string::npos);
}

// ---- The curve families of the network ----

class ResponseFigure : public testing::Test {
 protected:
  static plot::figure make(const network::controls& c, const char* separator = ",") {
    const std::optional<network::part_values> values = network::values_for(100, false);
    EXPECT_TRUE(values);
    return plot::response_figure(*values, c, 10, {"100", separator, {}});
  }
};

// Each curve in a panel lies above the one for the lower position where its
// control acts: the bass panel at 20 Hz, the treble panel at 20 kHz.
TEST_F(ResponseFigure, BassSweepAboveTrebleSweepEachRisingWithThePosition) {
  const plot::figure f = make({});
  for (std::size_t panel = 0; panel < 2; ++panel) {
    const std::vector<plot::curve>& curves = f.panels[panel].curves;
    ASSERT_EQ(curves.size(), plot::swept_positions.size());
    const auto gain_where_it_acts = [panel](const plot::curve& c) {
      return panel == 0 ? c.points.front().gain_db : c.points.back().gain_db;
    };
    for (std::size_t i = 1; i < curves.size(); ++i)
      EXPECT_GT(gain_where_it_acts(curves[i]), gain_where_it_acts(curves[i - 1]) + 1)
          << "panel " << panel << ", curve " << curves[i].label;
  }
}

TEST_F(ResponseFigure, SpansTheAudioBandAtTheRequestedDensity) {
  const plot::figure f = make({});
  const std::vector<plot::point>& points = f.panels[1].curves[0].points;
  ASSERT_EQ(points.size(), 31u);
  EXPECT_DOUBLE_EQ(points.front().hz, 20);
  EXPECT_NEAR(points.back().hz, 20000, 1e-6);
}

TEST_F(ResponseFigure, HeldControlFollowsTheRequest) {
  network::controls held;
  held.treble = 1;
  const plot::figure f = make(held);
  const plot::figure mid = make({});
  EXPECT_TRUE(f.panels[0].title.ends_with("в положении 1")) << f.panels[0].title;
  EXPECT_GT(f.panels[0].curves[2].points.back().gain_db, mid.panels[0].curves[2].points.back().gain_db + 1);
  // The treble sweep sets the treble itself.
  EXPECT_DOUBLE_EQ(f.panels[1].curves[4].points.back().gain_db,
                   mid.panels[1].curves[4].points.back().gain_db);
}

struct title_case {
  const char* name;
  network::controls controls;
  const char* separator;
  std::vector<std::string> shown;
};

class ResponseTitle : public testing::TestWithParam<title_case> {};

TEST_P(ResponseTitle, NamesRLawSourceAndLoad) {
  const std::optional<network::part_values> values = network::values_for(100, false);
  ASSERT_TRUE(values);
  const plot::figure f =
      plot::response_figure(*values, GetParam().controls, 5, {"100", GetParam().separator, {}});
  std::string text;
  for (const std::string& line : f.title_lines) text += line + "\n";
  for (const plot::panel& p : f.panels) {
    text += p.title + "\n";
    for (const plot::curve& c : p.curves) text += c.label + "\n";
  }
  for (const std::string& expected : GetParam().shown)
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " missing from\n" << text;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ResponseTitle,
    testing::Values(
        title_case{"Defaults", {}, ",", {"R1 = R3 = 100 кОм", "группа А", "0 Ом", "без нагрузки", "0,25\n"}},
        title_case{"LogarithmicWithSourceAndLoad",
                   {.law = network::pot_law::logarithmic, .source_ohms = 600.5, .load_ohms = 10000},
                   ",",
                   {"группа Б", "600,5 Ом", "нагрузка: 10000 Ом"}},
        title_case{"InverseLogarithmicWithPoint",
                   {.treble = 0.3, .law = network::pot_law::inverse_logarithmic, .load_ohms = std::nullopt},
                   ".",
                   {"группа В", "в положении 0.3", "0.75\n"}}),
    row_name);

}  // namespace
