// SPDX-License-Identifier: MIT
// The response window's project file under the offscreen platform: a design
// saved and opened in another window is the same design, drawn the same,
// and quarvelline-calc's library builds the same curve from the file; files
// that are damaged, newer, hostile or hold a value the window cannot show
// are refused with their reason and change nothing; a write-protected file
// stays as it was.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "arguments.h"
#include "design_file.h"
#include "design_panel.h"
#include "fake_platform.h"
#include "fake_window_desktop.h"
#include "named_rows.h"
#include "network.h"
#include "response_command.h"
#include "response_window.h"
#include "tone_block.h"
#include "unit_edit.h"
#include "unprivileged.h"

using namespace quarvelline;
using response::part_column;
using response::part_origin;
namespace fs = std::filesystem;

namespace {

// What a remembered input shows, whatever kind of widget it is.
QVariant shown_value(const QWidget* w) {
  if (const auto* field = qobject_cast<const QLineEdit*>(w)) return field->text();
  if (const auto* box = qobject_cast<const QComboBox*>(w)) return box->currentData();
  if (const auto* slider = qobject_cast<const QAbstractSlider*>(w)) return slider->value();
  if (const auto* box = qobject_cast<const QSpinBox*>(w)) return box->value();
  if (const auto* box = qobject_cast<const QDoubleSpinBox*>(w)) return box->value();
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return button->isChecked();
  return QStringLiteral("?");
}

// Every input of the window by its settings key, and the parts as used.
struct inputs {
  std::vector<std::pair<QString, QVariant>> shown;
  response::used_parts parts;
  std::optional<network::part_values> used;
};

inputs inputs_of(const response::response_window& w) {
  inputs i;
  for (const response::setting_row& row : w.settings().rows())
    i.shown.emplace_back(
        row.key, row.widget != nullptr ? shown_value(row.widget) : response::settings_table::value(row));
  i.parts = w.parts();
  i.used = w.used_values();
  return i;
}

void expect_same_inputs(const inputs& a, const inputs& b) {
  ASSERT_EQ(a.shown.size(), b.shown.size());
  for (std::size_t i = 0; i < a.shown.size(); ++i)
    EXPECT_EQ(a.shown[i].second, b.shown[i].second)
        << a.shown[i].first.toStdString() << ": " << a.shown[i].second.toString().toStdString() << " vs "
        << b.shown[i].second.toString().toStdString();
  EXPECT_TRUE(a.parts == b.parts);
  ASSERT_EQ(a.used.has_value(), b.used.has_value());
  if (a.used) {
    EXPECT_EQ(a.used->pot_ohms, b.used->pot_ohms);
    EXPECT_EQ(a.used->fixed, b.used->fixed);
  }
}

void expect_same_controls(const network::controls& a, const network::controls& b) {
  EXPECT_EQ(a.treble, b.treble);
  EXPECT_EQ(a.bass, b.bass);
  for (std::size_t i = 0; i < a.tapers.size(); ++i) {
    EXPECT_EQ(a.tapers[i].kind, b.tapers[i].kind) << i;
    EXPECT_EQ(a.tapers[i].mid, b.tapers[i].mid) << i;
    EXPECT_EQ(a.end_ohms[i], b.end_ohms[i]) << i;
  }
  EXPECT_EQ(a.source_ohms, b.source_ohms);
  EXPECT_EQ(a.load_ohms, b.load_ohms);
  EXPECT_EQ(a.load_farads, b.load_farads);
}

void select(QComboBox* box, const char* name) {
  const int index = box->findData(QString::fromUtf8(name));
  ASSERT_GE(index, 0) << name;
  box->setCurrentIndex(index);
}

// A design far from the defaults, made as a user makes it: designed for a
// 12AX7 into a cathode follower, R retyped with a fraction, C1 typed over
// its designed value and far from its computed one, the pots' tapers, ends and positions moved.
void make_design(const response::response_window& w) {
  const response::response_window::widgets& ui = w.ui();
  ui.source_ohms->set_value_si(38e3);
  ui.load->setChecked(true);
  ui.load_kohm->set_value_si(1e6);
  ui.load_pf->set_value_si(150e-12);
  select(ui.resistor_series, "E12");
  ui.design->ui().design->click();
  ASSERT_EQ(w.parts()[1].origin, part_origin::designed);
  // The same R with a fraction: the designed parts stay, being near it.
  ui.r_field->setText(ui.r_field->text() + QStringLiteral(",5"));
  ui.calculate->click();
  ASSERT_EQ(w.parts()[1].origin, part_origin::designed);
  // Far from its computed value: kept only because R does not change again.
  ui.parts->item(0, int(part_column::used))->setText(QStringLiteral("1,234 нФ"));
  ASSERT_EQ(w.parts()[0].origin, part_origin::typed);
  const auto computed = std::get<component_values>(compute_components(*w.r_kohm()));
  const auto exact =
      network::part_values_from_components(computed, {.origin = network::value_origin::exact_single});
  ASSERT_GT(1.234e-9 / exact->fixed[0], response::kept_factor);
  select(ui.tapers[0], "reverse");
  select(ui.tapers[1], "smooth-audio");
  ui.mids[0]->setValue(20);
  ui.end_ohms[0]->setValue(150);
  ui.sliders[0]->setValue(73);
  ui.sliders[1]->setValue(25);
}

// And the view, the band and the design panel's targets too.
void change_view_band_and_targets(const response::response_window& w) {
  const response::response_window::widgets& ui = w.ui();
  for (QCheckBox* box : {ui.wide_range, ui.phase, ui.normalise, ui.exact, ui.automatic_axes, ui.band})
    box->setChecked(true);
  for (std::size_t i = 0; i < ui.tolerances.size(); ++i) ui.tolerances[i]->setValue(double(i + 1));
  ui.samples->setValue(10);
  ui.design->ui().targets[0]->setValue(120);
  ui.design->ui().targets[3]->setValue(12);
  select(ui.design->ui().pot_series, "1-2-5");
}

// Every test starts from no remembered settings, in a folder of its own.
class ResponseProject : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(settings_dir.isValid());
    ASSERT_TRUE(files.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings_dir.path()));
    window = std::make_unique<response::response_window>(desktop, own_desktop);
  }
  void TearDown() override { window.reset(); }

  const response::response_window::widgets& ui() const { return window->ui(); }
  fs::path file(const char* name) const { return ui::on_disk(files.filePath(QString::fromUtf8(name))); }
  QAction* menu_item(const QString& text) const {
    for (QAction* item : window->findChildren<QAction*>())
      if (item->text().remove(QLatin1Char('&')) == text) return item;
    return nullptr;
  }

  QTemporaryDir settings_dir, files;
  ui::fake_platform desktop;
  testing_window::fake_window_desktop own_desktop;
  std::unique_ptr<response::response_window> window;
};

