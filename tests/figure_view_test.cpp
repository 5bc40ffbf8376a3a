// SPDX-License-Identifier: MIT
// The window's plot on the offscreen platform: laid out at the view's size
// and drawn one to one at every size, never lower than its least height,
// and the readout under the pointer and at the keyboard's cursor.
#include "figure_view.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "named_rows.h"
#include "network.h"
#include "svg_plot.h"
#include "window_figure.h"

namespace {

using namespace quarvelline;
using response::figure_view;

// A 12AX7 stage: 38 kOhm source into a cathode follower.
const network::controls stage{.source_ohms = 38e3, .load_ohms = 1e6, .load_farads = 150e-12};

network::part_values parts_for_120() {
  const std::optional<network::part_values> v = network::part_values_for_r(120, {});
  if (!v) throw std::runtime_error("R not accepted");
  return *v;
}

response::figure_request request_for(bool phase) {
  response::figure_request r;
  r.used = parts_for_120();
  r.controls = stage;
  r.phase = phase;
  r.r_text = "120";
  return r;
}

struct view_case {
  const char* name;
  QSize size;
  bool phase;
  double least_gain_height;  // of the gain plot itself, in the view's pixels; of a 1024x768 window: 768 high
};

class FigureViewSize : public testing::TestWithParam<view_case> {};

// At every size the figure is drawn at its own size, as wide as the view and
// at least as high; its text as large as the document's.
TEST_P(FigureViewSize, DrawsTheFigureOneToOneWithItsTextsFullSize) {
  figure_view view;
  view.resize(GetParam().size);
  view.show_figure(response::make_window_figure(request_for(GetParam().phase)));
  EXPECT_EQ(view.document_size().width(), view.width());
  EXPECT_GE(view.document_size().height(), view.height());
  EXPECT_EQ(view.drawn_area().size(), QSizeF(view.document_size())) << "never scaled";

  plot::figure document = view.shown().figure;
  document.size.reset();
  std::map<std::string, double> document_sizes;
  for (const plot::text_box& t : plot::text_boxes(document)) document_sizes[t.text] = t.size;
  for (const plot::text_box& t : plot::text_boxes(view.drawn_figure())) {
    if (const auto same = document_sizes.find(t.text); same != document_sizes.end()) {
      EXPECT_DOUBLE_EQ(t.size, same->second) << t.text;
    }
  }

  plot::figure least = view.drawn_figure();
  least.size = plot::figure_size{double(view.width()), 0};
  EXPECT_EQ(view.minimumSizeHint().height(), int(std::ceil(plot::layout_of(least).height)));
  EXPECT_GE(view.layout().plots[0].height, GetParam().least_gain_height);
  if (GetParam().phase) {
    EXPECT_DOUBLE_EQ(view.layout().plots[0].height, view.layout().plots[1].height) << "the panels share";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FigureViewSize,
    testing::Values(view_case{"PlotArea300", {420, 300}, false, plot::min_plot_height},
                    view_case{"PlotArea300WithPhase", {420, 300}, true, plot::min_plot_height},
                    view_case{"Screen1024", {700, 430}, false, 170},
                    view_case{"Screen1024WithPhase", {700, 430}, true, plot::min_plot_height},
                    view_case{"Screen1024BesideInputs", {504, 530}, false, 0.35 * 768},
                    view_case{"Screen1024InputsFolded", {598, 727}, false, 0.55 * 768},
                    view_case{"Screen1366WithPhase", {950, 520}, true, plot::min_plot_height},
                    view_case{"Screen1920", {1500, 850}, false, 600},
                    view_case{"Screen1920WithPhase", {1500, 850}, true, 260}),
    row_name);

// A view too narrow for the conditions in two lines leaves them to the
// inputs beside it, and its plots take the height; the figure shown, which
// the exports write, keeps them.
TEST(FigureView, NarrowViewLeavesOutTheConditions) {
  for (const int width : {504, 1000}) {
    figure_view view;
    view.resize(width, 530);
    view.show_figure(response::make_window_figure(request_for(false)));
    const plot::figure& shown = view.shown().figure;
    ASSERT_GT(shown.title_lines.size(), 1u);
    plot::figure heading_only = shown, with_conditions = shown;
    heading_only.title_lines.resize(1);
    const std::size_t condition_lines =
        plot::layout_of(with_conditions).title.size() - plot::layout_of(heading_only).title.size();
    const bool left_out = condition_lines > figure_view::most_condition_lines;
    EXPECT_EQ(left_out, width == 504) << condition_lines << " lines at " << width;
    EXPECT_EQ(view.drawn_figure().title_lines.size(), left_out ? 1u : shown.title_lines.size());
    if (left_out) {
      EXPECT_GT(view.layout().plots[0].height, plot::layout_of(with_conditions).plots[0].height);
    }
  }
}

// In a scrolled area lower than the figure needs, the view keeps its least
// height and the area scrolls.
TEST(FigureView, ScrollsRatherThanShrinks) {
  QScrollArea area;
  area.setWidgetResizable(true);
  auto* view = new figure_view;
  area.setWidget(view);
  area.resize(720, 260);
  view->show_figure(response::make_window_figure(request_for(true)));
  area.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  QCoreApplication::processEvents();
  EXPECT_GE(view->height(), view->least_height());
  EXPECT_GT(view->height(), area.viewport()->height());
  EXPECT_EQ(view->drawn_area().size(), QSizeF(view->document_size()));
}

// ---- Kept pictures ----

// A step of the user's, applied to the request the view shows.
struct step_row {
  const char* name;
  std::function<void(response::figure_request&)> change;
  QSize size{900, 640};
};

void move(response::figure_request& r, network::pot_role pot, double rotation) {
  r.last_moved = pot;
  (pot == network::pot_role::bass ? r.controls.bass : r.controls.treble) = rotation;
}

// The largest difference of a colour channel between the two images where
// both have pixels; -1 when their sizes differ.
int largest_channel_difference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int largest = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))});
    }
  return largest;
}

