// SPDX-License-Identifier: MIT
// The response window's parts under the offscreen platform: values typed
// with their units in the parts table, refused ones, the parts remembered
// with their origin, typed parts across a change of R, their marks, and
// «Сбросить свои значения». Every expected value worked out here from the
// core's components, not by the window's code.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "design.h"
#include "design_panel.h"
#include "fake_platform.h"
#include "fake_window_desktop.h"
#include "named_rows.h"
#include "netlist.h"
#include "network.h"
#include "parts_list.h"
#include "report.h"
#include "response_window.h"
#include "tone_block.h"
#include "unit_edit.h"

using namespace quarvelline;
using response::part_column;
using response::part_origin;
using testing_window::standard_parts_for;

namespace {

// Every test starts from no remembered settings, in a folder of its own.
class ResponseParts : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(settings_dir.isValid());
    // Set before open(), so that the window built there already finds its settings folder inside
    // this test's temporary directory. encodeName turns the path into the local 8-bit form that
    // qputenv takes.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings_dir.path()));
    open();
  }
  void TearDown() override { window.reset(); }
  // Starts a window anew from whatever the settings hold, which is how the tests below imitate a
  // restart. The old window is ended first: a plain assignment would build the new one while the
  // old still lived on the same settings and desktops. Pointers taken from the earlier window,
  // such as those cell() returns, dangle after this.
  void open() {
    window.reset();
    window = std::make_unique<response::response_window>(desktop, own_desktop);
  }

  const response::response_window::widgets& ui() const { return window->ui(); }
  // Rows stand in result_field's order and columns in part_column's. The table keeps ownership of
  // the item.
  QTableWidgetItem* cell(result_field f, part_column c) const { return ui().parts->item(int(f), int(c)); }
  // setText on the item makes the table announce a changed cell just as a finished edit does, so
  // the text takes the window's own path without an editor being opened. The tests read the
  // outcome straight after the call.
  void type(result_field f, const char* text) const {
    cell(f, part_column::used)->setText(QString::fromUtf8(text));
  }
  // The value the window works with, in ohms or farads whatever unit the cell shows. used_values()
  // is dereferenced unchecked, so the window must have parts at this point.
  double used(result_field f) const { return window->used_values()->fixed[std::size_t(f)]; }
  // Finds an action by its label with the mnemonic ampersands taken out. text() returns a copy, so
  // the action keeps its own label. Gives null when nothing matches, which callers assert on
  // before triggering.
  QAction* menu_item(const QString& text) const {
    for (QAction* item : window->findChildren<QAction*>())
      if (item->text().remove(QLatin1Char('&')) == text) return item;
    return nullptr;
  }

  QTemporaryDir settings_dir;
  ui::fake_platform desktop;
  testing_window::fake_window_desktop own_desktop;
  // Declared after the desktops it is built on: members are destroyed in reverse order, so the
  // window would go before them even without TearDown.
  std::unique_ptr<response::response_window> window;
};

// ---- Units in the table ----

struct typed_case {
  const char* name;
  result_field field;
  const char* text;
  double si;                                 // ohms or farads
  text::decimal_separator separator = U',';  // the locale's; a part takes "." and "," too
};
void PrintTo(const typed_case& c, std::ostream* os) { *os << c.name; }

class ResponsePartsTyped : public ResponseParts, public testing::WithParamInterface<typed_case> {};

TEST_P(ResponsePartsTyped, ReadsTheUnitsARussianUserTypes) {
  const typed_case& c = GetParam();
  // SetUp's window was built before this separator was chosen, so another is opened after the
  // change.
  desktop.separator = c.separator;
  open();
  type(c.field, c.text);
  // Allows a few units in the last place, since scaling a typed number by its unit rounds: 22
  // times 1e-9 need not be the very double written as 22e-9.
  EXPECT_DOUBLE_EQ(used(c.field), c.si);
  EXPECT_EQ(window->parts()[std::size_t(c.field)].origin, part_origin::typed);
  EXPECT_TRUE(cell(c.field, part_column::used)->font().bold());
  // An empty status line is the sign of an accepted text; a refusal writes its reason there.
  EXPECT_EQ(ui().status->text(), QString());
}

