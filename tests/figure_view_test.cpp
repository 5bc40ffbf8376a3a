// SPDX-License-Identifier: MIT
// The window's plot on the offscreen platform: laid out at the view's size
// and drawn one to one at every size, never lower than its least height,
// and the readout under the pointer and at the keyboard's cursor.
#include "figure_view.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QTest>
#include <cmath>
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
  for (const plot::text_box& t : plot::text_boxes(view.shown().figure)) {
    if (const auto same = document_sizes.find(t.text); same != document_sizes.end()) {
      EXPECT_DOUBLE_EQ(t.size, same->second) << t.text;
    }
  }

  plot::figure least = view.shown().figure;
  least.size = plot::figure_size{double(view.width()), 0};
  EXPECT_EQ(view.minimumSizeHint().height(), int(std::ceil(plot::layout_of(least).height)));
  if (GetParam().phase) {
    EXPECT_DOUBLE_EQ(view.layout().plots[0].height, view.layout().plots[1].height) << "the panels share";
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, FigureViewSize,
                         testing::Values(view_case{"PlotArea300", {420, 300}, false},
                                         view_case{"PlotArea300WithPhase", {420, 300}, true},
                                         view_case{"Screen1024", {700, 430}, false},
                                         view_case{"Screen1024WithPhase", {700, 430}, true},
                                         view_case{"Screen1366WithPhase", {950, 520}, true},
                                         view_case{"Screen1920", {1500, 850}, false},
                                         view_case{"Screen1920WithPhase", {1500, 850}, true}),
                         row_name);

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

}  // namespace
