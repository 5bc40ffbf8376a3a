// SPDX-License-Identifier: MIT
// The response window under the offscreen platform: keys on its sliders,
// edits in its parts table, its readouts and settings, the tolerance band
// off the interface thread, and its files; every curve against the network
// library computing the same network on its own.
#include "response_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "fake_window_desktop.h"
#include "figure_view.h"
#include "first_save_folder.h"
#include "named_rows.h"
#include "network.h"
#include "report.h"
#include "report_reading.h"
#include "stage_advice.h"
#include "tone_block.h"
#include "unit_edit.h"
#include "window_figure.h"

using namespace quarvelline;
using network::pot_role;
using testing_window::fake_window_desktop;
using testing_window::standard_parts_for;

namespace {

QString text_of(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// Every test starts from no remembered settings, in a folder of its own.
class ResponseWindow : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(settings_dir.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings_dir.path()));
    window = std::make_unique<response::response_window>(desktop, own_desktop);
  }
  void TearDown() override { window.reset(); }

  // A fresh window reading what the last one remembered.
  void reopen() {
    window.reset();
    window = std::make_unique<response::response_window>(desktop, own_desktop);
  }

  const response::response_window::widgets& ui() const { return window->ui(); }
  // The readouts of the current inputs shown: they are computed off the interface thread.
  void settle() const {
    QTRY_VERIFY_WITH_TIMEOUT(!window->summary_pending(), 10000);
    ASSERT_FALSE(window->summary_pending());
  }
  // The readouts' rows; none before the first figures, which make the table.
  int readout_rows() const { return ui().readouts != nullptr ? ui().readouts->rowCount() : 0; }
  const plot::curve& current_curve() const { return window->drawn().figure.panels[0].curves.back(); }

  // The curve at these controls, as the library computes it.
  static std::vector<network::response_point> library_curve(const network::part_values& v,
                                                            const network::controls& c) {
    const std::vector<double> hz = response::window_frequencies(response::frequency_range::audio);
    return network::response_curve(v, c, hz);
  }

  static void expect_same_gain(const plot::curve& drawn,
                               const std::vector<network::response_point>& expected) {
    ASSERT_EQ(drawn.points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_DOUBLE_EQ(drawn.points[i].hz, expected[i].hz);
      EXPECT_DOUBLE_EQ(drawn.points[i].gain_db, expected[i].gain_db) << "at " << expected[i].hz << " Hz";
    }
  }

  QTemporaryDir settings_dir;
  ui::fake_platform desktop;
  fake_window_desktop own_desktop;
  std::unique_ptr<response::response_window> window;
};

// ---- Sliders ----

struct slider_case {
  const char* name;
  pot_role pot;
  Qt::Key key;
  int presses;
  double rotation;  // where the keys leave the pot, from the middle
};
void PrintTo(const slider_case& c, std::ostream* os) { *os << c.name; }

class ResponseWindowSlider : public ResponseWindow, public testing::WithParamInterface<slider_case> {};

TEST_P(ResponseWindowSlider, DrawsTheLibraryCurveForThePosition) {
  const slider_case& c = GetParam();
  QSlider* slider = ui().sliders[std::size_t(c.pot)];
  slider->setFocus();
  for (int i = 0; i < c.presses; ++i) QTest::keyClick(slider, c.key);

  network::controls expected;  // the window's defaults: both at 5, audio 10 %
  (c.pot == pot_role::treble ? expected.treble : expected.bass) = c.rotation;
  expect_same_gain(current_curve(), library_curve(standard_parts_for(120), expected));

  // The grey curves are the moved pot's other positions, from 0 (from 1 when it is at 0).
  network::controls at_zero = expected;
  (c.pot == pot_role::treble ? at_zero.treble : at_zero.bass) = c.rotation == 0 ? 0.1 : 0;
  expect_same_gain(window->drawn().figure.panels[0].curves.front(),
                   library_curve(standard_parts_for(120), at_zero));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ResponseWindowSlider,
    testing::Values(slider_case{"TrebleHome", pot_role::treble, Qt::Key_Home, 1, 0},
                    slider_case{"TrebleEnd", pot_role::treble, Qt::Key_End, 1, 1},
                    slider_case{"TreblePageUpTwice", pot_role::treble, Qt::Key_PageUp, 2, 0.7},
                    slider_case{"BassLeftThrice", pot_role::bass, Qt::Key_Left, 3, 0.47},
                    slider_case{"BassPageDown", pot_role::bass, Qt::Key_PageDown, 1, 0.4},
                    slider_case{"BassRight", pot_role::bass, Qt::Key_Right, 1, 0.51}),
    row_name);

// While the handle is dragged each step redraws, not only the release.
TEST_F(ResponseWindow, CurveFollowsTheSliderWhileDragged) {
  QSlider* bass = ui().sliders[std::size_t(pot_role::bass)];
  bass->setSliderDown(true);
  bass->setSliderPosition(90);
  network::controls expected;
  expected.bass = 0.9;
  expect_same_gain(current_curve(), library_curve(standard_parts_for(120), expected));
  bass->setSliderDown(false);
}

// ---- The parts table ----

struct part_edit_case {
  const char* name;
  result_field field;
  const char* text;  // as typed, in the window's units
  double expected_value;
};
void PrintTo(const part_edit_case& c, std::ostream* os) { *os << c.name; }

class ResponseWindowPartEdit : public ResponseWindow, public testing::WithParamInterface<part_edit_case> {};

TEST_P(ResponseWindowPartEdit, UsedPartChangesTheCurve) {
  const part_edit_case& c = GetParam();
  const int row = int(c.field);
  ui().parts->item(row, int(response::part_column::used))->setText(QString::fromUtf8(c.text));

  network::part_values expected = standard_parts_for(120);
  expected.fixed[std::size_t(c.field)] = c.expected_value;
  expect_same_gain(current_curve(), library_curve(expected, {}));
  // The part stays the user's when R changes.
  window->calculate(QStringLiteral("100"));
  EXPECT_DOUBLE_EQ(window->used_values()->fixed[std::size_t(c.field)], c.expected_value);
}

INSTANTIATE_TEST_SUITE_P(Parts, ResponseWindowPartEdit,
                         testing::Values(part_edit_case{"R5InKilohms", result_field::R5, "10", 10e3},
                                         part_edit_case{"C2WithAComma", result_field::C2, "0,015", 15e-9},
                                         part_edit_case{"C1WithAPoint", result_field::C1, "1000.5",
                                                        1000.5e-12},
                                         part_edit_case{"R2", result_field::R2, "15", 15e3}),
                         row_name);

TEST_F(ResponseWindow, PartTableShowsComputedStandardAndUsed) {
  // R = 120: R5 is 7.2 kOhm computed, 7.5 in E24; C2 0.0125 uF, 0.012 in E12.
  const auto text = [&](result_field f, response::part_column c) {
    return ui().parts->item(int(f), int(c))->text();
  };
  EXPECT_EQ(text(result_field::R5, response::part_column::computed), QStringLiteral("7,2 кОм"));
  EXPECT_EQ(text(result_field::R5, response::part_column::standard), QStringLiteral("7,5 кОм"));
  EXPECT_EQ(text(result_field::R5, response::part_column::used), QStringLiteral("7,5 кОм"));
  EXPECT_EQ(text(result_field::C2, response::part_column::computed), QStringLiteral("0,0125 мкФ"));
  EXPECT_EQ(text(result_field::C2, response::part_column::standard), QStringLiteral("0,012 мкФ"));
  // E6: 0.0125 lies above the boundary 0.01 * sqrt(1.5) = 0.01225 between 10 and 15.
  ui().capacitor_series->setCurrentIndex(0);
  EXPECT_EQ(text(result_field::C2, response::part_column::standard), QStringLiteral("0,015 мкФ"));
}

TEST_F(ResponseWindow, UnreadablePartKeepsThePreviousValue) {
  const std::vector<plot::point> before = current_curve().points;
  ui().parts->item(int(result_field::R4), int(response::part_column::used))->setText(QStringLiteral("-3"));
  EXPECT_EQ(ui().parts->item(int(result_field::R4), int(response::part_column::used))->text(),
            QStringLiteral("1,2 кОм"));
  EXPECT_EQ(current_curve().points.back().gain_db, before.back().gain_db);
  EXPECT_EQ(ui().status->text(),
            QStringLiteral("R4: введите положительное число; оставлено прежнее значение."));
  // A value taken afterwards clears the old refusal.
  ui().parts->item(int(result_field::R4), int(response::part_column::used))->setText(QStringLiteral("1,5"));
  EXPECT_EQ(ui().status->text(), QString());
}

// The laws as sold: the ГОСТ group and the Asian marking where there is one.
TEST_F(ResponseWindow, TaperListNamesGroupAndMarking) {
  const QStringList expected = {
      QStringLiteral("линейный (группа А, маркировка B)"),
      QStringLiteral("обратнологарифмический (группа В, маркировка A)"),
      QStringLiteral("логарифмический (группа Б, маркировка C)"),
      QStringLiteral("показательный (группа В)"),
      QStringLiteral("логарифмический гладкий (группа Б)"),
  };
  for (const QComboBox* box : ui().tapers) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    EXPECT_EQ(items, expected);
  }
}

// ---- The wheel ----

// A closed control under the pointer while the wheel scrolls the panel: its
// value as text, to compare before and after.
struct wheel_case {
  const char* name;
  QWidget* (*control)(const response::response_window::widgets&);
};
void PrintTo(const wheel_case& c, std::ostream* os) { *os << c.name; }

QString value_text(const QWidget* w) {
  if (const auto* box = qobject_cast<const QComboBox*>(w)) return box->currentText();
  if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) return spin->text();
  if (const auto* slider = qobject_cast<const QAbstractSlider*>(w)) return QString::number(slider->value());
  if (const auto* line = qobject_cast<const QLineEdit*>(w)) return line->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(w))
    return button->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
  return {};
}