// A number with no unit is read in the unit its cell shows: "0,022" for C2 is microfarads, hence
// 22e-9, while "15" for R2 is kilohms, hence 15e3. In "6к8" the letter stands where the decimal
// point would, giving 6.8 kOhm, or 6800. The last rows set another locale separator and check that
// it is read, and that a plain point still works beside it.
INSTANTIATE_TEST_SUITE_P(
    Forms, ResponsePartsTyped,
    testing::Values(typed_case{"Nanofarads", result_field::C2, "22 нФ", 22e-9},
                    typed_case{"MicrofaradsWithAComma", result_field::C2, "0,022 мкФ", 22e-9},
                    typed_case{"PlainInTheShownMicrofarads", result_field::C2, "0,022", 22e-9},
                    typed_case{"PlainInTheShownPicofarads", result_field::C1, "1000.5", 1000.5e-12},
                    typed_case{"KiloAlone", result_field::R5, "6,8к", 6800},
                    typed_case{"KiloAsTheDecimalPoint", result_field::R5, "6к8", 6800},
                    typed_case{"PlainInTheShownKilohms", result_field::R2, "15", 15e3},
                    typed_case{"Ohms", result_field::R4, "1500 Ом", 1500},
                    typed_case{"Megohm", result_field::R2, "1 МОм", 1e6},
                    typed_case{"ArabicSeparator", result_field::C2, "0\u066B022 мкФ", 22e-9, U'\u066B'},
                    typed_case{"ArabicSeparatorKilo", result_field::R5, "6\u066B8к", 6800, U'\u066B'},
                    typed_case{"PointBesideArabic", result_field::C2, "0.022", 22e-9, U'\u066B'},
                    typed_case{"MiddleDotOhms", result_field::R4, "1500\u00B75 Ом", 1500.5, U'\u00B7'}),
    row_name);

// R with the locale's separator, whatever its bytes, as the files keep it.
TEST_F(ResponseParts, ReadsRWithTheLocalesSeparator) {
  desktop.separator = U'\u066B';
  open();
  window->calculate(QStringLiteral("4\u066B7"));
  ASSERT_TRUE(window->parts_list());
  EXPECT_EQ(window->parts_list()->r_kohm, "4.7");
}

struct refused_case {
  const char* name;
  result_field field;
  const char* text;
  // The whole status line, compared exactly, with the part's name in front.
  const char* status;
};
void PrintTo(const refused_case& c, std::ostream* os) { *os << c.name; }

class ResponsePartsRefused : public ResponseParts, public testing::WithParamInterface<refused_case> {};

// A refused text leaves the part, its cell and every export as they were.
TEST_P(ResponsePartsRefused, KeepsThePartAndSaysWhy) {
  const refused_case& c = GetParam();
  // A copy taken before typing, to be compared with the values the window holds afterwards.
  const network::part_values before = *window->used_values();
  const QString shown = cell(c.field, part_column::used)->text();
  type(c.field, c.text);
  // Compares all the fixed parts with no tolerance, so a refusal that disturbed a neighbouring
  // part would fail here too.
  EXPECT_EQ(window->used_values()->fixed, before.fixed);
  EXPECT_EQ(cell(c.field, part_column::used)->text(), shown);
  EXPECT_EQ(ui().status->text(), QString::fromUtf8(c.status));
  // A value that had overflowed or become undefined would print as inf or nan, so the netlist made
  // from the window's parts is searched for both.
  const std::string netlist = network::spice_netlist(*window->used_values(), window->controls(), 10);
  EXPECT_EQ(netlist.find("inf"), std::string::npos) << netlist;
  EXPECT_EQ(netlist.find("nan"), std::string::npos) << netlist;
}

