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
#include <QScrollArea>
#include <QSettings>
#include <QSlider>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "figure_view.h"
#include "named_rows.h"
#include "network.h"
#include "response_window.h"
#include "svg_plot.h"
#include "tone_block.h"
#include "window_figure.h"

using namespace quarvelline;
using network::pot_role;

namespace {

class no_desktop : public response::window_desktop {
 public:
  std::optional<QString> choice;
  std::optional<QString> choose_open_file(QWidget*, const QString&, const QStringList&) override {
    return choice;
  }
  std::optional<QString> find_program(const QString&) override { return std::nullopt; }
  bool start_program(const QString&, const QStringList&) override { return false; }
};

// The parts for R as the window takes them by default: resistors from E24,
// capacitors from E12, from the core's components.
network::part_values standard_parts_for(float r_kohm) {
  const auto computed = std::get<component_values>(compute_components(r_kohm));
  return *network::part_values_from_components(
      computed, {.resistor_series = network::e_series::e24, .capacitor_series = network::e_series::e12});
}

// A window of its own with no remembered settings.
class ResponseFigure : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(settings_dir.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings_dir.path()));
    window = std::make_unique<response::response_window>(desktop, own_desktop);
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
    ui().source_ohms->setValue(38000);
    ui().load->setChecked(true);
    ui().load_kohm->setValue(1000);
    ui().load_pf->setValue(150);
  }
  void move_pots(int treble, int bass) const {
    ui().sliders[std::size_t(pot_role::treble)]->setValue(treble);
    ui().sliders[std::size_t(pot_role::bass)]->setValue(bass);
  }

  QTemporaryDir settings_dir;
  ui::fake_platform desktop;
  no_desktop own_desktop;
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

}  // namespace