// A remembered input as its widget shows it, or as its holder keeps it while no widget shows it.
QString value_text(const response::setting_row& row) {
  return row.widget != nullptr ? value_text(row.widget) : response::settings_table::value(row).toString();
}

void turn_wheel(QWidget* w, int notches) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  QWheelEvent wheel(at, w->mapToGlobal(at), {}, QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &wheel);
}

class ResponseWindowWheel : public ResponseWindow, public testing::WithParamInterface<wheel_case> {};

TEST_P(ResponseWindowWheel, ChangesNoControlWithoutFocus) {
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QWidget* control = GetParam().control(ui());
  ui().r_field->setFocus();
  const QString before = value_text(control);
  for (const int notches : {1, -1, -2, 3}) turn_wheel(control, notches);
  EXPECT_EQ(value_text(control), before);
  EXPECT_EQ(control->focusPolicy(), Qt::StrongFocus);
  // Focused by a click or Tab, it takes the wheel as before.
  control->setFocus();
  turn_wheel(control, 1);
  EXPECT_NE(value_text(control), before);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ResponseWindowWheel,
    testing::Values(wheel_case{"SeriesBox", [](const auto& u) -> QWidget* { return u.resistor_series; }},
                    wheel_case{"TaperBox", [](const auto& u) -> QWidget* { return u.tapers[0]; }},
                    wheel_case{"Slider", [](const auto& u) -> QWidget* { return u.sliders[1]; }},
                    wheel_case{"MidShare", [](const auto& u) -> QWidget* { return u.mids[1]; }},
                    wheel_case{"EndResistance", [](const auto& u) -> QWidget* { return u.end_ohms[0]; }},
                    wheel_case{"Tolerance", [](const auto& u) -> QWidget* { return u.tolerances[2]; }},
                    wheel_case{"Samples", [](const auto& u) -> QWidget* { return u.samples; }}),
    row_name);

// The wheel a control does not take scrolls the inputs column.
TEST_F(ResponseWindow, WheelOverAControlScrollsTheInputs) {
  window->show();
  window->resize(1000, 500);
  QCoreApplication::processEvents();
  auto* scroller = window->findChild<QScrollArea*>(QStringLiteral("Inputs"));
  ASSERT_NE(scroller, nullptr);
  ASSERT_GT(scroller->verticalScrollBar()->maximum(), 0);
  turn_wheel(ui().tapers[0], -2);
  EXPECT_GT(scroller->verticalScrollBar()->value(), 0);
}

// ---- R and its messages ----

struct message_case {
  const char* name;
  const char* text;
  calc_message message;
};
void PrintTo(const message_case& c, std::ostream* os) { *os << c.name; }

class ResponseWindowMessage : public ResponseWindow, public testing::WithParamInterface<message_case> {};

TEST_P(ResponseWindowMessage, ShowsTheMainWindowsMessage) {
  QTest::keyClicks(ui().r_field, QString());
  ui().r_field->setText(QString::fromUtf8(GetParam().text));
  QTest::keyClick(ui().r_field, Qt::Key_Return);
  ASSERT_EQ(desktop.messages.size(), 1);
  EXPECT_EQ(desktop.messages.front(), text_of(message_text(GetParam().message)));
  EXPECT_EQ(*window->r_kohm(), 120.0f);  // the last good R stays
}

INSTANTIATE_TEST_SUITE_P(Texts, ResponseWindowMessage,
                         testing::Values(message_case{"Zero", "0", calc_message::zero},
                                         message_case{"Letters", "abc", calc_message::not_a_number},
                                         message_case{"PointNotComma", "1.5", calc_message::not_a_number},
                                         message_case{"Negative", "-5", calc_message::negative},
                                         message_case{"TooSmall", "0,05", calc_message::below_minimum},
                                         message_case{"TooLarge", "20000", calc_message::above_maximum}),
                         row_name);

// ---- Readouts ----

// The readout's number back as a double: "−20,8 дБ" -> -20.8.
double readout_number(const QString& text) {
  QString number = text.section(QLatin1Char(' '), 0, 0);
  number.remove(QChar(0x00B1))
      .replace(QChar(0x2212), QLatin1Char('-'))
      .replace(QLatin1Char(','), QLatin1Char('.'));
  bool read = false;
  const double value = number.toDouble(&read);
  EXPECT_TRUE(read) << text.toStdString();
  return value;
}

struct stage_case {
  const char* name;
  double source_ohms;
  bool load;
  double load_ohms;
};
void PrintTo(const stage_case& c, std::ostream* os) { *os << c.name; }

class ResponseWindowReadouts : public ResponseWindow, public testing::WithParamInterface<stage_case> {};

TEST_P(ResponseWindowReadouts, AreTheLibrarysSummary) {
  const stage_case& c = GetParam();
  ui().source_ohms->set_value_si(c.source_ohms);
  ui().load_kohm->set_value_si(c.load_ohms);
  ui().load->setChecked(c.load);
  settle();
  network::controls expected_controls;
  expected_controls.source_ohms = c.source_ohms;
  if (c.load) expected_controls.load_ohms = c.load_ohms;
  const network::summary_figures s = network::summarise(standard_parts_for(120), expected_controls);
  ASSERT_EQ(ui().readouts->rowCount(), int(network::figure_count + 2));
  // Each figure in its unit, to the last decimal shown: dB, Hz, ohms to three digits, rotations.
  constexpr double half_unit[] = {0.005, 0.05, 0, 0.005};
  for (std::size_t i = 0; i < network::figure_count; ++i) {
    const network::figure_row& row = network::figure_rows[i];
    const QString text = ui().readouts->item(int(i), 1)->text();
    const std::optional<double> x = row.value(s);
    if (!x) {
      EXPECT_EQ(text, QStringLiteral("нет")) << row.key;
    } else if (row.unit == network::figure_unit::ohms) {
      EXPECT_TRUE(text.endsWith(QStringLiteral("Ом"))) << text.toStdString();
    } else {
      EXPECT_NEAR(readout_number(text), *x, half_unit[std::size_t(row.unit)] + 1e-9) << row.key;
    }
  }
  EXPECT_EQ(ui().warning->text().isEmpty(), !(s.shape_error_db > network::shape_error_limit_db));
  EXPECT_EQ(ui().warning->isVisibleTo(window.get()), !ui().warning->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Stages, ResponseWindowReadouts,
                         testing::Values(stage_case{"Ideal", 0, false, 1e6},
                                         stage_case{"Source600", 600, false, 1e6},
                                         stage_case{"WeakSource", 20000, false, 1e6},
                                         stage_case{"HeavyLoad", 0, true, 47e3}),
                         row_name);

// The window shows itself before the summary, which arrives from another thread.
TEST_F(ResponseWindow, ReadoutsArriveAfterTheWindowOpens) {
  EXPECT_TRUE(window->summary_pending());
  EXPECT_EQ(ui().readouts, nullptr);  // no empty table in the meantime
  settle();
  EXPECT_EQ(ui().readouts->rowCount(), int(network::figure_count + 2));
  // A slider's step leaves the summary as it is: it does not depend on the positions.
  ui().sliders[0]->setValue(20);
  EXPECT_FALSE(window->summary_pending());
}

// The program's window calculates the remembered R on the event loop's first
// turn; an R given before then (the command line's) is the one that stays.
TEST_F(ResponseWindow, FirstCalculationAfterShownTakesTheRememberedOrTheGivenR) {
  using first = response::response_window::first_calculation;
  ui().r_field->setText(QStringLiteral("47"));
  ui().calculate->click();
  for (const bool given : {false, true}) {
    SCOPED_TRACE(given ? "R given" : "R remembered");
    window.reset();
    window = std::make_unique<response::response_window>(desktop, own_desktop, nullptr, first::after_shown);
    EXPECT_FALSE(window->r_kohm().has_value());
    EXPECT_TRUE(window->drawn().figure.panels[0].curves.empty());
    if (given) window->calculate(QStringLiteral("4,7"));
    QTRY_VERIFY_WITH_TIMEOUT(window->r_kohm().has_value(), 10000);
    QCoreApplication::processEvents();
    EXPECT_EQ(*window->r_kohm(), given ? 4.7f : 47.0f);
    EXPECT_EQ(ui().r_field->text(), given ? QStringLiteral("4,7") : QStringLiteral("47"));
    EXPECT_FALSE(window->drawn().figure.panels[0].curves.empty());
    settle();
  }
}

// The advice names the E6 pots with which the source bends the curves by at
// most 1 dB: the library's, for the window's parts and stages.
TEST_F(ResponseWindow, WarnsOfASourceAndNamesThePotsThatAvoidIt) {
  ui().source_ohms->set_value_si(20000);
  settle();
  const QString warning = ui().warning->text();
  ASSERT_TRUE(warning.contains(QStringLiteral("источника"))) << warning.toStdString();
  network::controls c;
  c.source_ohms = 20000;
  const network::pot_advice advice =
      network::advise_pot(standard_parts_for(120), c, network::default_pot_series);
  ASSERT_FALSE(advice.suitable_kohm.empty());
  // The least pot that suits bounds R from below, whichever words frame it.
  const auto least = [&](quarvelline::text::decimal_separator separator) {
    return QString::fromStdString(
        quarvelline::text::resistance_text(advice.suitable_kohm.front() * 1e3, separator));
  };
  EXPECT_TRUE(warning.contains(QStringLiteral("не менее ") + least(",")) ||
              warning.contains(QStringLiteral("от ") + least(",")))
      << warning.toStdString();
}

// ---- The stages' fields ----

enum class stage_field { source, load, capacitance };

response::unit_edit* field_of(const response::response_window::widgets& u, stage_field f) {
  switch (f) {
    case stage_field::source: return u.source_ohms;
    case stage_field::load: return u.load_kohm;
    case stage_field::capacitance: return u.load_pf;
  }
  return nullptr;
}

// The field's value as the network gets it.
double control_of(const network::controls& c, stage_field f) {
  switch (f) {
    case stage_field::source: return c.source_ohms;
    case stage_field::load: return c.load_ohms.value_or(-1);
    case stage_field::capacitance: return c.load_farads;
  }
  return -1;
}

// Typed as the user types, over what the field shows; Cyrillic too, which QTest::keyClicks is not for.
void type_text(QLineEdit* field, const QString& text) {
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), {});
}
// Typed, then Return.
void type_into(QLineEdit* field, const char* text) {
  type_text(field, QString::fromUtf8(text));
  QTest::keyClick(field, Qt::Key_Return);
}