// The two extreme rows are valid numbers that break when scaled: 1e308 kOhm times 1e3 overflows to
// infinity, and 1e-320 pF times 1e-12 underflows to zero. Both must get the range message, not the
// one for text that is no number. "22 м" is refused because the letter alone means milli, with the
// hint that micro is written "мк".
INSTANTIATE_TEST_SUITE_P(
    Texts, ResponsePartsRefused,
    testing::Values(
        refused_case{"Negative", result_field::R4, "-3",
                     "R4: введите положительное число; оставлено прежнее значение."},
        refused_case{"FaradsForAResistor", result_field::R2, "22 нФ",
                     "R2: единица не подходит: нужны Ом, кОм или МОм; оставлено прежнее значение."},
        refused_case{"Milli", result_field::C3, "22 м",
                     "C3: «м» (милли) не подходит: микрофарады пишутся с «мк»; оставлено прежнее значение."},
        refused_case{"HugeKilohms", result_field::R2, "1e308",
                     "R2: допустимо от 0,1 Ом до 1 ГОм; оставлено прежнее значение."},
        refused_case{"SubnormalPicofarads", result_field::C1, "1e-320",
                     "C1: допустимо от 0,1 пФ до 1 Ф; оставлено прежнее значение."},
        refused_case{"NotANumber", result_field::C1, "много",
                     "C1: введите положительное число; оставлено прежнее значение."}),
    row_name);

// Two ways back from a typed part to the standard one: typing the value the standard part has
// anyway, and clearing the cell. In both the origin changes, not just the number, and in the first
// the bold mark is seen to go.
TEST_F(ResponseParts, StandardValueTypedAgainIsTheStandardPart) {
  type(result_field::R5, "3,3");
  ASSERT_EQ(window->parts()[std::size_t(result_field::R5)].origin, part_origin::typed);
  type(result_field::R5, "7,5 кОм");  // E24's R5 for R = 120
  EXPECT_EQ(window->parts()[std::size_t(result_field::R5)].origin, part_origin::standard);
  EXPECT_FALSE(cell(result_field::R5, part_column::used)->font().bold());
  // Typed once more, so that clearing the cell starts from a typed part and not from the standard
  // one left by the step before.
  type(result_field::R5, "3,3");
  type(result_field::R5, "");
  EXPECT_EQ(window->parts()[std::size_t(result_field::R5)].origin, part_origin::standard);
  EXPECT_DOUBLE_EQ(used(result_field::R5), standard_parts_for(120).fixed[std::size_t(result_field::R5)]);
}

// ---- Remembered ----

TEST_F(ResponseParts, RemembersEachPartWithItsOrigin) {
  type(result_field::C4, "0,15 мкФ");
  // The multiplier letter takes the decimal point's place: 12.4 kOhm, expected below as 12.4e3.
  type(result_field::R2, "12к4");
  window->close();
  open();
  EXPECT_EQ(window->parts()[std::size_t(result_field::C4)],
            (response::used_part{part_origin::typed, 0.15e-6}));
  EXPECT_EQ(window->parts()[std::size_t(result_field::R2)],
            (response::used_part{part_origin::typed, 12.4e3}));
  // A part left alone must come back as standard, not as a typed one that happens to have the
  // standard value.
  EXPECT_EQ(window->parts()[std::size_t(result_field::C1)].origin, part_origin::standard);
}

struct remembered_case {
  const char* name;
  // Settings keys with their values as text, stored before the window is opened.
  std::vector<std::pair<const char*, const char*>> keys;
  response::used_part c4;  // what the window takes for C4
};
void PrintTo(const remembered_case& c, std::ostream* os) { *os << c.name; }

class ResponsePartsRemembered : public ResponseParts, public testing::WithParamInterface<remembered_case> {};