// ---- Saved and opened ----

// Another window, opened before this one remembers anything, takes the file:
// every input, the parts with their origins and the curves are the same.
TEST_F(ResponseProject, OpenedInAnotherWindowIsTheSameDesign) {
  response::response_window other(desktop, own_desktop);
  make_design(*window);
  change_view_band_and_targets(*window);
  const fs::path path = file("каскад.json");
  ASSERT_TRUE(window->save_project(path));

  // The file as read without the window: R with '.', the parts with their origins.
  const project::read_result read = project::read_project_file(path);
  ASSERT_TRUE(std::holds_alternative<project::design_file>(read));
  const project::design_file& saved = std::get<project::design_file>(read);
  EXPECT_EQ(saved.r_kohm, (ui().r_field->text().replace(QLatin1Char(','), QLatin1Char('.'))).toStdString());
  EXPECT_EQ(saved.parts[0].origin, part_origin::typed);
  EXPECT_EQ(saved.parts[0].value, 1.234e-9);
  EXPECT_EQ(saved.parts[1].origin, part_origin::designed);

  ASSERT_TRUE(other.open_project(path));
  EXPECT_TRUE(desktop.messages.isEmpty()) << desktop.messages.join(QLatin1Char('\n')).toStdString();
  expect_same_inputs(inputs_of(*window), inputs_of(other));
  expect_same_controls(window->controls(), other.controls());
  EXPECT_EQ(window->choice().resistor_series, other.choice().resistor_series);
  EXPECT_EQ(window->choice().capacitor_series, other.choice().capacitor_series);
  const response::window_figure &here = window->drawn(), &there = other.drawn();
  EXPECT_EQ(here.hz, there.hz);
  ASSERT_EQ(here.readout.size(), 2u);  // the exact parts' and the positions' curves
  ASSERT_EQ(there.readout.size(), here.readout.size());
  for (std::size_t i = 0; i < here.readout.size(); ++i) {
    EXPECT_EQ(here.readout[i].name, there.readout[i].name);
    EXPECT_EQ(here.readout[i].values, there.readout[i].values) << here.readout[i].name;
  }
}

