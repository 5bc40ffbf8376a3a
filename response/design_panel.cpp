// SPDX-License-Identifier: MIT
#include "design_panel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <variant>

#include "figures.h"
#include "named.h"
#include "utf8_text.h"
#include "wheel_guard.h"

namespace quarvelline::response {

namespace {

using network::design_figure;
using ui::from_utf8;
using ui::named;

using target_row = design_target_row;
const auto& target_rows = design_target_rows;
constexpr const auto& pot_series_choices = design_pot_series_choices;

// The order here is the index used throughout the panel: figure 0 is the bass turnover, 1 the
// treble turnover, 2 the bass range, 3 the treble range. targets(), target_rows and the casts to
// and from design_figure rely on the same order.
std::array<double, network::design_figure_count> as_array(const design_targets& t) {
  return {t.bass_turnover_hz, t.treble_turnover_hz, t.bass_range_db, t.treble_range_db};
}

// As its box holds it: QDoubleSpinBox rounds to its decimals, then keeps to its range.
double box_value(const target_row& row, double value) {
  const double rounded = QString::number(value, 'f', row.decimals).toDouble();
  return std::clamp(rounded, row.low, row.high);
}

}  // namespace

// No child widgets are made here. The default targets go through set_targets into held_targets_
// and wait there until build() creates the boxes.
design_panel::design_panel(QWidget* owner) : QGroupBox(QStringLiteral("Подбор по заданию"), owner) {
  named(this, "DesignGroup");
  setAccessibleName(QStringLiteral("Подбор по заданию"));
  set_targets({});
}

// Builds first, so the caller gets pointers to real widgets even when the panel has never been
// shown.
const design_panel::widgets& design_panel::ui() {
  build();
  return ui_;
}

// show() arrives here too, so the contents are made just before the first showing; hiding a panel
// never builds it.
void design_panel::setVisible(bool visible) {
  if (visible) build();
  QGroupBox::setVisible(visible);
}

// Makes the contents once. The order matters: widgets first, then the held values, then the
// connections.
void design_panel::build() {
  if (built()) return;
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Задано"), this), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Получено"), this), 0, 2);
  for (std::size_t i = 0; i < target_rows.size(); ++i) {
    const target_row& row = target_rows[i];
    const QString caption = QString::fromUtf8(row.caption);
    const int line = int(i) + 1;
    auto* label = new QLabel(caption + QLatin1Char(':'), this);
    QDoubleSpinBox* box = ui_.targets[i] = named(new QDoubleSpinBox(this), row.object_name);
    box->setRange(row.low, row.high);
    box->setDecimals(row.decimals);
    box->setSuffix(QLatin1Char(' ') + QString::fromUtf8(row.unit));
    box->setAccessibleName(caption + QStringLiteral(", задано"));
    // valueChanged then comes when an entry is finished, not at each key: typing 150 does not
    // report 1 and 15 as targets on the way.
    box->setKeyboardTracking(false);
    // The wheel only once the box has the focus, so scrolling past it changes nothing.
    box->setFocusPolicy(Qt::StrongFocus);
    label->setBuddy(box);
    ui_.reached[i] = new QLabel(this);
    ui_.reached[i]->setObjectName(QString::fromLatin1(row.object_name) + QStringLiteral("Reached"));
    ui_.reached[i]->setAccessibleName(caption + QStringLiteral(", получено"));
    grid->addWidget(label, line, 0);
    grid->addWidget(box, line, 1);
    grid->addWidget(ui_.reached[i], line, 2);
  }
  layout->addLayout(grid);

  auto* series_row = new QHBoxLayout;
  ui_.pot_series = named(new QComboBox(this), "DesignPotSeries");
  // Items are added in the order of pot_series_choices, so an item's index is also its index in
  // that array; pot_series() and set_pot_series() depend on this.
  for (const network::pot_series s : pot_series_choices)
    ui_.pot_series->addItem(from_utf8(network::pot_series_name(s)), from_utf8(network::pot_series_name(s)));
  ui_.pot_series->setAccessibleName(QStringLiteral("Ряд номиналов регуляторов"));
  ui_.pot_series->setFocusPolicy(Qt::StrongFocus);
  auto* series_label = new QLabel(QStringLiteral("Ряд регуляторов:"), this);
  series_label->setBuddy(ui_.pot_series);
  ui_.design = named(new QPushButton(QStringLiteral("П&одобрать"), this), "Design");
  ui_.design->setAccessibleName(QStringLiteral("Подобрать детали по заданию"));
  series_row->addWidget(series_label);
  series_row->addWidget(ui_.pot_series, 1);
  series_row->addWidget(ui_.design);
  layout->addLayout(series_row);

  ui_.message = named(new QLabel(this), "DesignMessage");
  ui_.message->setWordWrap(true);
  ui_.message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  ui_.message->setAccessibleName(QStringLiteral("Результат подбора"));
  layout->addWidget(ui_.message);

  // Done before the connections below, so filling in the held values does not emit targets_changed
  // or pot_series_changed.
  for (std::size_t i = 0; i < ui_.targets.size(); ++i) ui_.targets[i]->setValue(held_targets_[i]);
  set_pot_series(held_series_);
  // A click is only passed on as a signal: run() needs the stages and the value choice, which its
  // caller supplies.
  connect(ui_.design, &QPushButton::clicked, this, &design_panel::design_requested);
  // What the parts reach no longer answers a changed target.
  for (QDoubleSpinBox* box : ui_.targets)
    connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
      clear_reached();
      emit targets_changed();
    });
  connect(ui_.pot_series, &QComboBox::currentIndexChanged, this, [this] {
    clear_reached();
    emit pot_series_changed();
  });
  guard_wheel(this);
}