// Older versions remembered a part in the window's units (C4 in uF); a
// value no part can have is forgotten rather than drawn or exported.
TEST_P(ResponsePartsRemembered, TakesOnlyWhatAPartCanBe) {
  const remembered_case& c = GetParam();
  // Ended before the keys are written, so that nothing this window might store can come after
  // them.
  window.reset();
  {
    // The block matters: QSettings writes its changes out when destroyed, and that has to happen
    // before open() reads them.
    QSettings s(response::settings_path(), QSettings::IniFormat);
    for (const auto& [key, value] : c.keys) s.setValue(QString::fromUtf8(key), QString::fromUtf8(value));
  }
  open();
  EXPECT_EQ(window->parts()[std::size_t(result_field::C4)], c.c4);
  const network::part_values used = *window->used_values();
  // Covers the parts beside C4 as well. The comparison with zero rejects NaN and zero, isfinite
  // rejects infinity.
  for (const double v : used.fixed) EXPECT_TRUE(std::isfinite(v) && v > 0);
}

// The expected result where a remembered value is dropped: a default used_part, whose origin is
// standard.
const response::used_part standard_part{};
// The old key counts in microfarads and the new one in farads, so "0.15" and "1.5e-07" name the
// same capacitor. Of the dropped values, 1e308 uF is finite but far above 1 F, 1e-320 uF
// underflows to zero in farads, and 2 is two farads, twice the limit. An unknown origin drops its
// value although that value is in range.
INSTANTIATE_TEST_SUITE_P(
    Keys, ResponsePartsRemembered,
    testing::Values(
        remembered_case{"OldKeyInMicrofarads", {{"own/C4", "0.15"}}, {part_origin::typed, 0.15e-6}},
        remembered_case{"Designed",
                        {{"part/C4/origin", "designed"}, {"part/C4/value", "1.5e-07"}},
                        {part_origin::designed, 1.5e-7}},
        remembered_case{"NewKeyWinsOverOld",
                        {{"own/C4", "0.22"}, {"part/C4/origin", "typed"}, {"part/C4/value", "1.5e-07"}},
                        {part_origin::typed, 1.5e-7}},
        remembered_case{"OldKeyOutOfRange", {{"own/C4", "1e308"}}, standard_part},
        remembered_case{"OldKeyInfinite", {{"own/C4", "inf"}}, standard_part},
        remembered_case{"OldKeySubnormal", {{"own/C4", "1e-320"}}, standard_part},
        remembered_case{
            "ValueOutOfRange", {{"part/C4/origin", "typed"}, {"part/C4/value", "2"}}, standard_part},
        remembered_case{
            "UnknownOrigin", {{"part/C4/origin", "found"}, {"part/C4/value", "1.5e-07"}}, standard_part}),
    row_name);

// ---- Across a change of R ----

// C4 typed near its value for R = 470, then R changes: kept within a factor
// of 2 of the new computed value, else standard again with a line saying so.
struct r_change_case {
  const char* name;
  const char* new_r;
  // Whether the part typed at R = 470 survives the change to new_r.
  bool kept;
};
void PrintTo(const r_change_case& c, std::ostream* os) { *os << c.name; }

class ResponsePartsAcrossR : public ResponseParts, public testing::WithParamInterface<r_change_case> {};