struct typed_stage_case {
  const char* name;
  stage_field field;
  const char* text;
  double si;          // in ohms or farads, as the network gets it
  const char* shown;  // the field's text once read: the source and the load both in kOhm
};
void PrintTo(const typed_stage_case& c, std::ostream* os) { *os << c.name; }

class ResponseWindowStageTyped : public ResponseWindow,
                                 public testing::WithParamInterface<typed_stage_case> {};

// Each unit form reads as its value, shown back in the field's unit; a
// refusal shown before is gone once a text reads.
TEST_P(ResponseWindowStageTyped, ReachesTheNetworkInOhmsOrFarads) {
  const typed_stage_case& c = GetParam();
  ui().load->setChecked(true);
  response::unit_edit* field = field_of(ui(), c.field);
  type_into(field, "abc");
  ASSERT_FALSE(ui().status->text().isEmpty());
  type_into(field, c.text);
  EXPECT_DOUBLE_EQ(control_of(window->controls(), c.field), c.si);
  EXPECT_DOUBLE_EQ(field->value_si(), c.si);
  EXPECT_EQ(field->text(), QString::fromUtf8(c.shown));
  EXPECT_EQ(ui().status->text(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ResponseWindowStageTyped,
    testing::Values(
        typed_stage_case{"SourceKiloShort", stage_field::source, "38к", 38e3, "38 кОм"},
        typed_stage_case{"SourceKiloWord", stage_field::source, "38 кОм", 38e3, "38 кОм"},
        typed_stage_case{"SourceLatinK", stage_field::source, "38k", 38e3, "38 кОм"},
        typed_stage_case{"SourceOhms", stage_field::source, "600 Ом", 600, "0,6 кОм"},
        typed_stage_case{"SourceMega", stage_field::source, "0,038 МОм", 38e3, "38 кОм"},
        typed_stage_case{"SourcePlainInKohm", stage_field::source, "38", 38e3, "38 кОм"},
        typed_stage_case{"SourcePointForComma", stage_field::source, "4.7", 4.7e3, "4,7 кОм"},
        typed_stage_case{"SourceMarkedAsOnAPart", stage_field::source, "4к7", 4.7e3, "4,7 кОм"},
        typed_stage_case{"SourceIdeal", stage_field::source, "0", 0, "0 кОм"},
        typed_stage_case{"LoadMega", stage_field::load, "1 МОм", 1e6, "1000 кОм"},
        typed_stage_case{"LoadPlainInKohm", stage_field::load, "47", 47e3, "47 кОм"},
        typed_stage_case{"LoadOhms", stage_field::load, "470 Ом", 470, "0,47 кОм"},
        typed_stage_case{"CapacitancePlainInPf", stage_field::capacitance, "150", 150e-12, "150 пФ"},
        typed_stage_case{"CapacitanceNano", stage_field::capacitance, "2,2 нФ", 2.2e-9, "2200 пФ"},
        typed_stage_case{"CapacitanceMicro", stage_field::capacitance, "0,001 мкФ", 1e-9, "1000 пФ"},
        typed_stage_case{"CapacitanceNone", stage_field::capacitance, "0", 0, "0 пФ"}),
    row_name);

struct refused_stage_case {
  const char* name;
  stage_field field;
  const char* text;
  const char* status;
};
void PrintTo(const refused_stage_case& c, std::ostream* os) { *os << c.name; }

class ResponseWindowStageRefused : public ResponseWindow,
                                   public testing::WithParamInterface<refused_stage_case> {};

// A refused text leaves the value, the field's text and the curve as they
// were, and the status line says why.
TEST_P(ResponseWindowStageRefused, KeepsTheOldValueAndSaysWhy) {
  const refused_stage_case& c = GetParam();
  ui().load->setChecked(true);
  response::unit_edit* field = field_of(ui(), c.field);
  type_into(field, c.field == stage_field::capacitance ? "150" : "20");
  const network::controls before = window->controls();
  const QString shown = field->text();
  const std::vector<plot::point> curve = current_curve().points;
  type_into(field, c.text);
  EXPECT_DOUBLE_EQ(control_of(window->controls(), c.field), control_of(before, c.field));
  EXPECT_EQ(field->text(), shown);
  EXPECT_EQ(current_curve().points.back().gain_db, curve.back().gain_db);
  EXPECT_EQ(ui().status->text(), QString::fromUtf8(c.status));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ResponseWindowStageRefused,
    testing::Values(
        refused_stage_case{
            "SourceNegative", stage_field::source, "-5",
            "Сопротивление источника: введите число не меньше нуля; оставлено прежнее значение."},
        refused_stage_case{
            "SourceLetters", stage_field::source, "много",
            "Сопротивление источника: введите число не меньше нуля; оставлено прежнее значение."},
        refused_stage_case{"SourceInFarads", stage_field::source, "22 нФ",
                           "Сопротивление источника: единица не подходит: нужны Ом, кОм или МОм; оставлено "
                           "прежнее значение."},
        refused_stage_case{"SourceMilli", stage_field::source, "38 м",
                           "Сопротивление источника: «м» (милли) не подходит: мегаомы пишутся с «М»; "
                           "оставлено прежнее значение."},
        refused_stage_case{"SourceEmpty", stage_field::source, "",
                           "Сопротивление источника: введите значение; оставлено прежнее значение."},
        refused_stage_case{
            "LoadZero", stage_field::load, "0",
            "Сопротивление нагрузки: введите положительное число; оставлено прежнее значение."},
        refused_stage_case{
            "LoadHuge", stage_field::load, "1e308",
            "Сопротивление нагрузки: допустимо от 0,1 Ом до 1 ГОм; оставлено прежнее значение."},
        refused_stage_case{
            "LoadInfinite", stage_field::load, "inf",
            "Сопротивление нагрузки: введите положительное число; оставлено прежнее значение."},
        refused_stage_case{"CapacitanceInOhms", stage_field::capacitance, "22 кОм",
                           "Ёмкость нагрузки: единица не подходит: нужны пФ, нФ или мкФ; оставлено прежнее "
                           "значение."},
        refused_stage_case{"CapacitanceTwoMarks", stage_field::capacitance, "1,5,0",
                           "Ёмкость нагрузки: введите число не меньше нуля; оставлено прежнее значение."},
        refused_stage_case{"CapacitanceUnderflow", stage_field::capacitance, "1e-320",
                           "Ёмкость нагрузки: допустимо от 0,1 пФ до 1 Ф; оставлено прежнее значение."}),
    row_name);

// The focus leaving a field reads it as Return does, and only an edit is read.
TEST_F(ResponseWindow, StageFieldReadsWhenTheFocusLeaves) {
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  response::unit_edit* field = ui().source_ohms;
  field->setFocus();
  type_text(field, QStringLiteral("4к7"));
  ui().r_field->setFocus();
  EXPECT_EQ(window->controls().source_ohms, 4700);
  EXPECT_EQ(field->text(), QStringLiteral("4,7 кОм"));
  // Focus in and out again without typing: the shown text is no edit.
  QSignalSpy changes(field, &response::unit_edit::value_changed);
  field->setFocus();
  ui().r_field->setFocus();
  EXPECT_EQ(changes.count(), 0);
}

// ---- Settings ----

TEST_F(ResponseWindow, RemembersItsInputs) {
  window->calculate(QStringLiteral("47"));
  ui().sliders[0]->setValue(73);
  ui().tapers[1]->setCurrentIndex(int(network::taper_kind::smooth_reverse));
  ui().mids[0]->setValue(15);
  ui().end_ohms[0]->setValue(150);
  ui().end_ohms[1]->setValue(2200);
  ui().source_ohms->set_value_si(600);
  ui().load->setChecked(true);
  ui().load_kohm->set_value_si(22e3);
  ui().load_pf->set_value_si(150e-12);
  ui().resistor_series->setCurrentIndex(2);
  ui().phase->setChecked(true);
  ui().wide_range->setChecked(true);
  ui().parts->item(int(result_field::R5), int(response::part_column::used))->setText(QStringLiteral("3,3"));
  reopen();
  EXPECT_EQ(ui().r_field->text(), QStringLiteral("47"));
  EXPECT_EQ(*window->r_kohm(), 47.0f);
  EXPECT_EQ(ui().sliders[0]->value(), 73);
  EXPECT_EQ(ui().tapers[1]->currentIndex(), int(network::taper_kind::smooth_reverse));
  EXPECT_EQ(ui().mids[0]->value(), 15);
  EXPECT_EQ(ui().end_ohms[0]->value(), 150);
  EXPECT_EQ(ui().end_ohms[1]->value(), 2200);
  EXPECT_EQ(window->controls().end_ohms, (std::array<double, 2>{150, 2200}));
  EXPECT_EQ(ui().source_ohms->value_si(), 600);
  EXPECT_TRUE(ui().load->isChecked());
  EXPECT_EQ(ui().load_kohm->value_si(), 22e3);
  EXPECT_EQ(ui().load_pf->value_si(), 150e-12);
  EXPECT_EQ(ui().resistor_series->currentIndex(), 2);
  EXPECT_TRUE(ui().phase->isChecked());
  EXPECT_TRUE(ui().wide_range->isChecked());
  EXPECT_DOUBLE_EQ(window->used_values()->fixed[std::size_t(result_field::R5)], 3.3e3);
  EXPECT_TRUE(window->drawn().figure.panels[1].shown);
  EXPECT_EQ(window->drawn().figure.low_hz, 10);
  // Where they went: the folder QSettings was pointed to.
  EXPECT_TRUE(QFile::exists(settings_dir.filePath(QStringLiteral("quarvelline/quarvelline-response.conf"))));
}

// Another value than the widget shows now, one step away where it can take one.
void change(QWidget* w) {
  if (auto* field = qobject_cast<response::unit_edit*>(w)) {
    // From nothing: a kilohm, or for a capacitance 100 pF.
    const bool changed = field->value_si() > 0 ? field->set_value_si(2 * field->value_si())
                                               : field->set_value_si(1e3) || field->set_value_si(1e-10);
    ASSERT_TRUE(changed) << field->objectName().toStdString();
    return;
  }
  if (auto* box = qobject_cast<QComboBox*>(w))
    return box->setCurrentIndex((box->currentIndex() + 1) % box->count());
  if (auto* spin = qobject_cast<QSpinBox*>(w))
    return spin->setValue(spin->value() < spin->maximum() ? spin->value() + 1 : spin->value() - 1);
  if (auto* spin = qobject_cast<QDoubleSpinBox*>(w)) {
    const double step = spin->singleStep();
    return spin->setValue(spin->value() + step <= spin->maximum() ? spin->value() + step
                                                                  : spin->value() - step);
  }
  if (auto* slider = qobject_cast<QAbstractSlider*>(w))
    return slider->setValue(slider->value() < slider->maximum() ? slider->value() + 1 : slider->value() - 1);
  if (auto* line = qobject_cast<QLineEdit*>(w)) return line->setText(QStringLiteral("47"));
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->setChecked(!button->isChecked());
  FAIL() << "no way to change " << w->metaObject()->className();
}

// Every remembered input, each away from its initial value, reads back as it was left.
TEST_F(ResponseWindow, RemembersEveryRowAwayFromItsInitialValue) {
  const std::vector<response::setting_row>& rows = window->settings().rows();
  // The folded panel's values first: they are put quietly, and a widget's change then saves them all.
  for (const response::setting_row& row : rows)
    if (row.widget == nullptr) {
      const QVariant now = response::settings_table::value(row);
      bool number = false;
      const double x = now.toDouble(&number);
      ASSERT_TRUE(row.put(number ? QVariant(1.1 * x) : QVariant(now.toString() == "E3" ? "E6" : "E3")))
          << row.key.toStdString();
    }
  for (const response::setting_row& row : rows)
    if (row.widget != nullptr) change(row.widget);
  std::map<QString, QString> left;
  for (const response::setting_row& row : rows) left[row.key] = value_text(row);
  const std::unique_ptr<response::response_window> first = std::move(window);
  QFile::remove(response::settings_path());
  window = std::make_unique<response::response_window>(desktop, own_desktop);
  for (const response::setting_row& row : window->settings().rows())
    EXPECT_NE(value_text(row), left[row.key]) << row.key.toStdString() << " was not changed";
  window.reset();
  first->close();
  window = std::make_unique<response::response_window>(desktop, own_desktop);
  for (const response::setting_row& row : window->settings().rows())
    EXPECT_EQ(value_text(row), left[row.key]) << row.key.toStdString();
  EXPECT_EQ(window->settings().rows().size(), left.size());
}

// The file as it is on disk: which inode, when last written, and its bytes.
struct file_state {
  ino_t inode = 0;
  std::int64_t written_ns = 0;
  QByteArray bytes;
  friend bool operator==(const file_state&, const file_state&) = default;
};
file_state state_of(const QString& path) {
  struct stat s {};
  if (::stat(QFile::encodeName(path).constData(), &s) != 0) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return {s.st_ino, std::int64_t(s.st_mtim.tv_sec) * 1'000'000'000 + s.st_mtim.tv_nsec, file.readAll()};
}

// A slider's steps write nothing; the settings are written a few seconds
// after the last change, and at once when the window closes.
TEST_F(ResponseWindow, SliderStepsWriteNoFile) {
  const QString path = response::settings_path();
  EXPECT_FALSE(QFile::exists(path)) << "written as the window opened";
  window->close();
  const file_state closed = state_of(path);
  ASSERT_TRUE(closed.bytes.contains("position=50")) << closed.bytes.toStdString();
  QSlider* bass = ui().sliders[std::size_t(pot_role::bass)];
  for (int step = 1; step <= 12; ++step) {
    bass->setValue(50 + step);
    QCoreApplication::processEvents();
    EXPECT_EQ(state_of(path), closed) << "after step " << step;
  }
  QTRY_VERIFY_WITH_TIMEOUT(state_of(path).bytes.contains("position=62"), 10000);
  ui().sliders[std::size_t(pot_role::treble)]->setValue(3);
  window->close();
  EXPECT_TRUE(state_of(path).bytes.contains("position=3\n")) << state_of(path).bytes.toStdString();
}

// Something that is no regular file in the settings' place is neither read
// (a FIFO would block the window's opening) nor replaced: the window opens
// with the initial values and leaves it as it was.
enum class odd_settings { device_link, fifo, folder, dangling_link };

struct odd_settings_case {
  const char* name;
  odd_settings kind;
};
void PrintTo(const odd_settings_case& c, std::ostream* os) { *os << c.name; }

class ResponseWindowOddSettings : public ResponseWindow,
                                  public testing::WithParamInterface<odd_settings_case> {
 protected:
  // A null device of the test's own where it may make one (as root), so
  // that a fault replaces nothing of the system's; else the system's.
  std::string null_device() {
    const std::string own = QFile::encodeName(devices.filePath(QStringLiteral("null"))).toStdString();
    return ::mknod(own.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? own : "/dev/null";
  }
  // The node's kind and, for a link, where it leads.
  static std::string describe(const std::filesystem::path& path) {
    const std::filesystem::file_status s = std::filesystem::symlink_status(path);
    std::string text = std::to_string(int(s.type()));
    if (s.type() == std::filesystem::file_type::symlink)
      text += " -> " + std::filesystem::read_symlink(path).string();
    return text;
  }
  QTemporaryDir devices;
};

TEST_P(ResponseWindowOddSettings, IsNeitherReadNorReplaced) {
  window.reset();
  const std::filesystem::path path = ui::on_disk(response::settings_path());
  std::filesystem::create_directories(path.parent_path());
  switch (GetParam().kind) {
    case odd_settings::device_link: std::filesystem::create_symlink(null_device(), path); break;
    case odd_settings::fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
    case odd_settings::folder: std::filesystem::create_directory(path); break;
    case odd_settings::dangling_link:
      std::filesystem::create_symlink(path.parent_path() / "gone", path);
      break;
  }
  const std::string before = describe(path);
  reopen();
  EXPECT_EQ(ui().r_field->text(), QStringLiteral("120"));
  EXPECT_EQ(ui().samples->value(), 400);
  ui().sliders[0]->setValue(80);
  window->close();
  EXPECT_EQ(describe(path), before);
  EXPECT_FALSE(std::filesystem::exists(path.parent_path() / "gone"));
  EXPECT_TRUE(desktop.messages.isEmpty()) << desktop.messages.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, ResponseWindowOddSettings,
                         testing::Values(odd_settings_case{"LinkToANullDevice", odd_settings::device_link},
                                         odd_settings_case{"Fifo", odd_settings::fifo},
                                         odd_settings_case{"Folder", odd_settings::folder},
                                         odd_settings_case{"LinkToNothing", odd_settings::dangling_link}),
                         row_name);

// One end resistance served both pots before each had its own: the
// remembered one is each pot's until the window saves its own.
TEST_F(ResponseWindow, TakesTheEndResistanceRememberedForBothPots) {
  window.reset();
  {
    QSettings old(response::settings_path(), QSettings::IniFormat);
    old.clear();  // what the window wrote as it opened
    old.setValue(QStringLiteral("end_ohms"), 250);
  }
  reopen();
  EXPECT_EQ(ui().end_ohms[0]->value(), 250);
  EXPECT_EQ(ui().end_ohms[1]->value(), 250);
  ui().end_ohms[1]->setValue(900);
  reopen();
  EXPECT_EQ(ui().end_ohms[0]->value(), 250);
  EXPECT_EQ(ui().end_ohms[1]->value(), 900);
}

QAction* menu_item(const QWidget& window, const QString& text) {
  for (QAction* item : window.findChildren<QAction*>())
    if (item->text().remove(QLatin1Char('&')) == text) return item;
  return nullptr;
}

// «Исходные значения» asks first; then every input is as in a window that
// never remembered anything, the parts of the user's own forgotten.
TEST_F(ResponseWindow, ReturnsToTheInitialValuesAfterAQuestion) {
  window->calculate(QStringLiteral("47"));
  ui().sliders[0]->setValue(73);
  ui().tapers[1]->setCurrentIndex(int(network::taper_kind::linear));
  ui().source_ohms->set_value_si(600);
  ui().phase->setChecked(true);
  ui().samples->setValue(999);
  ui().capacitor_series->setCurrentIndex(3);
  ui().parts->item(int(result_field::R5), int(response::part_column::used))->setText(QStringLiteral("3,3"));
  QAction* restore = menu_item(*window, QStringLiteral("Исходные значения"));
  ASSERT_NE(restore, nullptr);

  desktop.answers = {ui::answer::no};
  restore->trigger();
  EXPECT_EQ(*window->r_kohm(), 47.0f);
  EXPECT_EQ(ui().sliders[0]->value(), 73);

  desktop.answers = {ui::answer::yes};
  restore->trigger();
  EXPECT_EQ(desktop.questions.size(), 2);
  const std::unique_ptr<response::response_window> fresh = std::move(window);
  QFile::remove(response::settings_path());
  window = std::make_unique<response::response_window>(desktop, own_desktop);
  const std::vector<response::setting_row>& restored = fresh->settings().rows();
  const std::vector<response::setting_row>& initial = window->settings().rows();
  ASSERT_EQ(restored.size(), initial.size());
  for (std::size_t i = 0; i < restored.size(); ++i)
    EXPECT_EQ(value_text(restored[i]), value_text(initial[i])) << restored[i].key.toStdString();
  EXPECT_EQ(*fresh->r_kohm(), 120.0f);
  EXPECT_EQ(fresh->used_values()->fixed, standard_parts_for(120).fixed);
  expect_same_gain(fresh->drawn().figure.panels[0].curves.back(), library_curve(standard_parts_for(120), {}));
  EXPECT_FALSE(fresh->drawn().figure.panels[1].shown);
}

TEST_F(ResponseWindow, RemembersItsSizeAndPlace) {
  window->show();
  const QRect chosen(QPoint(40, 30), window->size() - QSize(100, 80));
  window->setGeometry(chosen);
  QCoreApplication::processEvents();
  const QRect before = window->geometry();
  window->close();
  reopen();
  EXPECT_EQ(window->geometry(), before);
}

// A remembered choice is the item's name; an older version's index still reads,
// and a value that fits no control leaves it at its initial value.
struct remembered_case {
  const char* name;
  const char* key;
  const char* stored;
  const char* shown;  // the control's text after opening
};
void PrintTo(const remembered_case& c, std::ostream* os) { *os << c.name; }

class ResponseWindowRemembered : public ResponseWindow, public testing::WithParamInterface<remembered_case> {
 protected:
  QString shown(const QString& key) const {
    if (key == QLatin1String("resistor_series")) return ui().resistor_series->currentText();
    if (key == QLatin1String("capacitor_series")) return ui().capacitor_series->currentText();
    if (key == QLatin1String("bass/taper"))
      return ui().tapers[1]->currentText().section(QLatin1Char(' '), 0, 0);
    if (key == QLatin1String("samples")) return ui().samples->text();
    if (key == QLatin1String("load"))
      return ui().load->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
    return {};
  }
};

TEST_P(ResponseWindowRemembered, ReadsAsTheControlTakesIt) {
  const remembered_case& c = GetParam();
  window.reset();
  {
    QSettings stored(response::settings_path(), QSettings::IniFormat);
    stored.setValue(QString::fromLatin1(c.key), QString::fromUtf8(c.stored));
  }
  reopen();
  EXPECT_EQ(shown(QString::fromLatin1(c.key)), QString::fromUtf8(c.shown));
}

INSTANTIATE_TEST_SUITE_P(Values, ResponseWindowRemembered,
                         testing::Values(remembered_case{"SeriesByName", "resistor_series", "E96", "E96"},
                                         remembered_case{"SeriesByOldIndex", "resistor_series", "2", "E96"},
                                         remembered_case{"UnknownSeries", "resistor_series", "E7", "E24"},
                                         remembered_case{"IndexPastTheList", "capacitor_series", "9", "E12"},
                                         remembered_case{"TaperByName", "bass/taper", "lin", "линейный"},
                                         remembered_case{"TaperByOldIndex", "bass/taper", "2",
                                                         "логарифмический"},
                                         remembered_case{"NotANumber", "samples", "много", "400"},
                                         remembered_case{"NotABool", "load", "maybe", "off"}),
                         row_name);

// The stages are remembered in ohms and farads; the keys older versions
// wrote in the spin boxes' units are read once, converted, and a value no
// part can have leaves the field at its initial value.
struct stored_stage_case {
  const char* name;
  const char* key;
  const char* stored;
  stage_field field;
  double si;
};
void PrintTo(const stored_stage_case& c, std::ostream* os) { *os << c.name; }

class ResponseWindowStoredStage : public ResponseWindow,
                                  public testing::WithParamInterface<stored_stage_case> {};

TEST_P(ResponseWindowStoredStage, ReadsInOhmsAndFarads) {
  const stored_stage_case& c = GetParam();
  window.reset();
  {
    QSettings stored(response::settings_path(), QSettings::IniFormat);
    stored.setValue(QString::fromLatin1(c.key), QString::fromUtf8(c.stored));
  }
  reopen();
  EXPECT_DOUBLE_EQ(field_of(ui(), c.field)->value_si(), c.si);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ResponseWindowStoredStage,
    testing::Values(
        stored_stage_case{"Source", "stages/source_ohms", "38000", stage_field::source, 38e3},
        stored_stage_case{"Load", "stages/load_ohms", "47000", stage_field::load, 47e3},
        stored_stage_case{"Capacitance", "stages/load_farads", "1.5e-10", stage_field::capacitance, 150e-12},
        stored_stage_case{"OldSourceInOhms", "source_ohms", "600", stage_field::source, 600},
        stored_stage_case{"OldLoadInKohm", "load_kohm", "22", stage_field::load, 22e3},
        stored_stage_case{"OldCapacitanceInPf", "load_pf", "150", stage_field::capacitance, 150e-12},
        stored_stage_case{"InfiniteSource", "stages/source_ohms", "inf", stage_field::source, 0},
        stored_stage_case{"HugeSource", "stages/source_ohms", "1e308", stage_field::source, 0},
        stored_stage_case{"NegativeSource", "stages/source_ohms", "-600", stage_field::source, 0},
        stored_stage_case{"LoadNotANumber", "stages/load_ohms", "nan", stage_field::load, 1e6},
        stored_stage_case{"NoLoadResistance", "stages/load_ohms", "0", stage_field::load, 1e6},
        stored_stage_case{"OldLoadPastAnyPart", "load_kohm", "1e308", stage_field::load, 1e6},
        stored_stage_case{"OldLoadInWords", "load_kohm", "много", stage_field::load, 1e6},
        stored_stage_case{"NegativeCapacitance", "stages/load_farads", "-1e-9", stage_field::capacitance, 0},
        stored_stage_case{"OldCapacitancePastAFarad", "load_pf", "1e13", stage_field::capacitance, 0}),
    row_name);

// The new keys win over the old ones, which are gone once the window has saved.
TEST_F(ResponseWindow, ForgetsTheOldStageKeysOnceConverted) {
  window.reset();
  {
    QSettings stored(response::settings_path(), QSettings::IniFormat);
    stored.setValue(QStringLiteral("source_ohms"), 600);
    stored.setValue(QStringLiteral("stages/source_ohms"), 38000);
    stored.setValue(QStringLiteral("load_kohm"), 22);
    stored.setValue(QStringLiteral("load_pf"), 150);
  }
  reopen();
  EXPECT_EQ(ui().source_ohms->value_si(), 38e3);
  window->close();
  const QSettings stored(response::settings_path(), QSettings::IniFormat);
  for (const char* old : {"source_ohms", "load_kohm", "load_pf"})
    EXPECT_FALSE(stored.contains(QString::fromLatin1(old))) << old;
  EXPECT_EQ(stored.value(QStringLiteral("stages/source_ohms")).toDouble(), 38e3);
  EXPECT_EQ(stored.value(QStringLiteral("stages/load_ohms")).toDouble(), 22e3);
  EXPECT_DOUBLE_EQ(stored.value(QStringLiteral("stages/load_farads")).toDouble(), 150e-12);
}

TEST_F(ResponseWindow, RemembersChoicesByName) {
  ui().resistor_series->setCurrentIndex(2);
  ui().tapers[0]->setCurrentIndex(int(network::taper_kind::smooth_audio));
  window->close();
  const QSettings stored(response::settings_path(), QSettings::IniFormat);
  EXPECT_EQ(stored.value(QStringLiteral("resistor_series")).toString(), QStringLiteral("E96"));
  EXPECT_EQ(stored.value(QStringLiteral("treble/taper")).toString(), QStringLiteral("smooth-audio"));
}

// ---- End resistance, pot by pot ----

struct ends_case {
  const char* name;
  double treble_ohms, bass_ohms;
  const char* subtitle_part;  // as the figure states them
};
void PrintTo(const ends_case& c, std::ostream* os) { *os << c.name; }

class ResponseWindowEnds : public ResponseWindow, public testing::WithParamInterface<ends_case> {};

// With the treble pot at its top stop and the bass at its bottom one, each
// pot's ends shape a part of the curve of their own.
TEST_P(ResponseWindowEnds, EachPotTakesItsOwn) {
  const ends_case& c = GetParam();
  ui().sliders[std::size_t(pot_role::treble)]->setValue(100);
  ui().sliders[std::size_t(pot_role::bass)]->setValue(0);
  ui().end_ohms[std::size_t(pot_role::treble)]->setValue(c.treble_ohms);
  ui().end_ohms[std::size_t(pot_role::bass)]->setValue(c.bass_ohms);

  network::controls expected{.treble = 1, .bass = 0, .end_ohms = {c.treble_ohms, c.bass_ohms}};
  expect_same_gain(current_curve(), library_curve(standard_parts_for(120), expected));
  const std::string subtitle = window->drawn().figure.title_lines.at(1);
  EXPECT_NE(subtitle.find(c.subtitle_part), std::string::npos) << subtitle;
  // The readouts are the library's for these ends.
  settle();
  const network::summary_figures s = network::summarise(standard_parts_for(120), expected);
  EXPECT_NEAR(readout_number(ui().readouts->item(3, 1)->text()), s.shape.treble_boost_db, 0.005 + 1e-9);
  EXPECT_NEAR(readout_number(ui().readouts->item(2, 1)->text()), s.shape.bass_cut_db, 0.005 + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ResponseWindowEnds,
    testing::Values(ends_case{"TrebleAlone", 4700, 0, "остаточное сопротивление: R1 — 4,7 кОм, R3 — 0 Ом"},
                    ends_case{"BassAlone", 0, 3300, "остаточное сопротивление: R1 — 0 Ом, R3 — 3,3 кОм"},
                    ends_case{"SameOnBoth", 1000, 1000, "остаточное сопротивление 1 кОм;"}),
    row_name);

// 2 x 60 kOhm leave nothing of R3's 120 kOhm: the warning names it, not R1.
TEST_F(ResponseWindow, SaysWhichPotsEndsLeaveNoTrack) {
  ui().end_ohms[std::size_t(pot_role::bass)]->setValue(60000);
  EXPECT_EQ(
      ui().warning->text(),
      QStringLiteral("Остаточное сопротивление на концах R3 слишком велико: удвоенное должно быть меньше "
                     "сопротивления регулятора."));
  EXPECT_EQ(readout_rows(), 0);
  EXPECT_TRUE(window->drawn().figure.panels[0].curves.empty());
  ui().end_ohms[std::size_t(pot_role::bass)]->setValue(59999);
  settle();
  EXPECT_TRUE(ui().warning->text().isEmpty()) << ui().warning->text().toStdString();
  EXPECT_GT(readout_rows(), 0);
}

// ---- The tolerance band ----

// The run returns at once and the interface keeps going while the progress
// moves; the finished band is the library's for the same seed.
TEST_F(ResponseWindow, BandRunsOffTheInterfaceThread) {
  ui().samples->setValue(200);
  ui().band->setChecked(true);
  window->start_band();
  EXPECT_TRUE(window->band_running());
  EXPECT_TRUE(ui().progress->isVisible() || !window->isVisible());
  QTRY_VERIFY_WITH_TIMEOUT(!window->band_running(), 60000);
  const std::vector<plot::shaded_band>& bands = window->drawn().figure.panels[0].bands;
  ASSERT_EQ(bands.size(), 1u);
  network::tolerances t{5, 10, 20, 20};
  const auto expected =
      network::tolerance_band(standard_parts_for(120), {}, t, 200, response::band_seed,
                              response::window_frequencies(response::frequency_range::audio));
  ASSERT_TRUE(expected);
  ASSERT_EQ(bands[0].edges.size(), expected->size());
  for (std::size_t i = 0; i < expected->size(); ++i) {
    EXPECT_DOUBLE_EQ(bands[0].edges[i].low_db, (*expected)[i].low_db);
    EXPECT_DOUBLE_EQ(bands[0].edges[i].high_db, (*expected)[i].high_db);
  }
}

// Pots drawn 99 % short with 49 kOhm left at each end of R3 can be no
// track at all: the window says so and draws no band.
TEST_F(ResponseWindow, BandRefusesPotsDrawnShorterThanTheirEnds) {
  ui().end_ohms[std::size_t(pot_role::bass)]->setValue(49000);
  ui().r_field->setText(QStringLiteral("100"));
  ui().tolerances[2]->setValue(99);
  ui().band->setChecked(true);
  window->start_band();
  EXPECT_FALSE(window->band_running());
  EXPECT_TRUE(ui().status->text().contains(QStringLiteral("Разброс сопротивления R3")))
      << ui().status->text().toStdString();
  EXPECT_TRUE(window->drawn().figure.panels[0].bands.empty());
}

TEST_F(ResponseWindow, BandCanBeCancelled) {
  ui().samples->setValue(100000);
  ui().band->setChecked(true);
  window->start_band();
  ASSERT_TRUE(window->band_running());
  // Progress arrives while this thread spins the event loop.
  QTRY_VERIFY_WITH_TIMEOUT(ui().progress->value() > 0, 60000);
  QTest::mouseClick(ui().cancel_band, Qt::LeftButton);
  EXPECT_FALSE(window->band_running());
  EXPECT_TRUE(window->drawn().figure.panels[0].bands.empty());
  EXPECT_EQ(ui().status->text(), QStringLiteral("Расчёт разброса прерван."));
}

// ---- Files ----

TEST_F(ResponseWindow, ReadsRFromAReport) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("report.txt"));
  result_texts texts;
  texts.fill("1");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const QByteArray report = QByteArray::fromStdString(report_bytes("4,7", texts));
  ASSERT_EQ(file.write(report), report.size());
  file.close();
  own_desktop.choice = path;
  ASSERT_TRUE(window->open_report(ui::on_disk(path)));
  EXPECT_EQ(ui().r_field->text(), QStringLiteral("4,7"));
  EXPECT_EQ(*window->r_kohm(), 4.7f);
  EXPECT_TRUE(desktop.messages.isEmpty()) << desktop.messages.join(QLatin1Char('\n')).toStdString();
}

// What the user may pick as a report: the report as written, as an editor
// converted it, and files no report can be, refused at once and unread.
enum class report_file { as_written, lf_lines, at_the_cap, past_the_cap, sparse_gigabyte, fifo, folder };

struct report_file_case {
  const char* name;
  report_file kind;
  bool read;  // else «Невозможно прочитать файл.» and R as it was
};
void PrintTo(const report_file_case& c, std::ostream* os) { *os << c.name; }

class ResponseWindowReportFile : public ResponseWindow, public testing::WithParamInterface<report_file_case> {
 protected:
  // The file of this kind in `dir`, with R = 4,7 where it holds a report.
  static std::filesystem::path make(const QTemporaryDir& dir, report_file kind) {
    const std::filesystem::path path = ui::on_disk(dir.path()) / "report.txt";
    result_texts texts;
    texts.fill("1");
    std::string bytes = report_bytes("4,7", texts);
    switch (kind) {
      case report_file::as_written: break;
      case report_file::lf_lines: std::erase(bytes, '\r'); break;
      case report_file::at_the_cap: bytes.resize(response::report_size_cap, ' '); break;
      case report_file::past_the_cap: bytes.resize(response::report_size_cap + 1, ' '); break;
      case report_file::sparse_gigabyte:
        std::ofstream(path, std::ios::binary) << bytes;
        std::filesystem::resize_file(path, std::uintmax_t(1) << 30);
        return path;
      case report_file::fifo: ::mkfifo(path.c_str(), 0600); return path;
      case report_file::folder: std::filesystem::create_directory(path); return path;
    }
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

TEST_P(ResponseWindowReportFile, IsReadOnlyWhenItCanBeAReport) {
  const report_file_case& c = GetParam();
  QTemporaryDir dir;
  const std::filesystem::path path = make(dir, c.kind);
  EXPECT_EQ(window->open_report(path), c.read);
  if (c.read) {
    EXPECT_EQ(*window->r_kohm(), 4.7f);
    EXPECT_TRUE(desktop.messages.isEmpty()) << desktop.messages.join(QLatin1Char('\n')).toStdString();
  } else {
    EXPECT_EQ(*window->r_kohm(), 120.0f);
    EXPECT_EQ(desktop.messages, QStringList{QStringLiteral("Невозможно прочитать файл.")});
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ResponseWindowReportFile,
                         testing::Values(report_file_case{"AsWritten", report_file::as_written, true},
                                         report_file_case{"LinesEndInLf", report_file::lf_lines, true},
                                         report_file_case{"AtTheCap", report_file::at_the_cap, true},
                                         report_file_case{"PastTheCap", report_file::past_the_cap, false},
                                         report_file_case{"SparseGigabyte", report_file::sparse_gigabyte,
                                                          false},
                                         report_file_case{"Fifo", report_file::fifo, false},
                                         report_file_case{"Folder", report_file::folder, false}),
                         row_name);

TEST_F(ResponseWindow, SaysWhenAFileIsNoReport) {
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("other.txt")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("R = 120\r\n");
  file.close();
  EXPECT_FALSE(window->open_report(ui::on_disk(file.fileName())));
  ASSERT_EQ(desktop.messages.size(), 1);
  EXPECT_EQ(*window->r_kohm(), 120.0f);
}

// A Russian spreadsheet: "," in the numbers, ";" between them.
TEST_F(ResponseWindow, CsvReadsAsNumbersWithTheLocalesSeparator) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("curve.csv"));
  ASSERT_TRUE(window->save_csv(ui::on_disk(path)));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines =
      QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // The conditions above the header row, then a row per frequency.
  const auto conditions = qsizetype(window->drawn().conditions.size());
  ASSERT_EQ(
      lines.size(),
      conditions + 1 + qsizetype(response::window_frequencies(response::frequency_range::audio).size()));
  const QStringList first = lines.at(conditions + 1).split(QLatin1Char(';'));
  EXPECT_EQ(first.front(), QStringLiteral("20,0000"));
  const double gain = QString(first.back()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
  EXPECT_NEAR(gain, current_curve().points.front().gain_db, 5e-5);
}

QByteArray file_bytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The drawn figure as a document lays it out, whatever the window's size.
TEST_F(ResponseWindow, SvgFileIsTheDrawnFigureAtTheDocumentsLayout) {
  QTemporaryDir dir;
  const QString before = dir.filePath(QStringLiteral("before.svg"));
  const QString after = dir.filePath(QStringLiteral("after.svg"));
  ASSERT_TRUE(window->save_svg(ui::on_disk(before)));
  window->show();
  window->resize(1500, 1000);
  QCoreApplication::processEvents();
  ASSERT_TRUE(window->save_svg(ui::on_disk(after)));
  const QByteArray svg = file_bytes(after);
  EXPECT_EQ(svg, file_bytes(before));
  plot::figure document = window->drawn().figure;
  document.size.reset();
  EXPECT_EQ(svg.toStdString(), plot::svg_document(document));
  EXPECT_TRUE(svg.contains("width=\"800\"")) << svg.left(300).toStdString();
}

// Twice the document's width, its proportions kept.
TEST_F(ResponseWindow, PngFileIsTheDocumentAtTwiceItsWidth) {
  window->show();
  window->resize(1500, 1000);
  QCoreApplication::processEvents();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("curve.png"));
  ASSERT_TRUE(window->save_png(ui::on_disk(path)));
  const QImage picture(path);
  plot::figure document = window->drawn().figure;
  document.size.reset();
  EXPECT_EQ(picture.width(), 2 * int(plot::figure_width));
  EXPECT_EQ(picture.height(), qRound(2 * plot::layout_of(document).height));
}

// ---- The plot at the view's size ----

struct view_size_case {
  const char* name;
  QSize window;
  bool phase;
};
void PrintTo(const view_size_case& c, std::ostream* os) { *os << c.name; }

class ResponseWindowViewSize : public ResponseWindow, public testing::WithParamInterface<view_size_case> {};

// After the window is resized the figure is laid out again at the view's
// size and drawn one to one: its text as large as a document's, its plots as
// wide as the view leaves them.
TEST_P(ResponseWindowViewSize, FigureTakesTheViewsSizeAndKeepsItsTextSize) {
  ui().phase->setChecked(GetParam().phase);
  window->show();
  window->resize(QSize(700, 500));  // first elsewhere, so that the size below is a change
  settle();                         // the readouts in their place first
  QCoreApplication::processEvents();
  window->resize(GetParam().window);
  QCoreApplication::processEvents();
  const response::figure_view& view = *ui().plot;
  const plot::figure& f = window->drawn().figure;
  ASSERT_TRUE(f.size);
  EXPECT_EQ(f.size->width, view.width());
  EXPECT_EQ(f.size->height, view.height());
  EXPECT_EQ(view.document_size(), view.size());
  EXPECT_EQ(view.drawn_area(), QRectF(view.rect())) << "one to one";

  plot::figure document = f;
  document.size.reset();
  const plot::figure_layout at_view = plot::layout_of(f);
  const plot::figure_layout as_document = plot::layout_of(document);
  EXPECT_DOUBLE_EQ(at_view.title.front().size, as_document.title.front().size);
  EXPECT_DOUBLE_EQ(at_view.panel_titles[0].front().size, as_document.panel_titles[0].front().size);
  EXPECT_GT(at_view.plots[0].width, view.width() / 2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResponseWindowViewSize,
                         testing::Values(view_size_case{"Desktop", {1360, 860}, false},
                                         view_size_case{"DesktopWithPhase", {1360, 860}, true},
                                         view_size_case{"Large", {1800, 1100}, true}),
                         row_name);

// The plot keeps most of the window's height at every common screen size,
// with the phase panel or without, and the gain plot itself a good share of
// it; on a large screen the inputs need no scrolling.
struct screen_case {
  const char* name;
  QSize window;
  bool phase;
  bool inputs_scroll;  // the inputs column may need its scroll bar
  bool inputs_shown = true;
  // The gain plot's least height, as a share of the window's; with the phase
  // panel beside the inputs, each plot is at its least and the view scrolls.
  double gain_share = 0.3;
};
void PrintTo(const screen_case& c, std::ostream* os) { *os << c.name; }

class ResponseWindowScreen : public ResponseWindow, public testing::WithParamInterface<screen_case> {};

TEST_P(ResponseWindowScreen, PlotKeepsMostOfTheHeight) {
  const screen_case& c = GetParam();
  ui().phase->setChecked(c.phase);
  window->show();
  window->resize(c.window);
  settle();
  QCoreApplication::processEvents();  // the readouts, come from another thread, laid out
  if (!c.inputs_shown) {
    menu_item(*window, QStringLiteral("Панель исходных данных"))->trigger();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();  // the readouts moved beside the plot lay out once more
  }
  ASSERT_EQ(window->size(), c.window);
  EXPECT_GE(ui().plot->height(), 0.55 * c.window.height()) << ui().plot->height();
  const plot::box& gain = ui().plot->layout().plots[0];
  EXPECT_GE(gain.height, c.gain_share * c.window.height()) << gain.height;
  const auto* inputs = window->findChild<QScrollArea*>(QStringLiteral("Inputs"));
  if (!c.inputs_scroll) {
    EXPECT_EQ(inputs->verticalScrollBar()->maximum(), 0);
  }
  // The readouts still show a few rows, the rest a scroll away; beside the plot or below, never over it.
  EXPECT_GE(ui().readouts->height(), 3 * ui().readouts->rowHeight(0));
  const QRect plot_area = ui().plot->geometry();
  EXPECT_FALSE(plot_area.intersects(ui().readouts->geometry()));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ResponseWindowScreen,
    testing::Values(screen_case{"Small", {1024, 768}, false, true},
                    screen_case{"SmallWithPhase", {1024, 768}, true, true, true, 0.15},
                    screen_case{"SmallInputsFolded", {1024, 768}, false, true, false, 0.55},
                    screen_case{"SmallInputsFoldedWithPhase", {1024, 768}, true, true, false, 0.25},
                    screen_case{"Laptop", {1366, 768}, false, true},
                    screen_case{"LaptopWithPhase", {1366, 768}, true, true, true, 0.15},
                    screen_case{"Large", {1920, 1080}, false, false},
                    screen_case{"LargeWithPhase", {1920, 1080}, true, false}),
    row_name);

// Tall enough for the inputs where the screen allows, never larger than the screen.
TEST_F(ResponseWindow, OpensNoLargerThanTheScreen) {
  const QSize screen = window->screen()->availableGeometry().size();
  EXPECT_LE(window->width(), screen.width());
  EXPECT_LE(window->height(), screen.height());
}

// The window's own texts never look for characters in other fonts when the
// desktop's family draws them all; a field's text from outside may need them.
TEST_F(ResponseWindow, LooksForOtherFontsOnlyForTextFromOutside) {
  const bool alone = window->font().styleStrategy() & QFont::NoFontMerging;
  const QFontMetrics metrics(window->font());
  if (alone) {
    for (const QChar c : QStringLiteral("Жж«°±µ»Ωμ–—…−∞∥⚠"))
      EXPECT_TRUE(metrics.inFont(c)) << int(c.unicode());
  }
  EXPECT_EQ(bool(ui().r_field->font().styleStrategy() & QFont::NoFontMerging), alone);
  ui().r_field->setText(QStringLiteral("120 \u6f22"));
  EXPECT_FALSE(ui().r_field->font().styleStrategy() & QFont::NoFontMerging);
  EXPECT_EQ(ui().r_field->font().family(), window->font().family());
}

// The inputs column folds away and comes back, from the menu or F6.
TEST_F(ResponseWindow, InputsColumnCanBeCollapsed) {
  window->show();
  window->resize(1024, 768);
  settle();  // the readouts in their place first
  QCoreApplication::processEvents();
  const int plot_width = ui().plot->width();
  QAction* toggle = menu_item(*window, QStringLiteral("Панель исходных данных"));
  ASSERT_NE(toggle, nullptr);
  ASSERT_TRUE(toggle->isChecked());
  const auto* inputs = window->findChild<QScrollArea*>(QStringLiteral("Inputs"));
  toggle->trigger();
  QCoreApplication::processEvents();
  EXPECT_FALSE(inputs->isVisible());
  EXPECT_GT(ui().plot->width(), plot_width + 300);
  toggle->trigger();
  QCoreApplication::processEvents();
  EXPECT_GE(inputs->width(), inputs->minimumWidth());
  EXPECT_EQ(ui().plot->width(), plot_width);
}

// The band's progress and «Прервать» are beside the plot, not in the scrolled inputs.
TEST_F(ResponseWindow, BandProgressIsBesideThePlot) {
  const auto* inputs = window->findChild<QScrollArea*>(QStringLiteral("Inputs"));
  EXPECT_FALSE(inputs->isAncestorOf(ui().progress));
  EXPECT_FALSE(inputs->isAncestorOf(ui().cancel_band));
  EXPECT_EQ(ui().progress->parentWidget(), ui().plot->parentWidget());
}

// The main window's words for a file that cannot be created.
const QString cannot_create = QStringLiteral(
    "Невозможно создать файл. Возможно, Вы пытаетесь перезаписать файл, защищённый от записи.");

TEST_F(ResponseWindow, SaysWhenAFileCannotBeWritten) {
  EXPECT_FALSE(window->save_netlist("/nonexistent-folder/x.cir"));
  EXPECT_EQ(desktop.messages, QStringList{cannot_create});
}

// As the main window's save: a file that no one may write keeps what it
// holds, even for root, who could otherwise replace it by privilege alone.
TEST_F(ResponseWindow, LeavesAWriteProtectedFileAsItWas) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("protected.csv"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write("old"), 3);
  file.close();
  ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
  EXPECT_FALSE(window->save_csv(ui::on_disk(path)));
  EXPECT_EQ(file_bytes(path), QByteArray("old"));
  EXPECT_EQ(desktop.messages, QStringList{cannot_create});
}

// ---- Help ----

enum class help_entry { absent, file, dangling_link };

struct help_case {
  const char* name;
  const char* folder;   // of the program, bytes, made under a temporary folder
  help_entry help;      // beside the program
  bool viewer_on_path;  // xchm
  bool viewer_starts;
  bool desktop_opens;  // the desktop's viewer starts
  // What F1 leads to: the viewer started with the address after the temporary
  // folder, the file handed to the desktop, and the message shown, if any.
  const char* address_after_folder;  // nullptr: the viewer is not started
  bool handed_to_desktop;
  const char* message;  // nullptr: none
};
void PrintTo(const help_case& c, std::ostream* os) { *os << c.name; }

const char* const help_missing =
    "Файл справки \"Help for Quarvelline.chm\" в папке с исполняемым файлом не найден. Для исправления "
    "данной ситуации либо переустановите программу, либо найдите файл \"Help for Quarvelline.chm\" и "
    "самостоятельно поместите его в папку с данной программой.";
const char* const no_viewer =
    "Не удалось запустить программу просмотра справки. Установите программу для чтения файлов CHM, "
    "например xCHM.";

class ResponseWindowHelp : public ResponseWindow, public testing::WithParamInterface<help_case> {
 protected:
  void press_f1() {
    QAction* help_item = nullptr;
    for (QAction* item : window->findChildren<QAction*>())
      if (item->shortcut() == QKeySequence(Qt::Key_F1)) help_item = item;
    ASSERT_NE(help_item, nullptr);
    help_item->trigger();
  }
};

TEST_P(ResponseWindowHelp, F1OpensTheHelpAtTheWindowsPageWhenXchmCan) {
  const help_case& c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::filesystem::path folder = ui::on_disk(dir.path()) / c.folder;
  ASSERT_TRUE(std::filesystem::create_directories(folder));
  desktop.executable = folder / "quarvelline-response";
  const std::filesystem::path help_path = folder / "Help for Quarvelline.chm";
  if (c.help == help_entry::file) {
    ASSERT_TRUE(std::ofstream(help_path).good());
  }
  if (c.help == help_entry::dangling_link) std::filesystem::create_symlink(folder / "gone.chm", help_path);
  if (c.viewer_on_path) own_desktop.programs[QStringLiteral("xchm")] = QStringLiteral("/usr/bin/xchm");
  own_desktop.starts = c.viewer_starts;
  desktop.viewer_starts = c.desktop_opens;

  press_f1();

  if (c.address_after_folder) {
    ASSERT_EQ(own_desktop.started.size(), 1u);
    EXPECT_EQ(own_desktop.started[0].program, QStringLiteral("/usr/bin/xchm"));
    const QString address =
        QStringLiteral("file://") + dir.path() + QString::fromUtf8(c.address_after_folder);
    EXPECT_EQ(own_desktop.started[0].arguments, QStringList{address});
  } else {
    EXPECT_TRUE(own_desktop.started.empty());
  }
  EXPECT_EQ(desktop.opened_documents, c.handed_to_desktop ? std::vector<std::filesystem::path>{help_path}
                                                          : std::vector<std::filesystem::path>{});
  EXPECT_EQ(desktop.messages, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
}

// The address is xCHM's: the file as a URL, its spaces, "#", Cyrillic
// (UTF-8) and bytes that are not UTF-8 percent-encoded, then "#xchm:/" and
// the page.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResponseWindowHelp,
    testing::Values(
        help_case{"XchmAtThePage", "bin", help_entry::file, true, true, true,
                  "/bin/Help%20for%20Quarvelline.chm#xchm:/response-window.html", false, nullptr},
        help_case{
            "FolderNeedsEncoding", "папка #1", help_entry::file, true, true, true,
            "/%D0%BF%D0%B0%D0%BF%D0%BA%D0%B0%20%231/Help%20for%20Quarvelline.chm#xchm:/response-window.html",
            false, nullptr},
        help_case{"FolderNameNotUtf8", "app-\xff", help_entry::file, true, true, true,
                  "/app-%FF/Help%20for%20Quarvelline.chm#xchm:/response-window.html", false, nullptr},
        help_case{"NoXchmTheDesktopsViewer", "bin", help_entry::file, false, true, true, nullptr, true,
                  nullptr},
        help_case{"XchmFailsToStartTheDesktopsViewer", "bin", help_entry::file, true, false, true,
                  "/bin/Help%20for%20Quarvelline.chm#xchm:/response-window.html", true, nullptr},
        help_case{"NoViewerAtAllAMessage", "bin", help_entry::file, false, true, false, nullptr, true,
                  no_viewer},
        help_case{"NoHelpFileTheMessage", "bin", help_entry::absent, true, true, true, nullptr, false,
                  help_missing},
        help_case{"LinkToNothingTheMessage", "bin", help_entry::dangling_link, true, true, true, nullptr,
                  false, help_missing}),
    row_name);

// Exports first offer the folder the main window's save does.
using testing_folders::first_save_case;

class ResponseWindowFirstSave : public ResponseWindow, public testing::WithParamInterface<first_save_case> {};

TEST_P(ResponseWindowFirstSave, SuitsWhereTheProgramRunsFrom) {
  QTemporaryDir documents;
  ASSERT_TRUE(documents.isValid());
  testing_folders::arrange(desktop, GetParam(), documents.path());
  desktop.save_choices.push_back(std::nullopt);
  QAction* svg = menu_item(*window, QStringLiteral("Сохранить рисунок SVG…"));
  ASSERT_NE(svg, nullptr);
  svg->trigger();
  ASSERT_EQ(desktop.save_dialogs.size(), 1u);
  EXPECT_EQ(desktop.save_dialogs[0].file_name,
            testing_folders::proposed_name(GetParam(), documents.path(),
                                           QStringLiteral("АЧХ R = ") + ui().r_field->text()));
}

INSTANTIATE_TEST_SUITE_P(Folders, ResponseWindowFirstSave,
                         testing::ValuesIn(testing_folders::first_save_cases), row_name);

// The dialogs show a byte that is not UTF-8 as U+FFFD; the files still go to,
// and come from, the folder the user chose, never a sibling named so.
TEST_F(ResponseWindow, ExportsAndReportsInAFolderWhoseNameIsNotUtf8) {
  QTemporaryDir dir;
  const std::filesystem::path odd = ui::on_disk(dir.path()) / "bad\xff";
  ASSERT_TRUE(std::filesystem::create_directory(odd));
  const QString shown = dir.path() + QStringLiteral("/bad\uFFFD/");
  result_texts texts;
  texts.fill("1");
  std::ofstream(odd / "report.txt", std::ios::binary) << report_bytes("4,7", texts);

  desktop.save_choices.push_back(shown + QStringLiteral("plot.svg"));
  QAction* svg = menu_item(*window, QStringLiteral("Сохранить рисунок SVG…"));
  QAction* report = menu_item(*window, QStringLiteral("Открыть отчёт…"));
  ASSERT_TRUE(svg && report);
  svg->trigger();
  own_desktop.choice = shown + QStringLiteral("report.txt");
  report->trigger();

  EXPECT_TRUE(std::filesystem::is_regular_file(odd / "plot.svg"));
  EXPECT_FALSE(std::filesystem::exists(ui::on_disk(dir.path()) / "bad\xef\xbf\xbd"));
  EXPECT_EQ(ui().r_field->text(), QStringLiteral("4,7"));
  EXPECT_TRUE(desktop.messages.isEmpty()) << desktop.messages.join(QLatin1Char('\n')).toStdString();
}

// ---- Accessibility ----

// A control is named by its accessible name, or a button by its text.
bool named_for_screen_readers(const QWidget* w) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->text().isEmpty())
    return true;
  return !w->accessibleName().isEmpty();
}

TEST_F(ResponseWindow, EveryControlHasANameAndThePlotDescribesItself) {
  const char* const control_classes[] = {"QAbstractSpinBox", "QAbstractSlider", "QComboBox",
                                         "QAbstractButton", "QTableWidget"};
  for (QWidget* w : window->findChildren<QWidget*>()) {
    // The parts of Qt's own controls (a table's corner, the menu bar's overflow) are theirs to name.
    const QWidget* owner = w->parentWidget();
    if (w->inherits("QScrollBar") ||
        (owner && (owner->inherits("QAbstractItemView") || owner->inherits("QMenuBar"))))
      continue;
    for (const char* class_name : control_classes) {
      if (w->inherits(class_name)) {
        EXPECT_TRUE(named_for_screen_readers(w)) << class_name << " " << w->objectName().toStdString();
      }
    }
  }
  EXPECT_FALSE(ui().r_field->accessibleName().isEmpty());
  const QString description = ui().plot->accessibleDescription();
  EXPECT_TRUE(description.startsWith(QStringLiteral("Положения: R1 — 5,0; R3 — 5,0.")))
      << description.toStdString();
  EXPECT_TRUE(description.contains(QStringLiteral("1 кГц"))) << description.toStdString();
}

// ---- The Qt-free pieces ----

TEST(ReportReading, TakesTheInputLineOfAReport) {
  result_texts texts;
  texts.fill("0,5");
  EXPECT_EQ(response::r_text_from_report(report_bytes("120", texts)), "120");
  EXPECT_EQ(response::r_text_from_report(report_bytes("ёмкость 5", texts)), "ёмкость 5");
  EXPECT_EQ(response::r_text_from_report("nothing here"), std::nullopt);
}

TEST(CsvText, FieldsAndSeparators) {
  response::window_figure f;
  f.hz = {20, 1000};
  f.columns = {{"Усиление, дБ", {-1.5, std::nan("")}}, {"a \"b\"", {2, 3}}};
  EXPECT_EQ(
      response::csv_text(f, ","),
      "\"Частота, Гц\";\"Усиление, дБ\";\"a \"\"b\"\"\"\r\n20,0000;-1,5000;2,0000\r\n1000,0000;;3,0000\r\n");
  EXPECT_EQ(
      response::csv_text(f, "."),
      "\"Частота, Гц\",\"Усиление, дБ\",\"a \"\"b\"\"\"\r\n20.0000,-1.5000,2.0000\r\n1000.0000,,3.0000\r\n");
}

}  // namespace
