// SPDX-License-Identifier: MIT
// The SVG plot's pieces: the gain scale, the log frequency map, the labels,
// the escaping, the curve families put into the right panels, and the
// figure laid out at a window's size.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "named_rows.h"
#include "response_figure.h"
#include "svg_plot.h"

namespace {

using namespace quarvelline;
using plot::gain_scale;

// Non-finite inputs for the rows and figures below: ends of data, tick scales, grid limits, curve
// points and figure sizes. A NaN equals nothing, itself included, so it can be fed in but not
// compared for as a result; the tests that use it expect a fallback scale, an empty list or a
// document without it.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct scale_case {
  const char* name;
  double lowest, highest;
  gain_scale expected;
};

class GainScale : public testing::TestWithParam<scale_case> {};

TEST_P(GainScale, CoversTheDataWithRoundTicks) {
  // Compared with EXPECT_DOUBLE_EQ, not exactly, because ends such as -20.6 are multiples of a
  // step of 0.2 that binary doubles cannot hold exactly.
  const gain_scale s = plot::gain_scale_for(GetParam().lowest, GetParam().highest);
  EXPECT_DOUBLE_EQ(s.low, GetParam().expected.low);
  EXPECT_DOUBLE_EQ(s.high, GetParam().expected.high);
  EXPECT_DOUBLE_EQ(s.step, GetParam().expected.step);
}

// The finest round step that needs at most eight intervals wins, with both ends moved outwards to
// a tick. For -40.5 to -1.2, fives would run from -45 to 0 in nine steps, so tens are taken: -50
// to 0. For 0.4 to 17, twos would need nine steps up to 18, so fives give 0 to 20. Equal ends are
// first widened by half a decibel each way: -20.5 to -19.5, then out to -20.6 and -19.4.
INSTANTIATE_TEST_SUITE_P(Rows, GainScale,
                         testing::Values(scale_case{"TypicalCut", -20.3, -0.1, {-25, 0, 5}},
                                         scale_case{"EightTensExactly", -80, 0, {-80, 0, 10}},
                                         scale_case{"NineFivesTakeTens", -40.5, -1.2, {-50, 0, 10}},
                                         scale_case{"ValuesOnTicksStayEnds", -40, 0, {-40, 0, 5}},
                                         scale_case{"SmallAroundZero", -3.2, 3.2, {-4, 4, 1}},
                                         scale_case{"FlatWidenedToOneDecibel", -20, -20, {-20.6, -19.4, 0.2}},
                                         scale_case{"PositiveOnly", 0.4, 17, {0, 20, 5}},
                                         // No data to place: the scale of an empty figure.
                                         scale_case{"MinusInfinityBelow", -inf, -3, {-1, 0, 0.2}},
                                         scale_case{"InfinityAbove", -3, inf, {-1, 0, 0.2}},
                                         scale_case{"NotANumber", nan, nan, {-1, 0, 0.2}},
                                         scale_case{"ReversedEnds", 5, -5, {-1, 0, 0.2}}),
                         row_name);

// Both ends are ticks, so five steps give six values. The exact vector comparison works because
// multiples of 5 have no rounding error.
TEST(GainTicks, RunFromLowToHighByTheStep) {
  EXPECT_EQ(plot::gain_ticks({-25, 0, 5}), (std::vector<double>{-25, -20, -15, -10, -5, 0}));
}

// The widest finite data still gets a scale of at most eight finite steps
// that holds it.
TEST(GainScale, HoldsTheLargestFiniteGains) {
  const double largest = std::numeric_limits<double>::max();
  // Each pair strains another step of the arithmetic: the span of the first overflows to infinity,
  // half a decibel added to the second is lost in rounding, and the third has its upper end at the
  // limit of a double, where rounding outwards can overflow.
  for (const auto& [lowest, highest] : {std::pair{-largest, largest}, {-largest, -largest}, {0.0, largest}}) {
    const gain_scale s = plot::gain_scale_for(lowest, highest);
    EXPECT_TRUE(std::isfinite(s.low) && std::isfinite(s.high) && s.step > 0) << lowest << " " << highest;
    const std::vector<double> ticks = plot::gain_ticks(s);
    // One to eight steps mean two to nine ticks. An empty list would mean that gain_ticks refused
    // the scale that gain_scale_for had just made.
    EXPECT_GE(ticks.size(), 2u);
    EXPECT_LE(ticks.size(), 9u);
  }
}

struct tick_case {
  const char* name;
  gain_scale scale;
};

class GainTicksOfNoScale : public testing::TestWithParam<tick_case> {};

// A scale that cannot be stepped through has to yield an empty list, not an endless loop or a huge
// allocation.
TEST_P(GainTicksOfNoScale, AreNone) { EXPECT_TRUE(plot::gain_ticks(GetParam().scale).empty()); }

// With a zero step the value never advances, with a NaN step comparisons are false, and infinite
// ends are never reached. The million-step row shows that a finite, ordered scale is refused too
// when it is absurdly fine; where between eight steps and a million the limit lies is not fixed
// here.
INSTANTIATE_TEST_SUITE_P(Rows, GainTicksOfNoScale,
                         testing::Values(tick_case{"ZeroStep", {-1, 0, 0}},
                                         tick_case{"NanStep", {-1, 0, nan}},
                                         tick_case{"InfiniteEnds", {-inf, inf, 1}},
                                         tick_case{"AMillionSteps", {-1e6, 0, 1}},
                                         tick_case{"Reversed", {0, -5, 1}}),
                         row_name);

struct map_case {
  const char* name;
  double hz, expected_x;
};

class FrequencyMap : public testing::TestWithParam<map_case> {};