TEST_P(ResponsePartsAcrossR, TypedPartStaysOnlyNearItsComputedValue) {
  const r_change_case& c = GetParam();
  window->calculate(QStringLiteral("470"));
  // The reference is the computed value, not the nearest one on sale, since the factor of 2 is
  // measured from the computed one. The extra 10 % keeps the typed value apart from it.
  const double typed = standard_parts_for(470, true).fixed[std::size_t(result_field::C4)] * 1.1;
  // Times 1e6 because a bare number in C4's cell is read as microfarads. QString::number writes a
  // point whatever the locale, which a part accepts beside the comma. The temporary byte array
  // lives until the end of the statement, so the pointer stays valid through the call.
  type(result_field::C4, QString::number(typed * 1e6, 'g', 12).toUtf8().constData());
  ASSERT_EQ(window->parts()[std::size_t(result_field::C4)].origin, part_origin::typed);
  window->calculate(QString::fromUtf8(c.new_r));
  // toFloat reads the C locale's form alone, hence a comma is turned into a point first.
  const float r = QString::fromUtf8(c.new_r).replace(QLatin1Char(','), QLatin1Char('.')).toFloat();
  if (c.kept) {
    EXPECT_NEAR(used(result_field::C4), typed, typed * 1e-9);  // as typed to 12 digits
    EXPECT_EQ(ui().status->text(), QString());
  } else {
    EXPECT_EQ(window->parts()[std::size_t(result_field::C4)].origin, part_origin::standard);
    // The replacement belongs to the new R, not to the 470 the part was typed at.
    EXPECT_DOUBLE_EQ(used(result_field::C4), standard_parts_for(r).fixed[std::size_t(result_field::C4)]);
    EXPECT_EQ(ui().status->text(),
              QStringLiteral(
                  "Своё значение C4 заменено стандартным: оно отличается от расчётного больше чем вдвое."));
  }
}

// C4 scales as 1/R: 1.1 times its value at 470 is 1.1 * 470 / R times the new one.
INSTANTIATE_TEST_SUITE_P(Values, ResponsePartsAcrossR,
                         testing::Values(r_change_case{"SameR", "470", true},
                                         r_change_case{"Nearer", "330", true},       // 1.57
                                         r_change_case{"Within", "680", true},       // 0.76
                                         r_change_case{"TooFarDown", "100", false},  // 5.2
                                         r_change_case{"TooFarUp", "2200", false}),  // 0.24
                         row_name);

// An opened report changes R as calculate does.
TEST_F(ResponseParts, OpenedReportReplacesATypedPartFarFromItsNewValue) {
  window->calculate(QStringLiteral("470"));
  type(result_field::C4, "0,022");
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("report.txt"));
  result_texts texts;
  // Every result text is just "1". The part expected below follows from R = 100, so it must not be
  // taken from these texts.
  texts.fill("1");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const QByteArray report = QByteArray::fromStdString(report_bytes("100", texts));
  ASSERT_EQ(file.write(report), report.size());
  // Closing flushes the buffered bytes, so the window reads a complete report from the disk.
  file.close();
  ASSERT_TRUE(window->open_report(ui::on_disk(path)));
  EXPECT_EQ(window->parts()[std::size_t(result_field::C4)].origin, part_origin::standard);
  EXPECT_DOUBLE_EQ(used(result_field::C4), standard_parts_for(100).fixed[std::size_t(result_field::C4)]);
  // Looks for the part's name alone, so other words in the status line do not matter here.
  EXPECT_TRUE(ui().status->text().contains(QStringLiteral("C4")));
}

// ---- Marks ----

struct mark_case {
  const char* name;
  double share;  // the typed value over the computed one
  bool marked;
};
void PrintTo(const mark_case& c, std::ostream* os) { *os << c.name; }

class ResponsePartsMark : public ResponseParts, public testing::WithParamInterface<mark_case> {};

// Marked by a sign and a reason that a screen reader reads too, not by colour alone.
TEST_P(ResponsePartsMark, TypedPartFarFromItsComputedValue) {
  const mark_case& c = GetParam();
  // The share is taken of the computed value, and the text carries its unit: a bare number in R2's
  // cell would be read as kilohms, a thousand times too much.
  const double typed = standard_parts_for(120, true).fixed[std::size_t(result_field::R2)] * c.share;
  type(result_field::R2, QString::number(typed, 'g', 12).append(QStringLiteral(" Ом")).toUtf8().constData());
  // Makes sure the text was accepted; after a refusal the checks below would judge the standard
  // part instead.
  ASSERT_NEAR(used(result_field::R2), typed, typed * 1e-9);
  const QTableWidgetItem* name = cell(result_field::R2, part_column::name);
  const QTableWidgetItem* value = cell(result_field::R2, part_column::used);
  // The sign beside the name, the description for assistive tools and the tooltip have to agree,
  // all present or all absent.
  EXPECT_EQ(name->text().contains(QStringLiteral("⚠")), c.marked) << name->text().toStdString();
  EXPECT_EQ(value->data(Qt::AccessibleDescriptionRole).toString().isEmpty(), !c.marked);
  EXPECT_EQ(value->toolTip().contains(QStringLiteral("отличается от расчётного")), c.marked);
}