// After every step the view paints what the figure's document paints, drawn
// afresh: nothing it keeps from an earlier step shows (an old curve, an old
// position, a legend that was). The steps in order, as a user would take them.
TEST(FigureViewKeptPictures, PaintWhatTheDocumentPaintsAfterEveryStep) {
  using network::pot_role;
  const network::part_values used = parts_for_120();
  const std::vector<double> hz = response::window_frequencies(response::frequency_range::audio);
  const std::vector<step_row> steps = {
      {"Start", [](auto&) {}},
      {"Bass57", [](auto& r) { move(r, pot_role::bass, 0.57); }},
      {"Bass64", [](auto& r) { move(r, pot_role::bass, 0.64); }},
      {"BassOnAWholeStep", [](auto& r) { move(r, pot_role::bass, 0.7); }},
      {"Bass77", [](auto& r) { move(r, pot_role::bass, 0.77); }},
      {"Treble33", [](auto& r) { move(r, pot_role::treble, 0.33); }},
      {"Treble26", [](auto& r) { move(r, pot_role::treble, 0.26); }},
      {"PhaseOn", [](auto& r) { r.phase = true; }},
      {"Treble19WithPhase", [](auto& r) { move(r, pot_role::treble, 0.19); }},
      {"Treble12WithPhase", [](auto& r) { move(r, pot_role::treble, 0.12); }},
      {"Resized", [](auto&) {}, {760, 700}},
      {"Treble05Resized", [](auto& r) { move(r, pot_role::treble, 0.05); }, {760, 700}},
      {"PhaseOff", [](auto& r) { r.phase = false; }},
      {"BandOn",
       [&](auto& r) {
         r.band = network::tolerance_band(used, r.controls, {5, 10, 20, 10}, 40, 1, hz);
       }},
      {"Bass84WithBand",
       [&](auto& r) {
         move(r, pot_role::bass, 0.84);
         r.band = network::tolerance_band(used, r.controls, {5, 10, 20, 10}, 40, 1, hz);
       }},
      {"ExactOn",
       [](auto& r) {
         r.exact = network::part_values_for_r(120, {.origin = network::value_origin::exact_single});
       }},
      {"Bass91WithExact", [](auto& r) { move(r, pot_role::bass, 0.91); }},
      {"Bass84Again", [](auto& r) { move(r, pot_role::bass, 0.84); }},
  };
  figure_view view;
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  response::figure_request request = request_for(false);
  for (const step_row& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(request);
    view.resize(step.size);
    view.show_figure(response::make_window_figure(request));
    // Painted twice: the second time from the pictures the first one kept.
    for (int paint = 0; paint < 2; ++paint) {
      const QImage painted = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
      const QImage fresh = response::svg_image(
          QByteArray::fromStdString(plot::svg_document(view.shown().figure)), view.document_size().width());
      ASSERT_FALSE(fresh.isNull());
      const QImage drawn = painted.copy(view.drawn_area().toRect()).convertToFormat(QImage::Format_RGB32);
      // Antialiased edges drawn in pieces may round a few levels apart.
      EXPECT_LE(largest_channel_difference(drawn, fresh.convertToFormat(QImage::Format_RGB32)), 6)
          << "paint " << paint;
      EXPECT_GE(largest_channel_difference(drawn, fresh), 0) << "the sizes";
    }
  }
}