design_targets design_panel::targets() const { return {target(0), target(1), target(2), target(3)}; }

// Once the boxes exist, each value that changes emits its own targets_changed, so a listener can
// see the first figures new and the later ones still old.
void design_panel::set_targets(const design_targets& t) {
  const std::array<double, network::design_figure_count> values = as_array(t);
  for (std::size_t i = 0; i < values.size(); ++i) set_target(i, values[i]);
}

double design_panel::target(std::size_t figure) const {
  return built() ? ui_.targets[figure]->value() : held_targets_[figure];
}

// Before the build the value is rounded and clamped as its box would do it, so target() gives the
// same number before and after the boxes appear.
void design_panel::set_target(std::size_t figure, double value) {
  if (built())
    ui_.targets[figure]->setValue(value);
  else
    held_targets_[figure] = box_value(target_rows[figure], value);
}

network::pot_series design_panel::pot_series() const {
  if (!built()) return held_series_;
  // currentIndex() is -1 when nothing is selected; that counts as the first choice instead of
  // indexing outside the array.
  return pot_series_choices[std::size_t(std::max(0, ui_.pot_series->currentIndex()))];
}

void design_panel::set_pot_series(network::pot_series s) {
  if (!built()) {
    held_series_ = s;
    return;
  }
  // A series that is not among the choices leaves the selection as it was.
  for (std::size_t i = 0; i < pot_series_choices.size(); ++i)
    if (pot_series_choices[i] == s) ui_.pot_series->setCurrentIndex(int(i));
}

std::optional<network::pot_series> design_panel::offered_series(const QString& name) {
  for (const network::pot_series s : pot_series_choices)
    if (name == from_utf8(network::pot_series_name(s))) return s;
  return std::nullopt;
}

void design_panel::clear_reached() {
  for (QLabel* label : ui_.reached) label->clear();
}

// Needs the built widgets. For no_pot the refusal's figure is not used to pick a box, and 0 is
// passed as the target.
void design_panel::show_refusal(const network::design_refusal& refusal, text::decimal_separator sep) {
  const double target = refusal.failure == network::design_failure::no_pot
                            ? 0
                            : ui_.targets[std::size_t(refusal.figure)]->value();
  ui_.message->setText(from_utf8(design_refusal_text(refusal, target, pot_series(), sep)));
}

// Designs from the current targets, moves the parts to values that can be bought, and shows what
// those reach. Returns nothing, with the reason in the message label, when any step refuses.
std::optional<designed> design_panel::run(const network::controls& stages,
                                          const network::value_choice& choice, text::decimal_separator sep) {
  build();
  // Cleared before anything can fail, so an early return does not leave an earlier design's
  // figures beside a refusal.
  clear_reached();
  const design_targets t = targets();
  network::design_request request;
  request.bass_turnover_hz = t.bass_turnover_hz;
  request.treble_turnover_hz = t.treble_turnover_hz;
  request.bass_range_db = t.bass_range_db;
  request.treble_range_db = t.treble_range_db;
  request.stages = stages;
  request.pot_series = pot_series();
  std::optional<network::design_outcome> outcome;
  try {
    outcome = network::design(request);
  } catch (const std::invalid_argument&) {
    ui_.message->setText(from_utf8(design_stages_refused));
    return std::nullopt;
  }
  if (const auto* refusal = std::get_if<network::design_refusal>(&*outcome)) {
    show_refusal(*refusal, sep);
    return std::nullopt;
  }
  const network::design_result& result = std::get<network::design_result>(*outcome);
  const std::optional<network::part_values> parts = bought_parts(result.parts, choice, pot_series());
  if (!parts) {
    ui_.message->setText(from_utf8(design_parts_off_series));
    return std::nullopt;
  }
  // Computed from the bought parts, not from result.parts, so the figures shown include the shift
  // that choosing series values causes.
  const network::shape_figures shape = network::shape_of(*parts, stages);
  // The first member is in kOhm: a pot of 100000 ohms gives 100.
  designed d{parts->pot_ohms / 1e3,
             *parts,
             shape.bass_turnover_hz,
             shape.treble_turnover_hz,
             shape.bass_range_db,
             shape.treble_range_db,
             network::level_loss_db(*parts, stages)};
  const std::array<std::optional<double>, network::design_figure_count> reached = {
      d.bass_turnover_hz, d.treble_turnover_hz, d.bass_range_db, d.treble_range_db};
  for (std::size_t i = 0; i < reached.size(); ++i)
    ui_.reached[i]->setText(from_utf8(design_reached_text(network::design_figure(i), reached[i], sep)));
  ui_.message->setText(from_utf8(design_result_text(parts->pot_ohms, pot_series(), d.level_loss_db, sep)));
  return d;
}

}  // namespace quarvelline::response