// quarvelline-calc reads the file the window saved and builds the network
// the window draws: the same curve at the window's frequencies.
TEST_F(ResponseProject, CommandLineBuildsTheCurveTheWindowDraws) {
  make_design(*window);
  const fs::path path = file("stack.json");
  ASSERT_TRUE(window->save_project(path));
  const std::string name = path.string();
  const std::vector<std::string_view> arguments = {"response", "--project", name};
  const cli::parsed_arguments parsed = cli::parse_arguments(arguments, U'.');
  ASSERT_TRUE(std::holds_alternative<cli::invocation>(parsed));
  const cli::invocation& call = std::get<cli::invocation>(parsed);
  const cli::refused_or<network::part_values> parts = cli::part_values_of_call(call);
  ASSERT_TRUE(std::holds_alternative<network::part_values>(parts));

  const response::window_figure& drawn = window->drawn();
  const std::vector<network::response_point> curve =
      network::response_curve(std::get<network::part_values>(parts), call.controls, drawn.hz);
  ASSERT_FALSE(drawn.readout.empty());
  const std::vector<double>& gains = drawn.readout.back().values;
  ASSERT_EQ(gains.size(), curve.size());
  for (std::size_t i = 0; i < curve.size(); ++i)
    EXPECT_NEAR(gains[i], curve[i].gain_db, 1e-9) << "at " << curve[i].hz << " Hz";
}

// Ctrl+S saves the project, its first name from R; Ctrl+O opens one; the
// report and the picture have no keys of their own any more.
TEST_F(ResponseProject, TheKeysSaveAndOpenTheProject) {
  window->calculate(QStringLiteral("4,7"));
  QAction *save = nullptr, *open = nullptr;
  for (QAction* item : window->findChildren<QAction*>()) {
    if (item->shortcut() == QKeySequence(QKeySequence::Save)) save = item;
    if (item->shortcut() == QKeySequence(QKeySequence::Open)) open = item;
  }
  ASSERT_TRUE(save && open);
  for (const char* item : {"Открыть отчёт…", "Сохранить рисунок SVG…"}) {
    ASSERT_NE(menu_item(QString::fromUtf8(item)), nullptr) << item;
    EXPECT_TRUE(menu_item(QString::fromUtf8(item))->shortcut().isEmpty()) << item;
  }

  const fs::path path = file("by-keys.json");
  desktop.writable_folders[fs::current_path()] = true;
  desktop.save_choices.push_back(files.filePath(QStringLiteral("by-keys.json")));
  save->trigger();
  ASSERT_EQ(desktop.save_dialogs.size(), 1u);
  EXPECT_EQ(desktop.save_dialogs[0].file_name, QStringLiteral("Проект R = 4,7"));
  EXPECT_EQ(desktop.save_dialogs[0].default_suffix, QStringLiteral("json"));
  EXPECT_EQ(desktop.save_dialogs[0].selected_filter, QStringLiteral("Проекты Кварвеллина (*.json)"));
  ASSERT_TRUE(fs::is_regular_file(path));

  window->calculate(QStringLiteral("47"));
  own_desktop.choice = files.filePath(QStringLiteral("by-keys.json"));
  open->trigger();
  EXPECT_EQ(ui().r_field->text(), QStringLiteral("4,7"));
  EXPECT_FLOAT_EQ(*window->r_kohm(), 4.7f);
  EXPECT_TRUE(desktop.messages.isEmpty()) << desktop.messages.join(QLatin1Char('\n')).toStdString();
}

// ---- Refused ----

// A design unlike the window's, so that taking any part of it would show.
project::design_file other_design() {
  project::design_file f;
  f.r_kohm = "47";
  f.capacitor_series = network::e_series::e6;
  f.parts[3] = {part_origin::typed, 1e-7};
  f.pots[0].position = 1;
  f.pots[1].taper.kind = network::taper_kind::linear;
  f.view.phase = true;
  f.band.samples = 50;
  f.targets.bass_turnover_hz = 90;
  return f;
}