// The arguments 80 and 600 are the left edge and the width of the plot, so x runs from 80 to 680.
// No band is passed; the default one has its ends at 20 Hz and 20 kHz.
TEST_P(FrequencyMap, IsLogarithmicFromLeftToRight) {
  EXPECT_NEAR(plot::frequency_x(GetParam().hz, 80, 600), GetParam().expected_x, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Rows, FrequencyMap,
                         testing::Values(map_case{"Lowest", 20, 80}, map_case{"Highest", 20000, 680},
                                         map_case{"OneDecadeUp", 200, 280},
                                         map_case{"GeometricMiddle", 632.4555320336759, 380}),
                         row_name);

struct grid_range_case {
  const char* name;
  double low_hz, high_hz;
  std::vector<double> expected;
};

class FrequencyGridRange : public testing::TestWithParam<grid_range_case> {};

// Both limits belong to the range: 10 and 100 are listed for 10 to 100. The comparison is exact,
// so each gridline has to be the very double its literal gives. A range without a usable logarithm
// or with a limit that is never reached gives an empty list.
TEST_P(FrequencyGridRange, ListsTheOneTwoFiveValuesInsideOrNone) {
  EXPECT_EQ(plot::frequency_gridlines(GetParam().low_hz, GetParam().high_hz), GetParam().expected);
}

// 1e-323 is the least 1-2-5 value a double holds above the least double; a
// decade of 1e-324 rounds to zero.
INSTANTIATE_TEST_SUITE_P(
    Rows, FrequencyGridRange,
    testing::Values(grid_range_case{"OneDecade", 10, 100, {10, 20, 50, 100}},
                    grid_range_case{"FromTheLeastDouble", 4.9e-324, 3e-323, {1e-323, 2e-323}},
                    grid_range_case{"ZeroLow", 0, 20000, {}}, grid_range_case{"NegativeLow", -1, 10, {}},
                    grid_range_case{"InfiniteHigh", 20, inf, {}}, grid_range_case{"NanHigh", 20, nan, {}},
                    grid_range_case{"Reversed", 100, 10, {}}),
    row_name);

// Called without limits, the gridlines span the audio band: three decades of three values and the
// closing 20 kHz, ten in all. The label changes form at 1000 Hz, so 500 stays a plain number and
// 1000 becomes "1 к".
TEST(FrequencyGrid, StepsOneTwoFiveWithKiloLabels) {
  std::vector<std::string> labels;
  for (const double hz : plot::frequency_gridlines()) labels.push_back(plot::frequency_label(hz));
  EXPECT_EQ(labels,
            (std::vector<std::string>{"20", "50", "100", "200", "500", "1 к", "2 к", "5 к", "10 к", "20 к"}));
}

// ---- Text widths and wrapping ----

struct width_case {
  // The text is measured at the given size and weight. The reference width is a fixed number in
  // the row, so the test does not depend on the fonts installed where it runs.
  const char* name;
  const char* text;
  double size;
  bool bold;
  double dejavu_width;  // the sum of the font's advances
};

class TextWidth : public testing::TestWithParam<width_case> {};

// Never short of the widest font named, and not so generous that lines
// break far too early.
TEST_P(TextWidth, BoundsTheFontsAdvancesClosely) {
  const double estimate = plot::text_width(GetParam().text, GetParam().size, GetParam().bold);
  // For the BoldHeading row the estimate may lie from 456.18 to 638.65. The lower bound matters
  // most: wrapping and the layout tests below measure lines with this same function, so an
  // estimate that is too small would let text run past an edge while those tests still pass.
  EXPECT_GE(estimate, GetParam().dejavu_width);
  EXPECT_LE(estimate, 1.4 * GetParam().dejavu_width);
}

// Long texts average out errors in single letters, so the widest Cyrillic letters have rows of
// their own in both weights. The sizes 13, 15 and 18 are covered because the estimate has to hold
// at each of them.
INSTANTIATE_TEST_SUITE_P(
    Rows, TextWidth,
    testing::Values(
        width_case{"LongSubtitle",
                   "Регуляторы: R1 — обратнологарифмический 10 % (группа В, маркировка A), R3 — "
                   "логарифмический гладкий (группа Б); остаточное сопротивление 2 кОм; источник: 600 Ом; "
                   "нагрузка: 1 МОм ∥ 150 пФ; номиналы ряда E96",
                   13, false, 1531.73},
        width_case{"BoldHeading", "АЧХ регулятора тембра: R1 = R3 = 100 кОм", 18, true, 456.18},
        width_case{"BoldPanelTitle", "Регулятор низких частот R3; регулятор высоких частот в положении 0,25",
                   15, true, 644.53},
        width_case{"WidestLetters", "ЖШЩЮ жшщю", 13, false, 107.08},
        width_case{"WidestLettersBold", "ЖШЩЮ жшщю", 18, true, 169.95}),
    row_name);

struct wrap_case {
  const char* name;
  const char* text;
  // Given as text so that a row shows how far a line could reach, and keeps its meaning when the
  // width estimates are adjusted.
  const char* room;  // the width given: as much as this text takes
  std::vector<std::string> expected;
};

class WrapText : public testing::TestWithParam<wrap_case> {};

TEST_P(WrapText, BreaksWhereAReaderExpects) {
  // Room and text are measured by the same function, so the FitsUnchanged row is an exact fit: a
  // line as wide as the limit is still allowed.
  const double width = plot::text_width(GetParam().room, 13, false);
  EXPECT_EQ(plot::wrap_text(GetParam().text, 13, false, width), GetParam().expected);
}

// The rows fix a ranking of break places: the end of a sentence, then a semicolon, then a comma,
// then a space, and inside a word as the last resort. A better place wins over a later one, and
// the space at a break is dropped. Each remainder is wrapped afresh: after "группа В," the rest
// breaks at its semicolon, "маркировка A;", although the first line had to make do with a comma. A
// dash may end a line but not begin one, so "частот" moves down with it.
INSTANTIATE_TEST_SUITE_P(
    Rows, WrapText,
    testing::Values(wrap_case{"FitsUnchanged",
                              "источник: 0 Ом; без нагрузки",
                              "источник: 0 Ом; без нагрузки",
                              {"источник: 0 Ом; без нагрузки"}},
                    wrap_case{"AfterTheSemicolonRatherThanALaterSpace",
                              "источник: 0 Ом; без нагрузки",
                              "источник: 0 Ом; без",
                              {"источник: 0 Ом;", "без нагрузки"}},
                    wrap_case{"AfterTheLastSemicolonThatFits", "а; б; в; г", "а; б; в;", {"а; б; в;", "г"}},
                    wrap_case{"AfterASentenceRatherThanASemicolon",
                              "Положения: R1 — 5,0; R3 — 5,0. Серые линии — R3 в других",
                              "Положения: R1 — 5,0; R3 — 5,0. Серые",
                              {"Положения: R1 — 5,0; R3 — 5,0.", "Серые линии — R3 в других"}},
                    wrap_case{"AfterACommaWhenAPartIsTooLong",
                              "группа В, маркировка A; источник",
                              "группа В, маркировка",
                              {"группа В,", "маркировка A;", "источник"}},
                    wrap_case{"AtASpaceWhenThereIsNoComma",
                              "остаточное сопротивление 2 кОм",
                              "остаточное сопротивление 2",
                              {"остаточное сопротивление", "2 кОм"}},
                    wrap_case{"NotBeforeADash",
                              "высоких частот — линейный",
                              "высоких частот ",
                              {"высоких", "частот —", "линейный"}},
                    wrap_case{"AfterTheColonRatherThanBesideAnEqualsSign",
                              "АЧХ регулятора тембра: R1 = R3 = 120 кОм",
                              "АЧХ регулятора тембра: R1 = R3",
                              {"АЧХ регулятора тембра:", "R1 = R3 = 120 кОм"}},
                    wrap_case{
                        "BetweenNumberAndUnitRatherThanWithinAWord", "100 кОм", "100 к", {"100", "кОм"}},
                    // ф and м are wide.
                    wrap_case{"WithinAWordTooLongForALine",
                              "обратнологарифмический",
                              "обратно",
                              {"обратно", "логари", "фмиче", "ский"}}),
    row_name);

TEST(SvgDocument, EscapesTitlesAndLabels) {
  plot::figure f;
  // Between them the strings hold the five characters that XML has entities for, placed in the
  // title, a panel title and a curve label, since each reaches the document by its own way.
  f.title_lines = {"R & <b>", "\"quoted\" 'too'"};
  f.panels[0] = {"A < B", "", {{"x & y", {{20, -1}, {20000, -2}}}}};
  const std::string svg = plot::svg_document(f);
  for (const char* escaped :
       {"R &amp; &lt;b&gt;", "&quot;quoted&quot; &apos;too&apos;", "A &lt; B", "x &amp; y"})
    EXPECT_NE(svg.find(escaped), std::string::npos) << escaped;
  // The first loop alone would pass if a text were written twice, once escaped and once raw. "R &
  // " keeps its trailing space so that the escaped "R &amp; " does not match it. Bare quotes are
  // not searched for, as the attributes of the document need them.
  for (const char* raw : {"R & ", "<b>", "A < B", "x & y"})
    EXPECT_EQ(svg.find(raw), std::string::npos) << raw;
}

// A passive network only passes part of the signal on: its axis is the
// transfer ratio, not a gain.
struct axis_title_case {
  const char* name;
  plot::panel_axis axis;
  const char* title;
};

class AxisTitle : public testing::TestWithParam<axis_title_case> {};

TEST_P(AxisTitle, NamesWhatThePanelShows) {
  plot::figure f;
  f.panels[0] = {"A", "", {{"a", {{20, -1}, {20000, -2}}}}};
  f.panels[0].axis = GetParam().axis;
  const std::string svg = plot::svg_document(f);
  // The opening ">" and the closing tag pin the search to a whole text element, so a longer text
  // that merely contains the title does not count.
  EXPECT_NE(svg.find(std::string(">") + GetParam().title + "</text>"), std::string::npos) << GetParam().title;
}

INSTANTIATE_TEST_SUITE_P(Rows, AxisTitle,
                         testing::Values(axis_title_case{"Gain", plot::panel_axis::gain,
                                                         "Коэффициент передачи, дБ"},
                                         axis_title_case{"Phase", plot::panel_axis::phase, "Фаза, °"}),
                         row_name);

// Points that have no place on the plot are left out, the line broken
// there; nothing in the document is "nan" or "inf", and a figure whose
// axis or size is no range is still drawn, on the audio band.
TEST(SvgDocument, LeavesOutPointsThatAreNoNumbers) {
  plot::figure f;
  // Of the five points, the first and the last can be placed. Those between fail in different
  // ways: a NaN gain, an infinite gain, and 0 Hz, which has no logarithm. The second panel has no
  // usable point at all, so its scale has no data to go by.
  f.panels[0] = {"", "", {{"a", {{20, -1}, {200, nan}, {2000, -inf}, {0, -3}, {20000, -2}}}}};
  f.panels[1] = {"", "", {{"b", {{20, inf}, {20000, nan}}}}};
  // A band edge has a lower and an upper gain, and one bad value of the two makes it unusable. The
  // edge at -1.7e308 is finite, and so tests that mapping a huge value to a coordinate does not
  // overflow into "inf".
  f.panels[1].bands = {
      {"band", "#00ff00", {{20, -5, nan}, {2000, -6, -4}, {-1, -6, -4}, {200, -1.7e308, -0.5}}}};
  const std::string svg = plot::svg_document(f);
  // The search covers the whole document and ignores case, so titles, labels and the band's name
  // in this test must not contain these letters.
  EXPECT_EQ(std::regex_search(svg, std::regex("nan|inf", std::regex::icase)), false) << svg;
  // Two runs of the first curve: 20 Hz alone, then 20 kHz alone.
  std::smatch path;
  ASSERT_TRUE(std::regex_search(svg, path, std::regex("<path d=\"(M[^\"]*)\"")));
  // Two "M" commands and no "L": the line is lifted over the gap instead of joining 20 Hz to 20
  // kHz across the missing points. 80 and 760 are the left and right edges of the plot in a figure
  // 800 wide.
  EXPECT_TRUE(std::regex_match(path[1].str(), std::regex("M80 [0-9.]+ M760 [0-9.]+"))) << path[1];
  // In turn: an empty range, a NaN limit, a reversed range, and a range that is valid in itself
  // but whose ratio, 1e300 to 4.9e-324, overflows a double. Three of the sizes are infinite, NaN,
  // negative or enormous; the last is ordinary, so that its range is tested alone.
  for (const auto& [low, high, size] : {std::tuple{20.0, 20.0, plot::figure_size{inf, nan}},
                                        {nan, 1e4, plot::figure_size{-5, inf}},
                                        {1e4, 10.0, plot::figure_size{1e300, 1e300}},
                                        {4.9e-324, 1e300, plot::figure_size{800, 900}}}) {
    f.low_hz = low;
    f.high_hz = high;
    f.size = size;
    const std::string sized = plot::svg_document(f);
    EXPECT_EQ(std::regex_search(sized, std::regex("nan|inf", std::regex::icase)), false)
        << low << " " << high;
  }
}

// A heading and one line of small print: 70 for the title, 415 a panel.
TEST(SvgDocument, DeclaresUtf8AndItsSize) {
  plot::figure f;
  f.title_lines = {"АЧХ", "источник: 0 Ом"};
  const std::string svg = plot::svg_document(f);
  // An XML declaration is recognised only at the very start of a document, hence starts_with and
  // not a search. The size and the viewBox agree, so one unit is one pixel when the document is
  // shown at its own size.
  EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ")) << svg.substr(0, 80);
  EXPECT_NE(svg.find("width=\"800\" height=\"900\" viewBox=\"0 0 800 900\""), std::string::npos);
}

// Each further line of small print is 18 lower, and so is all below it.
TEST(FigureLayout, WrappedLinesLowerThePanels) {
  plot::figure f;
  // Each run of 60 letters fits on a line, but two do not, so the small print breaks at its
  // semicolons into three lines. With the heading that makes four.
  f.title_lines = {"АЧХ",
                   "источник: 0 Ом; без нагрузки; " + std::string(60, 'a') + "; " + std::string(60, 'b')};
  const plot::figure_layout layout = plot::layout_of(f);
  ASSERT_EQ(layout.title.size(), 4u);
  // The heading's baseline is at 28, the first line of small print 24 below it and two more 18
  // apart: 88. The same 36 is added to the usual 70 and 900, giving a panel top of 106 and a
  // height of 936.
  EXPECT_DOUBLE_EQ(layout.title.back().baseline, 28 + 24 + 2 * 18);
  EXPECT_DOUBLE_EQ(layout.panels[0].top, 70 + 2 * 18);
  EXPECT_DOUBLE_EQ(layout.height, 900 + 2 * 18);
}

// A document keeps its panel titles on one line however long they are; a
// sized figure of the same width wraps them.
TEST(FigureLayout, OnlyASizedFigureWrapsPanelTitles) {
  plot::figure f;
  f.panels[0].title = std::string(80, 'w');
  const plot::figure_layout document = plot::layout_of(f);
  EXPECT_EQ(document.panel_titles[0].size(), 1u);
  EXPECT_DOUBLE_EQ(document.plots[0].height, plot::default_plot_height);
  // The width equals the document's and the height is generous, so the presence of a size is what
  // makes the difference, not a lack of room.
  f.size = plot::figure_size{plot::figure_width, 2000};
  EXPECT_GT(plot::layout_of(f).panel_titles[0].size(), 1u);
}

// ---- The curve families of the network ----

class ResponseFigure : public testing::Test {
 protected:
  // Builds the figure for R = 100 kOhm with ten points a decade. Panel 0 sweeps the bass control
  // and panel 1 the treble, each with the other control held where the request puts it.
  // EXPECT_TRUE stands here because a fatal ASSERT cannot be used in a function that returns a
  // value.
  static plot::figure make(const network::controls& c, text::decimal_separator separator = U',') {
    const std::optional<network::part_values> values = network::part_values_for_r(100, {});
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
    // Points run upwards in frequency, so the front is the 20 Hz end and the back the 20 kHz end.
    const auto gain_where_it_acts = [panel](const plot::curve& c) {
      return panel == 0 ? c.points.front().gain_db : c.points.back().gain_db;
    };
    // Neighbours must differ by more than 1 dB, not just be in order; that also catches curves
    // that nearly coincide because the swept position did not reach the network.
    for (std::size_t i = 1; i < curves.size(); ++i)
      EXPECT_GT(gain_where_it_acts(curves[i]), gain_where_it_acts(curves[i - 1]) + 1)
          << "panel " << panel << ", curve " << curves[i].label;
  }
}

TEST_F(ResponseFigure, SpansTheAudioBandAtTheRequestedDensity) {
  const plot::figure f = make({});
  const std::vector<plot::point>& points = f.panels[1].curves[0].points;
  // Three decades at ten points each, plus the closing point, make 31. The first frequency is the
  // starting value itself; the last is computed, so a small rounding error is allowed.
  ASSERT_EQ(points.size(), 31u);
  EXPECT_DOUBLE_EQ(points.front().hz, 20);
  EXPECT_NEAR(points.back().hz, 20000, 1e-6);
}

TEST_F(ResponseFigure, HeldControlFollowsTheRequest) {
  network::controls held;
  // Treble at its end and bass left at its default: the change must show at the high end of the
  // bass panel and nowhere in the treble sweep.
  held.treble = 1;
  const plot::figure f = make(held);
  const plot::figure mid = make({});
  EXPECT_TRUE(f.panels[0].title.ends_with("в положении 1")) << f.panels[0].title;
  // Index 2 is the same swept bass position in both figures, so the difference at 20 kHz comes
  // from the held treble alone.
  EXPECT_GT(f.panels[0].curves[2].points.back().gain_db, mid.panels[0].curves[2].points.back().gain_db + 1);
  // The treble sweep sets the treble itself.
  EXPECT_DOUBLE_EQ(f.panels[1].curves[4].points.back().gain_db,
                   mid.panels[1].curves[4].points.back().gain_db);
}

TEST_F(ResponseFigure, NumbersInThePanelsTakeTheSeparator) {
  network::controls held;
  // Neither 0.3 nor the swept 0.25 is a whole number, so both need a separator: one in the title
  // of the held control, the other in a curve's label. The point is passed because make() uses a
  // comma by default.
  held.treble = 0.3;
  const plot::figure f = make(held, ".");
  EXPECT_TRUE(f.panels[0].title.ends_with("в положении 0.3")) << f.panels[0].title;
  EXPECT_EQ(f.panels[1].curves[1].label, "0.25");
}

using network::taper_kind;

// The pots as sold, then the stages around the network and the parts.
const network::controls longest_conditions{
    .tapers = {{{taper_kind::audio, 0.1}, {taper_kind::smooth_reverse}}},
    .end_ohms = {2000, 470},
    .source_ohms = 600,
    .load_ohms = 1e6,
    .load_farads = 150e-12};
// Used with longest_conditions in the title, wrapping and sized layout tests, so that they put the
// same longest subtitle under strain.
constexpr const char* longest_parts = "номиналы ряда E96";

struct title_case {
  const char* name;
  network::controls controls;
  text::decimal_separator separator;
  const char* parts;
  // Given in full, since order, separators and plural forms are part of what is checked. The
  // heading is the same for the rows and so is written in the test.
  const char* subtitle;
};

class ResponseTitle : public testing::TestWithParam<title_case> {};

TEST_P(ResponseTitle, NamesTapersSourceLoadAndParts) {
  const std::optional<network::part_values> values = network::part_values_for_r(100, {});
  ASSERT_TRUE(values);
  // The "100" in the heading comes from the request's text, not from a formatted number. Five
  // points a decade are enough, as no curve is looked at.
  const plot::figure f =
      plot::response_figure(*values, GetParam().controls, 5, {"100", GetParam().separator, GetParam().parts});
  // Two lines are expected however long the subtitle is: the figure keeps it whole and the layout
  // breaks it later.
  EXPECT_EQ(f.title_lines,
            (std::vector<std::string>{"АЧХ регулятора тембра: R1 = R3 = 100 кОм", GetParam().subtitle}));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ResponseTitle,
    testing::Values(
        title_case{
            "Defaults",
            {},
            ",",
            "",
            "Регуляторы R1 и R3: обратнологарифмические 10 % (группа В, маркировка A); источник: 0 Ом; "
            "без нагрузки"},
        title_case{"Longest", longest_conditions, ",", longest_parts,
                   "Регуляторы: R1 — обратнологарифмический 10 % (группа В, маркировка A), R3 — "
                   "логарифмический гладкий (группа Б); остаточное сопротивление: R1 — 2 кОм, R3 — 470 Ом; "
                   "источник: 600 Ом; нагрузка: 1 МОм ∥ 150 пФ; номиналы ряда E96"},
        title_case{"SameEndsSaidOnce",
                   {.end_ohms = {500, 500}},
                   ",",
                   "",
                   "Регуляторы R1 и R3: обратнологарифмические 10 % (группа В, маркировка A); остаточное "
                   "сопротивление 500 Ом; источник: 0 Ом; без нагрузки"},
        title_case{"EndsPotByPotEvenWithNoneOnOne",
                   {.end_ohms = {0, 1500}},
                   ".",
                   "",
                   "Регуляторы R1 и R3: обратнологарифмические 10 % (группа В, маркировка A); остаточное "
                   "сопротивление: R1 — 0 Ом, R3 — 1.5 кОм; источник: 0 Ом; без нагрузки"},
        title_case{
            "SameKindOtherMid",
            {.tapers = {{{taper_kind::audio, 0.1}, {taper_kind::audio, 0.125}}},
             .source_ohms = 4700,
             .load_ohms = 100000},
            ",",
            "",
            "Регуляторы: R1 — обратнологарифмический 10 % (группа В, маркировка A), R3 — "
            "обратнологарифмический 12,5 % (группа В, маркировка A); источник: 4,7 кОм; нагрузка: 100 кОм"},
        title_case{
            "ReverseWithCapacitiveLoadOnly",
            {.tapers = {{{taper_kind::reverse, 0.15}, {taper_kind::reverse, 0.15}}}, .load_farads = 2.2e-9},
            ".",
            "",
            "Регуляторы R1 и R3: логарифмические 15 % (группа Б, маркировка C); источник: 0 Ом; нагрузка: "
            "2.2 нФ"},
        // A taper without a mid share is alike whatever its mid says.
        title_case{
            "LinearUnrounded",
            {.tapers = {{{taper_kind::linear, 0.5}, {taper_kind::linear, 0.1}}}},
            ",",
            "номиналы без округления",
            "Регуляторы R1 и R3: линейные (группа А, маркировка B); источник: 0 Ом; без нагрузки; номиналы "
            "без округления"},
        title_case{
            "SmoothLaws",
            {.tapers = {{{taper_kind::smooth_audio}, {taper_kind::smooth_reverse}}}},
            ",",
            "",
            "Регуляторы: R1 — показательный (группа В), R3 — логарифмический гладкий (группа Б); источник: 0 "
            "Ом; без нагрузки"}),
    row_name);

// The longest subtitle a user can ask for stays inside the figure and
// above the panels.
TEST(ResponseLayout, LongestSubtitleWrapsAboveThePanels) {
  const std::optional<network::part_values> values = network::part_values_for_r(100, {});
  ASSERT_TRUE(values);
  const plot::figure f = plot::response_figure(*values, longest_conditions, 5, {"100", ",", longest_parts});
  const plot::figure_layout layout = plot::layout_of(f);
  ASSERT_GT(layout.title.size(), f.title_lines.size()) << "the subtitle wraps";
  std::string subtitle;
  for (std::size_t i = 0; i < layout.title.size(); ++i) {
    const plot::text_line& line = layout.title[i];
    EXPECT_LE(line.x + plot::text_width(line.text, line.size, line.bold), layout.plots[0].right())
        << line.text;
    if (i > 0) subtitle += (subtitle.empty() ? "" : " ") + line.text;
  }
  EXPECT_EQ(subtitle, f.title_lines[1]) << "only the spaces at the breaks are dropped";
  const plot::text_line& last = layout.title.back();
  EXPECT_LE(last.baseline + 0.3 * last.size, layout.panels[0].top) << "below its descenders";
  EXPECT_LE(layout.panels[0].bottom(), layout.panels[1].top);
  EXPECT_DOUBLE_EQ(layout.height, layout.panels[1].bottom());
  // The separator is a point even though this figure's texts use a comma: SVG attributes accept no
  // other.
  EXPECT_NE(plot::svg_document(f).find("height=\"" + text::decimal_text(layout.height, ".") + "\""),
            std::string::npos);
}

// ---- A figure laid out at a size ----

struct sized_case {
  const char* name;
  plot::figure_size size;
  bool lower_panel;
  // Equal to the width asked for, except where that is below the least a figure may have.
  double expected_width;
  bool every_label;  // all the 1-2-5 gridlines labelled
};

// GoogleTest finds this overload by argument lookup and prints the row's name in its messages
// instead of the bytes of the struct.
void PrintTo(const sized_case& c, std::ostream* os) { *os << c.name; }

class SizedLayout : public testing::TestWithParam<sized_case> {
 protected:
  // The longest small print, both legends with their titles and a band.
  static plot::figure make() {
    const std::optional<network::part_values> values = network::part_values_for_r(100, {});
    EXPECT_TRUE(values);
    plot::figure f = plot::response_figure(*values, longest_conditions, 10, {"100", ",", longest_parts});
    // A band of 1 dB on each side of the middle bass curve. It adds an entry to the legend and
    // filled paths to the plot, so the overlap and containment tests see both.
    plot::shaded_band band{"разброс 5–95 %", "#21918c", {}};
    for (const plot::point& p : f.panels[0].curves[2].points)
      band.edges.push_back({p.hz, p.gain_db - 1, p.gain_db + 1});
    f.panels[0].bands.push_back(band);
    // Hiding the lower panel gives its room to the upper one, so the tests below must skip hidden
    // panels when they compare positions.
    f.panels[1].shown = GetParam().lower_panel;
    return f;
  }

  // Every x, y pair of a path's data: "M80 12.5 L90 13 Z".
  static std::vector<plot::point> path_points(const std::string& d) {
    // plot::point serves here as a plain pair: hz holds x and gain_db holds y, both in units of
    // the figure.
    std::vector<plot::point> points;
    static const std::regex pair(R"(([-0-9.]+) ([-0-9.]+))");
    for (auto m = std::sregex_iterator(d.begin(), d.end(), pair); m != std::sregex_iterator(); ++m)
      points.push_back({std::stod((*m)[1]), std::stod((*m)[2])});
    return points;
  }

  struct placed_text {
    double x, y;
    std::string text;
  };
  static std::vector<placed_text> texts(const std::string& svg) {
    std::vector<placed_text> found;
    // Matches text elements whose first attributes are x and y and which contain no child
    // elements. The content is returned as written in the SVG, with any entities left in place.
    static const std::regex element(R"re(<text x="([-0-9.]+)" y="([-0-9.]+)"[^>]*>([^<]*)</text>)re");
    for (auto m = std::sregex_iterator(svg.begin(), svg.end(), element); m != std::sregex_iterator(); ++m)
      found.push_back({std::stod((*m)[1]), std::stod((*m)[2]), (*m)[3]});
    return found;
  }
};

TEST_P(SizedLayout, KeepsTheTextSizeAndGivesThePlotsTheRoom) {
  plot::figure f = make();
  // Laid out before the size is set, as the reference for the text sizes: a sized figure changes
  // its plots, not its print.
  const plot::figure_layout document = plot::layout_of(f);
  f.size = GetParam().size;
  const plot::figure_layout layout = plot::layout_of(f);
  EXPECT_DOUBLE_EQ(layout.width, GetParam().expected_width);
  EXPECT_NE(plot::svg_document(f).find("width=\"" + text::decimal_text(layout.width, ".") + "\" height=\"" +
                                       text::decimal_text(layout.height, ".") + "\""),
            std::string::npos);

  // The text as large as in the document, every line within the plots' width.
  ASSERT_FALSE(layout.title.empty());
  EXPECT_DOUBLE_EQ(layout.title.front().size, document.title.front().size);
  // The heading is the bold part of the title and the small print is not, so the weight tells
  // which reference size applies, also when the heading itself has wrapped.
  for (const plot::text_line& line : layout.title)
    EXPECT_DOUBLE_EQ(line.size, line.bold ? document.title.front().size : document.title.back().size)
        << line.text;
  std::vector<plot::text_line> lines = layout.title;
  for (std::size_t panel = 0; panel < 2; ++panel)
    for (const plot::text_line& line : layout.panel_titles[panel]) {
      EXPECT_DOUBLE_EQ(line.size, document.panel_titles[0].front().size);
      lines.push_back(line);
    }
  for (const plot::text_line& line : lines)
    EXPECT_LE(line.x + plot::text_width(line.text, line.size, line.bold), layout.plots[0].right())
        << line.text;
  EXPECT_LE(layout.plots[0].right(), layout.width);

  // The panels one under the other, below the title, inside the figure.
  const plot::text_line& last = layout.title.back();
  EXPECT_LE(last.baseline + 0.3 * last.size, layout.panels[0].top);
  std::size_t shown = 0;
  for (std::size_t i = 0; i < 2; ++i) {
    if (!f.panels[i].shown) continue;
    ++shown;
    const plot::box& panel = layout.panels[i];
    const plot::box& plot = layout.plots[i];
    EXPECT_GE(plot.top, layout.panel_titles[i].back().baseline) << i;
    // 40 units under the plot hold the frequency labels and the title of the axis.
    EXPECT_LE(plot.bottom() + 40, panel.bottom()) << "the axis title inside panel " << i;
    EXPECT_GE(plot.height, plot::min_plot_height) << i;
    EXPECT_LE(panel.bottom(), layout.height) << i;
  }
  if (f.panels[1].shown) {
    EXPECT_LE(layout.panels[0].bottom(), layout.panels[1].top);
  }
  // The bottom of the last panel shown decides, because a hidden lower panel takes no part in the
  // height.
  const double content_bottom = layout.panels[f.panels[1].shown ? 1 : 0].bottom();
  // Two outcomes are possible. If the height asked for is too small even for the least plots, the
  // figure grows to just what they need. Otherwise it keeps the height asked for and the plots
  // share what is left.
  if (layout.height > GetParam().size.height) {
    EXPECT_DOUBLE_EQ(layout.height, content_bottom) << "grown only as far as the least plots take";
    EXPECT_DOUBLE_EQ(layout.plots[0].height, plot::min_plot_height);
  } else {
    EXPECT_DOUBLE_EQ(layout.height, GetParam().size.height);
    // Each plot is cut to a whole pixel, losing less than one, so two panels may leave almost 2 px
    // unused at the bottom and one panel almost 1.
    EXPECT_GT(content_bottom, layout.height - double(shown)) << "the plots take the room, whole pixels";
  }
}

// The SVG as drawn: each panel's paths (its band, then its curves) come
// before its frame "plot-N", and every point of them lies inside the frame.
TEST_P(SizedLayout, CurvesStayInsideTheirPlots) {
  plot::figure f = make();
  f.size = GetParam().size;
  const plot::figure_layout layout = plot::layout_of(f);
  const std::string svg = plot::svg_document(f);
  // One pass over both kinds of match keeps them in document order, which is how a path is
  // assigned to its panel. Group 1 is set for a path and group 2 for a frame.
  static const std::regex item(R"re(<path d="([^"]*)"|id="plot-([01])")re");
  std::vector<plot::point> pending;
  std::size_t frames = 0;
  for (auto m = std::sregex_iterator(svg.begin(), svg.end(), item); m != std::sregex_iterator(); ++m) {
    if ((*m)[1].matched) {
      for (const plot::point& p : path_points((*m)[1])) pending.push_back(p);
      continue;
    }
    const plot::box& area = layout.plots[std::stoul((*m)[2])];
    ASSERT_FALSE(pending.empty()) << "no curves before frame " << (*m)[2];
    // Coordinates are written with one decimal, so a point on the edge can be off by half of the
    // last digit.
    constexpr double rounding = 0.05;  // one decimal
    for (const plot::point& p : pending) {
      EXPECT_GE(p.hz, area.left - rounding);
      EXPECT_LE(p.hz, area.right() + rounding);
      EXPECT_GE(p.gain_db, area.top - rounding);
      EXPECT_LE(p.gain_db, area.bottom() + rounding);
    }
    // Emptied at each frame, so that the next panel's paths are checked against their own plot and
    // a panel that draws none is noticed.
    pending.clear();
    ++frames;
  }
  // Without this count the test would pass on a document in which the pattern found no frame.
  EXPECT_EQ(frames, f.panels[1].shown ? 2u : 1u);
}

// The labels under each plot as the SVG places them: apart by at least half
// of each one's width, every decade among them.
TEST_P(SizedLayout, FrequencyLabelsDoNotOverlap) {
  plot::figure f = make();
  f.size = GetParam().size;
  const plot::figure_layout layout = plot::layout_of(f);
  const std::vector<placed_text> all = texts(plot::svg_document(f));
  for (std::size_t i = 0; i < 2; ++i) {
    if (!f.panels[i].shown) continue;
    std::vector<placed_text> labels;
    // The labels are recognised by their height alone: their baseline is 18 below the plot, give
    // or take the rounding to one decimal.
    for (const placed_text& t : all)
      if (std::abs(t.y - (layout.plots[i].bottom() + 18)) < 0.05) labels.push_back(t);
    ASSERT_GE(labels.size(), 3u) << "panel " << i;
    for (std::size_t k = 1; k < labels.size(); ++k) {
      // A label is centred on its gridline and reaches half its width to each side, so two of them
      // touch when their centres are half of both widths apart. 13 is the size of these labels.
      const double half_widths =
          (plot::text_width(labels[k - 1].text, 13, false) + plot::text_width(labels[k].text, 13, false)) / 2;
      EXPECT_GE(labels[k].x - labels[k - 1].x, half_widths)
          << labels[k - 1].text << " and " << labels[k].text;
    }
    std::vector<std::string> texts_shown;
    for (const placed_text& t : labels) texts_shown.push_back(t.text);
    for (const char* decade : {"100", "1 к", "10 к"})
      EXPECT_NE(std::find(texts_shown.begin(), texts_shown.end(), decade), texts_shown.end()) << decade;
    if (GetParam().every_label) {
      EXPECT_EQ(labels.size(), plot::frequency_gridlines().size());
    }
  }
}

// Every text as large as in the document, inside the figure, none on another,
// at any size a window gives.
TEST_P(SizedLayout, TextsKeepTheirSizeAndNeverOverlap) {
  plot::figure f = make();
  std::map<std::string, double> document_sizes;
  // Keyed by the text, as boxes have no other identity that survives a new layout.
  for (const plot::text_box& t : plot::text_boxes(f)) document_sizes[t.text] = t.size;
  f.size = GetParam().size;
  const plot::figure_layout layout = plot::layout_of(f);
  const std::vector<plot::text_box> boxes = plot::text_boxes(f);
  // Guards the loops below, which would pass without checking anything on an empty or nearly empty
  // list.
  ASSERT_GT(boxes.size(), 20u);
  for (const plot::text_box& t : boxes) {
    // Lines that wrap differently and ticks of another scale have no counterpart in the document,
    // so they are checked for position and overlap but not for size.
    if (const auto same = document_sizes.find(t.text); same != document_sizes.end()) {
      EXPECT_DOUBLE_EQ(t.size, same->second) << t.text;
    }
    EXPECT_GE(t.area.left, 0) << t.text;
    EXPECT_GE(t.area.top, 0) << t.text;
    EXPECT_LE(t.area.right(), layout.width) << t.text;
    EXPECT_LE(t.area.bottom(), layout.height) << t.text;
  }
  const auto overlap = [](const plot::box& a, const plot::box& b) {
    // Strict comparisons: boxes that merely share an edge do not count as overlapping.
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
  };
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t k = i + 1; k < boxes.size(); ++k)
      EXPECT_FALSE(overlap(boxes[i].area, boxes[k].area)) << boxes[i].text << " and " << boxes[k].text;
}

// A plot 300 px wide labels more than the decades: each other gridline that
// has room beside its neighbours.
TEST(FrequencyLabels, TakeEveryGridlineWithRoomBesideTheDecades) {
  plot::figure f;
  f.panels[1].shown = false;
  // 80 to the left of the plot and 40 to the right leave it 300 wide. One panel is hidden so that
  // the height does not matter here.
  f.size = plot::figure_size{300 + 80 + 40, 400};
  const plot::figure_layout layout = plot::layout_of(f);
  ASSERT_DOUBLE_EQ(layout.plots[0].width, 300);
  // Three decades on 300 px give 100 px each, so 50 and 100 lie about 30 px apart, as do 100 and
  // 200. The narrow "50" fits into that gap, but "200" does not. The decades 100, 1000 and 10000
  // have priority, and other values are added where they leave them room.
  EXPECT_EQ(layout.labelled_hz, (std::vector<double>{20, 50, 100, 1000, 10000}));
}

// Heights such as 300 and 420 with both panels force the figure to grow, while 1200 with one panel
// leaves plenty to share. The full set of frequency labels is expected from a width of 700 on; at
// 480 and below some have to give way. The last row asks for 250 and gets the least width instead.
INSTANTIATE_TEST_SUITE_P(
    Rows, SizedLayout,
    testing::Values(sized_case{"PlotArea300", {420, 300}, false, 420, false},
                    sized_case{"PlotArea300WithPhase", {420, 300}, true, 420, false},
                    sized_case{"Screen1024", {700, 430}, false, 700, true},
                    sized_case{"Screen1024WithPhase", {700, 430}, true, 700, true},
                    sized_case{"Screen1920", {1500, 850}, false, 1500, true},
                    sized_case{"Screen1920WithPhase", {1500, 850}, true, 1500, true},
                    sized_case{"SmallOnePanel", {480, 420}, false, 480, false},
                    sized_case{"SmallBothPanelsGrowTaller", {480, 420}, true, 480, false},
                    sized_case{"LargeBothPanels", {1400, 900}, true, 1400, true},
                    sized_case{"TallOnePanel", {700, 1200}, false, 700, true},
                    sized_case{"NarrowerThanTheLeast", {250, 700}, false, plot::min_figure_width, false}),
    row_name);

}  // namespace