// The rows close in on both limits: the lower lies between 0.7 and 0.81 of the computed value, the
// upper between 1.1 and 1.25. These are much tighter than the factor of 2 that decides whether a
// part survives a change of R, so a kept part can still be marked.
INSTANTIATE_TEST_SUITE_P(Shares, ResponsePartsMark,
                         testing::Values(mark_case{"Near", 1.1, false}, mark_case{"JustWithin", 0.81, false},
                                         mark_case{"Above", 1.25, true}, mark_case{"Below", 0.7, true}),
                         row_name);

// ---- Reset ----

TEST_F(ResponseParts, ResetReturnsEveryPartToStandardFromButtonAndMenu) {
  QAction* item = menu_item(QStringLiteral("Сбросить свои значения"));
  ASSERT_NE(item, nullptr);
  // Both ways run the same steps. Each lambda has a type of its own, so they are wrapped in
  // std::function to give the braced list a single element type.
  for (const auto& reset : {std::function<void()>([&] { ui().reset_parts->click(); }),
                            std::function<void()>([&] { item->trigger(); })}) {
    // On the second round this also proves that the first reset disabled the button again.
    EXPECT_FALSE(ui().reset_parts->isEnabled());
    type(result_field::C1, "1 нФ");
    type(result_field::R5, "3,3");
    EXPECT_TRUE(ui().reset_parts->isEnabled());
    reset();
    // Default entries throughout: not just the values return, the origins do as well.
    EXPECT_EQ(window->parts(), response::used_parts{});
    EXPECT_EQ(window->used_values()->fixed, standard_parts_for(120).fixed);
    EXPECT_FALSE(cell(result_field::R5, part_column::used)->font().bold());
  }
}

}  // namespace

// ---- Design ----

struct design_case {
  const char* name;
  double source_ohms;
  // Empty means no load at all, which leaves the window's load box unchecked.
  std::optional<double> load_ohms;
  double load_farads;
  const char* r_text;  // R the design picks, in the field
};
void PrintTo(const design_case& c, std::ostream* os) { *os << c.name; }

class ResponsePartsDesign : public ResponseParts, public testing::WithParamInterface<design_case> {};