// ---- The readout ----

// The pointer over the plot at 1 kHz's x reads the library's gain there; off
// the plots it reads nothing.
TEST(FigureViewReadout, FollowsThePointer) {
  figure_view view;
  view.resize(900, 600);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  const response::figure_request request = request_for(true);
  view.show_figure(response::make_window_figure(request));
  const plot::box& plot = view.layout().plots[0];
  const double x = view.drawn_area().left() + plot::frequency_x(1000, plot.left, plot.width, 20, 20000);
  QTest::mouseMove(&view, QPoint(int(std::lround(x)), int(plot.top + plot.height / 2)));
  ASSERT_TRUE(view.cursor_hz());
  // Within half a pixel of 1 kHz.
  EXPECT_NEAR(std::log10(*view.cursor_hz() / 1000), 0, 0.5 * 3 / plot.width);
  const double expected = network::response_at(request.used, request.controls, *view.cursor_hz()).gain_db;
  const response::cursor_reading reading = response::cursor_values(view.shown(), *view.cursor_hz());
  ASSERT_EQ(reading.gains.size(), 1u);
  EXPECT_NEAR(reading.gains[0].second, expected, 0.02);
  EXPECT_TRUE(view.readout_text().startsWith(QStringLiteral("1,00 кГц: R1 5,0/R3 5,0 ")))
      << view.readout_text().toStdString();
  EXPECT_TRUE(
      view.readout_text().contains(QString::fromStdString(text::number_text(expected, 2, U',') + " дБ")));

  QTest::mouseMove(&view, QPoint(int(std::lround(x)), 5));
  EXPECT_FALSE(view.cursor_hz()) << "over the title";
  EXPECT_TRUE(view.readout_text().isEmpty());
}

// Where the cursor ends: a step from the window frequency nearest 1 kHz, or
// from either end.
enum class from : std::uint8_t { one_kilohertz, first, last };

struct key_case {
  const char* name;
  std::vector<Qt::Key> keys;
  from start;
  int steps;
};

class FigureViewKeys : public testing::TestWithParam<key_case> {};

// The first arrow puts the cursor at the frequency nearest 1 kHz, the next
// ones step along the window's frequencies; Home and End go to the ends.
TEST_P(FigureViewKeys, MoveTheCursor) {
  figure_view view;
  view.resize(900, 600);
  view.show_figure(response::make_window_figure(request_for(false)));
  const std::vector<double>& hz = view.shown().hz;
  std::size_t near_1k = 0;
  for (std::size_t i = 0; i < hz.size(); ++i)
    if (std::abs(std::log(hz[i] / 1000)) < std::abs(std::log(hz[near_1k] / 1000))) near_1k = i;
  const std::size_t start = GetParam().start == from::one_kilohertz ? near_1k
                            : GetParam().start == from::first       ? 0
                                                                    : hz.size() - 1;
  for (const Qt::Key key : GetParam().keys) QTest::keyClick(&view, key);
  ASSERT_TRUE(view.cursor_hz());
  EXPECT_DOUBLE_EQ(*view.cursor_hz(), hz[std::size_t(std::ptrdiff_t(start) + GetParam().steps)]);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FigureViewKeys,
    testing::Values(key_case{"FirstKeyNearOneKilohertz", {Qt::Key_Right}, from::one_kilohertz, 0},
                    key_case{"FirstLeftToo", {Qt::Key_Left}, from::one_kilohertz, 0},
                    key_case{"RightSteps", {Qt::Key_Right, Qt::Key_Right}, from::one_kilohertz, 1},
                    key_case{
                        "LeftSteps", {Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}, from::one_kilohertz, -2},
                    key_case{"Home", {Qt::Key_Right, Qt::Key_Home}, from::first, 0},
                    key_case{"LeftStopsAtTheStart", {Qt::Key_Home, Qt::Key_Left}, from::first, 0},
                    key_case{"RightStopsAtTheEnd", {Qt::Key_End, Qt::Key_Right}, from::last, 0}),
    row_name);

TEST(FigureViewReadout, TakesFocusByClickAndTab) {
  figure_view view;
  EXPECT_EQ(view.focusPolicy(), Qt::StrongFocus);
}

}  // namespace
