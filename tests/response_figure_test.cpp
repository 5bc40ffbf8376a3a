// SPDX-License-Identifier: MIT
// The response window's figure side under the offscreen platform: the value
// axes held while the sliders move, the view's own layout and its readout,
// and a saved design compared; every curve against the network library.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "design_file.h"
#include "fake_platform.h"
#include "fake_window_desktop.h"
#include "figure_view.h"
#include "named_rows.h"
#include "network.h"
#include "number_text.h"
#include "response_window.h"
#include "svg_plot.h"
#include "tone_block.h"
#include "unit_edit.h"
#include "window_figure.h"

using namespace quarvelline;
using network::pot_role;
using testing_window::standard_parts_for;

namespace {

// A window of its own with no remembered settings.
class ResponseFigure : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(settings_dir.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings_dir.path()));
    window = std::make_unique<response::response_window>(desktop, own_desktop);
    // The held axes are computed once the plot is first painted.
    window->show();
  }
  void TearDown() override { window.reset(); }

  const response::response_window::widgets& ui() const { return window->ui(); }
  // Everything computed off the interface thread has arrived.
  void settle() const {
    QTRY_VERIFY_WITH_TIMEOUT(!window->held_axes_pending() && !window->summary_pending(), 10000);
  }
  void choose_automatic_axes(bool automatic) const { ui().automatic_axes->setChecked(automatic); }
  plot::gain_scale gain_scale() const {
    return plot::value_scale(window->drawn().figure, plot::panel_axis::gain);
  }
  // A 12AX7 stage: 38 kOhm source into a cathode follower, where the scale
  // fitted to the curves moves between positions.
  void set_valve_stage() const {
    ui().source_ohms->set_value_si(38e3);
    ui().load->setChecked(true);
    ui().load_kohm->set_value_si(1e6);
    ui().load_pf->set_value_si(150e-12);
  }
  void move_pots(int treble, int bass) const {
    ui().sliders[std::size_t(pot_role::treble)]->setValue(treble);
    ui().sliders[std::size_t(pot_role::bass)]->setValue(bass);
  }

  QTemporaryDir settings_dir;
  ui::fake_platform desktop;
  testing_window::fake_window_desktop own_desktop;
  std::unique_ptr<response::response_window> window;
};

// ---- The held axes ----

struct axes_case {
  const char* name;
  bool automatic;
};
void PrintTo(const axes_case& c, std::ostream* os) { *os << c.name; }

class ResponseFigureAxes : public ResponseFigure, public testing::WithParamInterface<axes_case> {};

// Held, the scale is the one of every position of both pots, whichever they
// are at; «авто» fits it to the curves drawn, which differ from end to end.
TEST_P(ResponseFigureAxes, StayOrFollowTheSliders) {
  set_valve_stage();
  choose_automatic_axes(GetParam().automatic);
  settle();
  const std::optional<response::held_axes> held = response::held_axes_for(
      standard_parts_for(120), window->controls(), response::frequency_range::audio, false);
  ASSERT_TRUE(held);
  const plot::gain_scale expected = plot::gain_scale_for(held->gain.low, held->gain.high);
  std::vector<plot::gain_scale> scales;
  for (const auto& [treble, bass] : {std::pair{0, 0}, {100, 100}, {50, 50}, {0, 100}}) {
    move_pots(treble, bass);
    EXPECT_FALSE(window->held_axes_pending()) << "recomputed on a slider step";
    scales.push_back(gain_scale());
  }
  for (const plot::gain_scale& s : scales) {
    if (!GetParam().automatic) {
      EXPECT_DOUBLE_EQ(s.low, expected.low);
      EXPECT_DOUBLE_EQ(s.high, expected.high);
    }
  }
  const bool all_same = std::all_of(scales.begin(), scales.end(), [&](const plot::gain_scale& s) {
    return s.low == scales[0].low && s.high == scales[0].high;
  });
  EXPECT_EQ(all_same, !GetParam().automatic);
}

INSTANTIATE_TEST_SUITE_P(Choices, ResponseFigureAxes,
                         testing::Values(axes_case{"Fixed", false}, axes_case{"Auto", true}), row_name);

// The held axes follow what they depend on, here the normalising: the
// scale is the normalised curves' once they arrive.
TEST_F(ResponseFigure, HeldAxesFollowTheNormalising) {
  settle();
  ui().normalise->setChecked(true);
  settle();
  const std::optional<response::held_axes> held = response::held_axes_for(
      standard_parts_for(120), window->controls(), response::frequency_range::audio, true);
  ASSERT_TRUE(held);
  move_pots(0, 0);
  const plot::gain_scale expected = plot::gain_scale_for(held->gain.low, held->gain.high);
  EXPECT_DOUBLE_EQ(gain_scale().low, expected.low);
  EXPECT_DOUBLE_EQ(gain_scale().high, expected.high);
}