// The window's parts are the library's design for its stages, each bought
// as the nearest member of the window's series, and marked as designed.
TEST_P(ResponsePartsDesign, SetsRAndThePartsTheLibraryDesigns) {
  const design_case& c = GetParam();
  network::controls stages;
  stages.source_ohms = c.source_ohms;
  stages.load_ohms = c.load_ohms;
  stages.load_farads = c.load_farads;
  // These four targets are not entered in the window below, so the test holds only while they
  // equal the ones its design panel starts with.
  const network::design_outcome outcome = network::design({.bass_turnover_hz = 150,
                                                           .treble_turnover_hz = 3000,
                                                           .bass_range_db = 15,
                                                           .treble_range_db = 15,
                                                           .stages = stages});
  // The outcome can hold something other than a result, so this is asserted before the result is
  // used.
  const auto* result = std::get_if<network::design_result>(&outcome);
  ASSERT_NE(result, nullptr);

  ui().source_ohms->set_value_si(c.source_ohms);
  ui().load->setChecked(c.load_ohms.has_value());
  // Despite the field's name the value passed is in ohms, just as load_pf below takes farads.
  if (c.load_ohms) ui().load_kohm->set_value_si(*c.load_ohms);
  ui().load_pf->set_value_si(c.load_farads);
  type(result_field::C1, "1 нФ");  // replaced by the design's
  ui().design_shown->click();      // folded at first
  ui().design->ui().design->click();

  EXPECT_EQ(ui().r_field->text(), QString::fromUtf8(c.r_text));
  // The library gives ohms in double, the window kilohms in float, so the comparison is made in
  // float's precision.
  EXPECT_FLOAT_EQ(*window->r_kohm(), float(result->parts.pot_ohms / 1e3));
  const network::part_values used = *window->used_values();
  for (std::size_t i = 0; i < result_field_count; ++i) {
    const network::part_kind kind = network::fixed_parts[i].kind;
    // E24 for resistors and E12 for capacitors are the series the window has when nothing else is
    // chosen. The library's design gives exact values; rounding to a series is repeated here part
    // by part.
    const network::e_series series =
        kind == network::part_kind::resistor ? network::e_series::e24 : network::e_series::e12;
    EXPECT_DOUBLE_EQ(used.fixed[i], network::nearest_standard(result->parts.fixed[i], series)->value())
        << network::fixed_parts[i].name;
    EXPECT_EQ(window->parts()[i].origin, part_origin::designed);
    const QTableWidgetItem* item = ui().parts->item(int(i), int(part_column::used));
    // Italic marks a designed part, where a typed one is bold.
    EXPECT_TRUE(item->font().italic());
    EXPECT_TRUE(item->toolTip().contains(QStringLiteral("Подобрано"))) << item->toolTip().toStdString();
  }
  EXPECT_EQ(window->controls().source_ohms, c.source_ohms);

  // A design holds for its own R, however far from the R's computed values:
  // calculated again, or the window opened again, it stays.
  window->calculate();
  // Compared exactly: calculating again must not round the parts anew or replace them with the
  // standard ones for this R.
  EXPECT_EQ(window->used_values()->fixed, used.fixed);
  open();
  EXPECT_EQ(window->used_values()->fixed, used.fixed);
  for (std::size_t i = 0; i < result_field_count; ++i)
    EXPECT_EQ(window->parts()[i].origin, part_origin::designed) << network::fixed_parts[i].name;
}

// R is in kilohms. The ideal stages get 100, while a 38 kOhm source with a 1 MOhm and 150 pF load
// gets 1000, so the stages have to reach the design for the second row to pass.
INSTANTIATE_TEST_SUITE_P(Stages, ResponsePartsDesign,
                         testing::Values(design_case{"Ideal", 0, std::nullopt, 0, "100"},
                                         design_case{"CathodeFollowerAfterA12AX7", 38e3, 1e6, 150e-12,
                                                     "1000"}),
                         row_name);

TEST_F(ResponseParts, TargetOutOfReachChangesNothing) {
  // A typed part makes the check stronger: a failed design must keep its value and its origin, not
  // merely leave the standard parts standing.
  type(result_field::R5, "3,3");
  const network::part_values before = *window->used_values();
  ui().design_shown->click();
  ui().design->ui().targets[std::size_t(network::design_figure::bass_range)]->setValue(30);
  ui().design->ui().design->click();
  // R is still the 120 kOhm the window opened with, a value float holds exactly.
  EXPECT_EQ(*window->r_kohm(), 120.0f);
  EXPECT_EQ(window->used_values()->fixed, before.fixed);
  EXPECT_EQ(window->parts()[std::size_t(result_field::R5)].origin, part_origin::typed);
  // The failure is reported in the design panel's own message.
  EXPECT_FALSE(ui().design->ui().message->text().isEmpty());
}