std::string with(const std::function<void(project::design_file&)>& change) {
  project::design_file f = other_design();
  change(f);
  return project::write_project(f);
}

struct refused_case {
  const char* name;
  // Makes the file at the path.
  std::function<void(const fs::path&)> make;
  const char* message;
};
void PrintTo(const refused_case& c, std::ostream* os) { *os << c.name; }

std::function<void(const fs::path&)> bytes(std::string text) {
  return [text](const fs::path& path) { std::ofstream(path, std::ios::binary) << text; };
}

const char* const wrong_value = "В файле проекта недопустимое значение: ";

class ResponseProjectRefused : public ResponseProject, public testing::WithParamInterface<refused_case> {};

// The reason in Russian, once; every input, part and curve as before.
TEST_P(ResponseProjectRefused, SaysWhyAndChangesNothing) {
  make_design(*window);
  const inputs before = inputs_of(*window);
  const std::vector<double> curve = window->drawn().readout.back().values;
  const fs::path path = file("refused.json");
  GetParam().make(path);

  EXPECT_FALSE(window->open_project(path));
  ASSERT_EQ(desktop.messages.size(), 1);
  EXPECT_EQ(desktop.messages.front(), QString::fromUtf8(GetParam().message));
  expect_same_inputs(before, inputs_of(*window));
  EXPECT_EQ(window->drawn().readout.back().values, curve);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ResponseProjectRefused,
    testing::Values(
        refused_case{"Damaged", bytes(R"({"format": "quarvelline-project", "version": 1,)"),
                     "Файл проекта повреждён."},
        refused_case{"Newer", bytes(R"({"format": "quarvelline-project", "version": 2, "r_kohm": "47"})"),
                     "Проект сохранён более новой версией Кварвеллина."},
        refused_case{"NotAProject", bytes(R"({"r_kohm": "47", "version": 1})"),
                     "Это не файл проекта Кварвеллина."},
        refused_case{"PositionPastTen", bytes(with([](auto& f) { f.pots[0].position = 11; })),
                     "В файле проекта недопустимое значение: pots.treble.position."},
        // Values the file's format allows but the window's fields cannot show.
        refused_case{"FewerSamplesThanTheFieldTakes", bytes(with([](auto& f) { f.band.samples = 5; })),
                     "В файле проекта недопустимое значение: band.samples."},
        refused_case{"SourceBeyondItsField", bytes(with([](auto& f) { f.stages.source_ohms = 2e9; })),
                     "В файле проекта недопустимое значение: stages.source_ohms."},
        refused_case{"Fifo", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
                     "Невозможно прочитать файл."},
        refused_case{"Folder", [](const fs::path& path) { fs::create_directory(path); },
                     "Невозможно прочитать файл."},
        refused_case{"Missing", [](const fs::path&) {}, "Невозможно прочитать файл."},
        // A whole design, padded past any design file's size.
        refused_case{"TwoMegabytes",
                     bytes(project::write_project(other_design()) + std::string(2 << 20, ' ')),
                     "Файл слишком велик для проекта Кварвеллина."}),
    row_name);

// ---- A file no one may write ----

using testing_unprivileged::drop_privileges;

// The user's own project, made read-only, in a folder where he may replace
// any name: the save refuses it and the file keeps its bytes. Root could
// write it by privilege alone, so the save runs in a child that gives its
// privileges up and owns the file.
TEST_F(ResponseProject, LeavesAWriteProtectedProjectAsItWas) {
  window->calculate(QStringLiteral("47"));
  QTRY_VERIFY_WITH_TIMEOUT(!window->summary_pending(), 10000);
  const fs::path folder = ui::on_disk(files.path());
  fs::permissions(folder, fs::perms::all);
  const fs::path path = folder / "read-only.json";
  const std::string old = project::write_project(other_design());
  std::ofstream(path, std::ios::binary) << old;
  const passwd* nobody = getpwnam("nobody");
  if (geteuid() == 0) {
    ASSERT_EQ(chown(path.c_str(), nobody ? nobody->pw_uid : 65534, gid_t(-1)), 0);
  }
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (!drop_privileges()) _exit(3);
    const bool saved = window->save_project(path);
    _exit(!saved && desktop.messages.size() == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: the child could not drop its privileges";
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
}

}  // namespace