// The choice is remembered by its name.
TEST_F(ResponseFigure, AxesChoiceIsRemembered) {
  choose_automatic_axes(true);
  window.reset();
  QSettings s(response::settings_path(), QSettings::IniFormat);
  EXPECT_EQ(s.value(QStringLiteral("automatic_axes")).toString(), QStringLiteral("true"));
  window = std::make_unique<response::response_window>(desktop, own_desktop);
  EXPECT_TRUE(ui().automatic_axes->isChecked());
}

// ---- The view ----

enum class scrolling : std::uint8_t { no, yes, either };

struct view_case {
  const char* name;
  QSize window;
  bool phase;
  scrolling scrolls;  // the outputs: with the phase panel a small screen may have to
};
void PrintTo(const view_case& c, std::ostream* os) { *os << c.name; }

class ResponseFigureView : public ResponseFigure, public testing::WithParamInterface<view_case> {};

// At every size the view lays the figure out at its own size, its texts as
// large as a document's; a window too low for the figure's least height
// scrolls the outputs instead of shrinking them.
TEST_P(ResponseFigureView, KeepsTheTextsSizeAndScrollsWhenLow) {
  ui().phase->setChecked(GetParam().phase);
  ui().exact->setChecked(true);
  window->show();
  window->resize(GetParam().window);
  settle();                           // the readouts below the plot too
  QCoreApplication::processEvents();  // laid out
  const response::figure_view& view = *ui().plot;
  EXPECT_GE(view.height(), view.least_height());
  EXPECT_EQ(view.document_size(), view.size());
  EXPECT_EQ(view.drawn_area(), QRectF(view.rect())) << "never scaled";

  plot::figure document = window->drawn().figure;
  document.size.reset();
  std::map<std::string, double> document_sizes;
  for (const plot::text_box& t : plot::text_boxes(document)) document_sizes[t.text] = t.size;
  for (const plot::text_box& t : plot::text_boxes(window->drawn().figure))
    if (const auto same = document_sizes.find(t.text); same != document_sizes.end()) {
      EXPECT_DOUBLE_EQ(t.size, same->second) << t.text;
    }

  const auto* outputs = window->findChild<QScrollArea*>(QStringLiteral("Outputs"));
  ASSERT_NE(outputs, nullptr);
  if (GetParam().scrolls != scrolling::either) {
    EXPECT_EQ(outputs->verticalScrollBar()->maximum() > 0, GetParam().scrolls == scrolling::yes);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResponseFigureView,
                         testing::Values(view_case{"Small", {1024, 768}, false, scrolling::no},
                                         view_case{"SmallWithPhase", {1024, 768}, true, scrolling::either},
                                         view_case{"LaptopWithPhase", {1366, 768}, true, scrolling::either},
                                         view_case{"LargeWithPhase", {1920, 1080}, true, scrolling::no},
                                         view_case{"TooLowWithPhase", {1024, 420}, true, scrolling::yes}),
                         row_name);

// Tab reaches the plot; the arrow keys then move its cursor and the status
// bar reads the frequency and the library's gain there.
TEST_F(ResponseFigure, ReadoutByKeyboardInTheStatusBar) {
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // From the last of the inputs; a table keeps Tab for its cells.
  ui().samples->setFocus();
  for (int tab = 0; tab < 100 && !ui().plot->hasFocus(); ++tab)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_TRUE(ui().plot->hasFocus()) << "Tab never reached the plot";
  EXPECT_TRUE(ui().readout->text().isEmpty());

  QTest::keyClick(ui().plot, Qt::Key_Right);
  ASSERT_TRUE(ui().plot->cursor_hz());
  const double hz = *ui().plot->cursor_hz();
  EXPECT_NEAR(std::log10(hz / 1000), 0, 1.0 / 48) << "the window frequency nearest 1 kHz";
  const double gain = network::response_at(standard_parts_for(120), window->controls(), hz).gain_db;
  const QString text = ui().readout->text();
  EXPECT_TRUE(text.contains(QStringLiteral("R1 5,0/R3 5,0 ") +
                            QString::fromStdString(text::number_text(gain, 2, U',')) + QStringLiteral(" дБ")))
      << text.toStdString();
  EXPECT_EQ(text, ui().plot->readout_text());
}

// ---- A design compared ----

QAction* menu_item(const QWidget& window, const QString& text) {
  for (QAction* item : window.findChildren<QAction*>())
    if (item->text().remove(QLatin1Char('&')) == text) return item;
  return nullptr;
}

// The 12AX7 stage's design at R = 100, written as the window's files are.
project::design_file stage_design_at_100() {
  project::design_file f;
  f.r_kohm = "100";
  f.stages = {.source_ohms = 38e3, .load_ohms = 1e6, .load_farads = 150e-12};
  return f;
}

std::string write_design(const QTemporaryDir& dir, const std::string& name, const std::string& bytes) {
  const std::string path = QFile::encodeName(dir.filePath(QString::fromStdString(name))).toStdString();
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// The largest difference over the window's frequencies, each gain straight
// from the library: this design against R = 100 behind the valve stage.
double largest_difference_from_stage_at_100(const network::controls& here) {
  network::controls there{.source_ohms = 38e3, .load_ohms = 1e6, .load_farads = 150e-12};
  there.treble = here.treble;
  there.bass = here.bass;
  double largest = 0;
  for (const double hz : response::window_frequencies(response::frequency_range::audio))
    largest = std::max(largest, std::abs(network::response_at(standard_parts_for(120), here, hz).gain_db -
                                         network::response_at(standard_parts_for(100), there, hz).gain_db));
  return largest;
}

// The legend names the file and the largest difference at the window's
// positions, after a slider step too; «Убрать сравнение» takes it away.
TEST_F(ResponseFigure, ComparedDesignStatesTheLargestDifference) {
  QTemporaryDir dir;
  const std::string path = write_design(dir, "каскад.json", project::write_project(stage_design_at_100()));
  ASSERT_TRUE(window->compare_with(path));
  for (const int bass : {50, 20}) {
    ui().sliders[std::size_t(pot_role::bass)]->setValue(bass);
    const double expected = largest_difference_from_stage_at_100(window->controls());
    ASSERT_TRUE(window->drawn().largest_compared_difference);
    EXPECT_NEAR(window->drawn().largest_compared_difference->db, expected, 1e-9) << bass;
    const std::string start =
        "Проект «каскад.json»: наибольшее отличие " + text::number_text(expected, 2, U',');
    const auto& curves = window->drawn().figure.panels[0].curves;
    EXPECT_TRUE(std::any_of(curves.begin(), curves.end(), [&](const plot::curve& c) {
      return c.label.starts_with(start);
    })) << start;
  }
  QAction* end = menu_item(*window, QStringLiteral("Убрать сравнение"));
  ASSERT_NE(end, nullptr);
  ASSERT_TRUE(end->isEnabled());
  end->trigger();
  EXPECT_FALSE(window->drawn().largest_compared_difference);
  EXPECT_FALSE(end->isEnabled());
  EXPECT_TRUE(desktop.messages.isEmpty());
}

struct refused_case {
  const char* name;
  const char* bytes;
  const char* message;
};
void PrintTo(const refused_case& c, std::ostream* os) { *os << c.name; }

class ResponseFigureRefusedDesign : public ResponseFigure,
                                    public testing::WithParamInterface<refused_case> {};

// A file that is no design, or not one this version reads, is refused with
// its reason in Russian; a comparison already drawn stays.
TEST_P(ResponseFigureRefusedDesign, SaysWhyAndKeepsTheComparison) {
  QTemporaryDir dir;
  ASSERT_TRUE(
      window->compare_with(write_design(dir, "good.json", project::write_project(stage_design_at_100()))));
  const std::optional<response::difference> before = window->drawn().largest_compared_difference;
  EXPECT_FALSE(window->compare_with(write_design(dir, "bad.json", GetParam().bytes)));
  ASSERT_EQ(desktop.messages.size(), 1);
  EXPECT_EQ(desktop.messages.front(), QString::fromUtf8(GetParam().message));
  ASSERT_TRUE(window->compared());
  EXPECT_EQ(window->compared()->name, "good.json");
  ASSERT_TRUE(window->drawn().largest_compared_difference);
  EXPECT_EQ(window->drawn().largest_compared_difference->db, before->db);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ResponseFigureRefusedDesign,
    testing::Values(
        refused_case{"Damaged", "{", "Файл проекта повреждён."},
        refused_case{"NotAProject", R"({"format": "x", "version": 1})", "Это не файл проекта Кварвеллина."},
        refused_case{"Newer", R"({"format": "quarvelline-project", "version": 2})",
                     "Проект сохранён более новой версией Кварвеллина."},
        refused_case{
            "WrongValue",
            R"({"format": "quarvelline-project", "version": 1, "pots": {"treble": {"position": 11}}})",
            "В файле проекта недопустимое значение: pots.treble.position."},
        refused_case{"Empty", "", "Файл проекта повреждён."}),
    row_name);

}  // namespace