TEST_F(ResponseParts, RemembersTheTargetsAndThePotSeries) {
  EXPECT_FALSE(ui().design_shown->isChecked());
  // isVisibleTo asks whether the button would show if the window did. This fixture does not call
  // show(), so isVisible would tell nothing about the folding.
  EXPECT_FALSE(ui().design->ui().design->isVisibleTo(window.get()));
  ui().design_shown->click();
  EXPECT_TRUE(ui().design->ui().design->isVisibleTo(window.get()));
  // Index 0 is the bass turnover, as the check after reopening shows, and index 0 of the series
  // box is E3.
  ui().design->ui().targets[0]->setValue(120);
  ui().design->ui().pot_series->setCurrentIndex(0);
  window->close();
  open();
  EXPECT_EQ(ui().design->targets().bass_turnover_hz, 120);
  EXPECT_EQ(ui().design->pot_series(), network::pot_series::e3);
  EXPECT_TRUE(ui().design_shown->isChecked());
  EXPECT_TRUE(ui().design->ui().design->isVisibleTo(window.get()));
}

// ---- The parts list ----

QByteArray file_bytes(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads as empty, so a list that was not written fails the
  // comparison in the caller.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The list through the menu: CSV or plain text by the name's ending, each
// the parts list of the window's parts, origins, series and stages.
struct list_case {
  const char* name;
  const char* file_name;
  bool csv;
};
void PrintTo(const list_case& c, std::ostream* os) { *os << c.name; }

class ResponsePartsList : public ResponseParts, public testing::WithParamInterface<list_case> {};

TEST_P(ResponsePartsList, IsTheListOfTheWindowsDesign) {
  const list_case& c = GetParam();
  window->calculate(QStringLiteral("4,7"));
  // The typed value differs from the standard one, so the list has to take it from the window and
  // not from R.
  type(result_field::C1, "27 нФ");           // E12 gives 22 nF for R = 4.7
  ui().resistor_series->setCurrentIndex(2);  // E96
  ui().source_ohms->set_value_si(38e3);
  ui().load->setChecked(true);
  ui().load_kohm->set_value_si(1e6);
  ui().load_pf->set_value_si(150e-12);

  // The expected request is put together from the library's functions and the values entered
  // above, without asking the window, so a setting the window failed to pass on shows up as a
  // difference.
  response::parts_list_request expected;
  // R is kept with a point although it was typed with a comma.
  expected.r_kohm = "4.7";
  const auto computed = std::get<component_values>(compute_components(4.7f));
  expected.resistor_series = network::e_series::e96;
  expected.capacitor_series = network::e_series::e12;
  // Replaces all the fixed parts at once, so C1's typed value has to be set after it, not before.
  expected.used = *network::part_values_from_components(
      computed, {.resistor_series = expected.resistor_series, .capacitor_series = expected.capacitor_series});
  expected.used.fixed[std::size_t(result_field::C1)] = 27e-9;
  expected.origins[std::size_t(result_field::C1)] = part_origin::typed;
  expected.controls.source_ohms = 38e3;
  expected.controls.load_ohms = 1e6;
  expected.controls.load_farads = 150e-12;
  expected.separator = U',';

  QTemporaryDir dir;
  const QString path = dir.filePath(QString::fromUtf8(c.file_name));
  // The answer the fake desktop gives when the window asks where to save, in place of a dialog.
  desktop.save_choices = {path};
  QAction* item = menu_item(QStringLiteral("Экспорт списка деталей…"));
  ASSERT_NE(item, nullptr);
  item->trigger();
  // A failed export would leave a message here, which is printed with the failure.
  EXPECT_TRUE(desktop.messages.isEmpty()) << desktop.messages.join(QLatin1Char('\n')).toStdString();
  const std::string written = file_bytes(path).toStdString();
  EXPECT_EQ(written, c.csv ? response::parts_list_csv(expected) : response::parts_list_text(expected));
  // The comparison above has the library's list code on both sides and would miss a fault they
  // share, so the typed part is also looked for directly.
  EXPECT_NE(written.find("27 нФ"), std::string::npos);
}

// The two names differ in their ending alone, which by itself has to select the format.
INSTANTIATE_TEST_SUITE_P(Files, ResponsePartsList,
                         testing::Values(list_case{"Csv", "детали.csv", true},
                                         list_case{"Text", "детали.txt", false}),
                         row_name);
