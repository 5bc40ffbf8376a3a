// SPDX-License-Identifier: MIT
// «Подбор по заданию» on the offscreen platform: the parts it designs
// against the library's design bought from the series, what they reach
// checked on the network's gain, and a target out of reach shown with the
// interval the library reports.
#include "design_panel.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <variant>

#include "figures.h"
#include "named_rows.h"

namespace {

namespace qn = quarvelline::network;
namespace qr = quarvelline::response;
using quarvelline::text::decimal_separator;

const qn::controls ideal{};
const qn::controls valve_stages{.source_ohms = 38e3, .load_ohms = 1e6, .load_farads = 150e-12};

struct design_case {
  const char* name;
  qr::design_targets targets;
  qn::controls stages;
  qn::value_choice choice;
  qn::pot_series pots;
};

void PrintTo(const design_case& c, std::ostream* out) { *out << c.name; }

class DesignPanel : public testing::TestWithParam<design_case> {};

qn::design_request request_of(const design_case& c) {
  return {.bass_turnover_hz = c.targets.bass_turnover_hz,
          .treble_turnover_hz = c.targets.treble_turnover_hz,
          .bass_range_db = c.targets.bass_range_db,
          .treble_range_db = c.targets.treble_range_db,
          .stages = c.stages,
          .pot_series = c.pots};
}

double gain(const qn::part_values& v, const qn::controls& c, double treble, double bass, double hz) {
  return qn::gain_at(v, c, treble, bass, hz);
}

// The parts are the library's design, each bought as the nearest member of
// its series; what they reach is what the network's gain shows at them.
TEST_P(DesignPanel, DesignsTheLibrarysPartsFromTheSeries) {
  const design_case& c = GetParam();
  qr::design_panel panel;
  panel.set_targets(c.targets);
  panel.set_pot_series(c.pots);
  const std::optional<qr::designed> d = panel.run(c.stages, c.choice, ",");
  ASSERT_TRUE(d) << panel.ui().message->text().toStdString();

  const qn::design_outcome library = qn::design(request_of(c));
  const auto& result = std::get<qn::design_result>(library);
  EXPECT_NEAR(d->pot_kohm * 1e3, result.parts.pot_ohms, 1e-6 * result.parts.pot_ohms);
  EXPECT_EQ(d->parts.pot_ohms, d->pot_kohm * 1e3);
  for (std::size_t i = 0; i < d->parts.fixed.size(); ++i) {
    const auto series = c.choice.series_for(qn::fixed_parts[i].kind);
    const double bought = qn::nearest_standard(result.parts.fixed[i], *series)->value();
    EXPECT_EQ(d->parts.fixed[i], bought) << qn::fixed_parts[i].name;
    // Bought within the series' step of the design.
    EXPECT_NEAR(std::log(d->parts.fixed[i] / result.parts.fixed[i]), 0, 0.2) << qn::fixed_parts[i].name;
  }

  // The turnovers: 3 dB above the boost curve's own gain at 1 kHz.
  ASSERT_TRUE(d->bass_turnover_hz && d->treble_turnover_hz);
  EXPECT_NEAR(gain(d->parts, c.stages, 0.5, 1, *d->bass_turnover_hz) - gain(d->parts, c.stages, 0.5, 1, 1000),
              3, 0.02);
  EXPECT_NEAR(
      gain(d->parts, c.stages, 1, 0.5, *d->treble_turnover_hz) - gain(d->parts, c.stages, 1, 0.5, 1000), 3,
      0.02);
  // The ranges: half of boost minus cut at the band's ends.
  EXPECT_NEAR((gain(d->parts, c.stages, 0.5, 1, 20) - gain(d->parts, c.stages, 0.5, 0, 20)) / 2,
              d->bass_range_db, 1e-6);
  EXPECT_NEAR((gain(d->parts, c.stages, 1, 0.5, 20000) - gain(d->parts, c.stages, 0, 0.5, 20000)) / 2,
              d->treble_range_db, 1e-6);
  // Standard parts come near the targets; E6's steps of up to a fifth allow that much.
  EXPECT_NEAR(*d->bass_turnover_hz / c.targets.bass_turnover_hz, 1, 0.25);
  EXPECT_NEAR(*d->treble_turnover_hz / c.targets.treble_turnover_hz, 1, 0.25);
  EXPECT_NEAR(d->bass_range_db, c.targets.bass_range_db, 1.5);
  EXPECT_NEAR(d->treble_range_db, c.targets.treble_range_db, 1.5);

  // Shown beside the targets, with the window's separator.
  const auto& reached = panel.ui().reached;
  EXPECT_EQ(reached[0]->text().toStdString(),
            quarvelline::text::number_text(*d->bass_turnover_hz, 1, ",") + " Гц");
  EXPECT_EQ(reached[3]->text().toStdString(),
            "±" + quarvelline::text::number_text(d->treble_range_db, 2, ",") + " дБ");
  EXPECT_TRUE(panel.ui().message->text().startsWith(QStringLiteral("R = ")));
}

const qn::value_choice e12_e24{.resistor_series = qn::e_series::e12, .capacitor_series = qn::e_series::e24};
const qn::value_choice e96_e6{.resistor_series = qn::e_series::e96, .capacitor_series = qn::e_series::e6};

INSTANTIATE_TEST_SUITE_P(
    Targets, DesignPanel,
    testing::Values(design_case{"defaults_ideal", {}, ideal, e12_e24, qn::pot_series::e6},
                    design_case{"valve_stages", {}, valve_stages, e12_e24, qn::pot_series::e6},
                    design_case{"other_series", {100, 5000, 12, 10}, ideal, e96_e6, qn::pot_series::e3}),
    row_name);

// Out of reach: the interval the library reports, in the panel, and no design.
TEST(DesignPanelRefusal, ShowsTheReachableInterval) {
  qr::design_panel panel;
  const qr::design_targets targets{150, 3000, 30, 15};
  panel.set_targets(targets);
  const qn::design_outcome library = qn::design(
      {.bass_turnover_hz = 150, .treble_turnover_hz = 3000, .bass_range_db = 30, .treble_range_db = 15});
  const auto& refusal = std::get<qn::design_refusal>(library);
  ASSERT_TRUE(refusal.reachable);
  EXPECT_FALSE(panel.run(ideal, e12_e24, ","));
  const std::string interval = "от " + quarvelline::text::number_text(refusal.reachable->low, 2, ",") +
                               " до " + quarvelline::text::number_text(refusal.reachable->high, 2, ",") +
                               " дБ";
  EXPECT_EQ(panel.ui().message->text().toStdString(),
            "Не подобрать: пределы регулировки НЧ ±30,00 дБ — выше достижимого. Достижимо при остальных "
            "заданных значениях: " +
                interval + ".");
  for (const QLabel* label : panel.ui().reached) EXPECT_TRUE(label->text().isEmpty());
}

TEST(DesignPanelState, TargetsAndSeriesReadBackAndTheButtonAsks) {
  qr::design_panel panel;
  EXPECT_EQ(panel.targets(), qr::design_targets{});
  EXPECT_EQ(panel.pot_series(), qn::pot_series::e6);
  const qr::design_targets t{80, 6000, 12.5, 9};
  panel.set_targets(t);
  panel.set_pot_series(qn::pot_series::one_two_five);
  EXPECT_EQ(panel.targets(), t);
  EXPECT_EQ(panel.pot_series(), qn::pot_series::one_two_five);
  EXPECT_EQ(panel.ui().pot_series->currentText(), QStringLiteral("1-2-5"));

  QSignalSpy asked(&panel, &qr::design_panel::design_requested);
  QTest::mouseClick(panel.ui().design, Qt::LeftButton);
  EXPECT_EQ(asked.count(), 1);

  // A changed target leaves no stale result beside it.
  ASSERT_TRUE(panel.run(ideal, e12_e24, ","));
  EXPECT_FALSE(panel.ui().reached[0]->text().isEmpty());
  panel.ui().targets[0]->setValue(200);
  EXPECT_TRUE(panel.ui().reached[0]->text().isEmpty());
}

TEST(DesignPanelState, EveryControlNamedForAccessibility) {
  qr::design_panel panel;
  const auto& ui = panel.ui();
  std::vector<const QWidget*> controls = {&panel, ui.pot_series, ui.design, ui.message};
  for (std::size_t i = 0; i < ui.targets.size(); ++i) {
    controls.push_back(ui.targets[i]);
    controls.push_back(ui.reached[i]);
  }
  for (const QWidget* w : controls) {
    EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
    EXPECT_FALSE(w->objectName().isEmpty()) << w->accessibleName().toStdString();
  }
}

}  // namespace
