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

// The four targets, by network::design_figure.
struct target_row {
  const char* object_name;
  const char* caption;  // also the row's name in the results
  const char* unit;     // the spin box's suffix
  double low, high;
  int decimals;
  bool range;  // dB, shown as "±"
};
constexpr std::array<target_row, network::design_figure_count> target_rows = {{
    {"BassTurnoverTarget", "Частота перегиба подъёма НЧ", " Гц", network::band_low_hz, network::reference_hz,
     0, false},
    {"TrebleTurnoverTarget", "Частота перегиба подъёма ВЧ", " Гц", network::reference_hz,
     network::band_high_hz, 0, false},
    {"BassRangeTarget", "Пределы регулировки НЧ", " дБ", 0.5, 60, 1, true},
    {"TrebleRangeTarget", "Пределы регулировки ВЧ", " дБ", 0.5, 60, 1, true},
}};

constexpr std::array pot_series_choices = {network::pot_series::e3, network::pot_series::e6,
                                           network::pot_series::one_two_five};

// The words of a refusal, by network::design_failure.
constexpr std::array<const char*, 5> failure_words = {
    "вне своей части полосы (НЧ — от 20 Гц до 1 кГц, ВЧ — от 1 до 20 кГц)",
    "ниже достижимого",
    "выше достижимого",
    "недостижимо вместе с остальными заданными значениями",
    "",
};

constexpr std::array<const char*, 3> buffer_places = {"между источником и регулятором тембра",
                                                      "между регулятором тембра и нагрузкой",
                                                      "с обеих сторон регулятора тембра"};

// As the readouts write the same figures.
std::string figure_text(const target_row& row, double x, text::decimal_separator sep) {
  if (row.range) return "±" + text::number_text(x, 2, sep) + " дБ";
  return text::number_text(x, 1, sep) + " Гц";
}

std::string reached_text(const target_row& row, std::optional<double> x, text::decimal_separator sep) {
  if (!x) return "нет";
  if (!std::isfinite(*x)) return "не вычисляется";
  return figure_text(row, *x, sep);
}

std::string interval_text(const target_row& row, const network::design_interval& i,
                          text::decimal_separator sep) {
  if (row.range)
    return "от " + text::number_text(i.low, 2, sep) + " до " + text::number_text(i.high, 2, sep) + " дБ";
  return "от " + text::number_text(i.low, 1, sep) + " до " + text::number_text(i.high, 1, sep) + " Гц";
}

std::string lower_first(std::string_view caption) {
  // Every caption starts with a two-byte Cyrillic capital: «Ч» or «П».
  std::string text(caption);
  if (text.starts_with("Ч")) return "ч" + text.substr(std::string_view("Ч").size());
  if (text.starts_with("П")) return "п" + text.substr(std::string_view("П").size());
  return text;
}

// The member of the series nearest to kohm on a log scale.
double nearest_pot_kohm(double kohm, network::pot_series series) {
  const std::vector<double> values = network::pot_values_kohm(series);
  double best = values.front();
  for (const double v : values)
    if (std::abs(std::log(v / kohm)) < std::abs(std::log(best / kohm))) best = v;
  return best;
}

std::array<double, network::design_figure_count> as_array(const design_targets& t) {
  return {t.bass_turnover_hz, t.treble_turnover_hz, t.bass_range_db, t.treble_range_db};
}

// As its box holds it: QDoubleSpinBox rounds to its decimals, then keeps to its range.
double box_value(const target_row& row, double value) {
  const double rounded = QString::number(value, 'f', row.decimals).toDouble();
  return std::clamp(rounded, row.low, row.high);
}

}  // namespace

std::optional<network::part_values> bought_parts(const network::part_values& design,
                                                 const network::value_choice& choice,
                                                 network::pot_series pot_series) {
  network::part_values v;
  v.pot_ohms = nearest_pot_kohm(design.pot_ohms / 1e3, pot_series) * 1e3;
  for (std::size_t i = 0; i < v.fixed.size(); ++i) {
    const std::optional<network::e_series> series = choice.series_for(network::fixed_parts[i].kind);
    if (!series) {
      v.fixed[i] = design.fixed[i];
      continue;
    }
    const std::optional<network::standard_value> standard =
        network::nearest_standard(design.fixed[i], *series);
    if (!standard) return std::nullopt;
    v.fixed[i] = standard->value();
  }
  return v;
}

design_panel::design_panel(QWidget* owner) : QGroupBox(QStringLiteral("Подбор по заданию"), owner) {
  named(this, "DesignGroup");
  setAccessibleName(QStringLiteral("Подбор по заданию"));
  set_targets({});
}

const design_panel::widgets& design_panel::ui() {
  build();
  return ui_;
}

void design_panel::setVisible(bool visible) {
  if (visible) build();
  QGroupBox::setVisible(visible);
}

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
    box->setSuffix(QString::fromUtf8(row.unit));
    box->setAccessibleName(caption + QStringLiteral(", задано"));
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

  for (std::size_t i = 0; i < ui_.targets.size(); ++i) ui_.targets[i]->setValue(held_targets_[i]);
  set_pot_series(held_series_);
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

void design_panel::set_targets(const design_targets& t) {
  const std::array<double, network::design_figure_count> values = as_array(t);
  for (std::size_t i = 0; i < values.size(); ++i) set_target(i, values[i]);
}

double design_panel::target(std::size_t figure) const {
  return built() ? ui_.targets[figure]->value() : held_targets_[figure];
}

void design_panel::set_target(std::size_t figure, double value) {
  if (built())
    ui_.targets[figure]->setValue(value);
  else
    held_targets_[figure] = box_value(target_rows[figure], value);
}

network::pot_series design_panel::pot_series() const {
  if (!built()) return held_series_;
  return pot_series_choices[std::size_t(std::max(0, ui_.pot_series->currentIndex()))];
}

void design_panel::set_pot_series(network::pot_series s) {
  if (!built()) {
    held_series_ = s;
    return;
  }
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

void design_panel::show_refusal(const network::design_refusal& refusal, text::decimal_separator sep) {
  const std::string series(network::pot_series_name(pot_series()));
  std::string text;
  if (refusal.failure == network::design_failure::no_pot) {
    text =
        "Остаточное сопротивление на концах не оставляет дорожки ни у одного регулятора ряда " + series + ".";
  } else {
    const auto figure = std::size_t(refusal.figure);
    const target_row& row = target_rows[figure];
    text = "Не подобрать: " + lower_first(row.caption) + " " +
           figure_text(row, ui_.targets[figure]->value(), sep) + " — " +
           failure_words[std::size_t(refusal.failure)] + ".";
    if (refusal.reachable)
      text +=
          " Достижимо при остальных заданных значениях: " + interval_text(row, *refusal.reachable, sep) + ".";
  }
  if (refusal.buffer)
    text += " Поставьте буфер (катодный или эмиттерный повторитель) " +
            std::string(buffer_places[std::size_t(*refusal.buffer)]) + ": с ним задание выполнимо.";
  ui_.message->setText(from_utf8(text));
}

std::optional<designed> design_panel::run(const network::controls& stages,
                                          const network::value_choice& choice, text::decimal_separator sep) {
  build();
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
    ui_.message->setText(QStringLiteral("Подбор невозможен: проверьте источник, нагрузку и регуляторы."));
    return std::nullopt;
  }
  if (const auto* refusal = std::get_if<network::design_refusal>(&*outcome)) {
    show_refusal(*refusal, sep);
    return std::nullopt;
  }
  const network::design_result& result = std::get<network::design_result>(*outcome);
  const std::optional<network::part_values> parts = bought_parts(result.parts, choice, pot_series());
  if (!parts) {
    ui_.message->setText(QStringLiteral("Подбор невозможен: детали вне рядов номиналов."));
    return std::nullopt;
  }
  const network::shape_figures shape = network::shape_of(*parts, stages);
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
    ui_.reached[i]->setText(from_utf8(reached_text(target_rows[i], reached[i], sep)));
  ui_.message->setText(from_utf8("R = " + text::resistance_text(parts->pot_ohms, sep) + " (ряд " +
                                 std::string(network::pot_series_name(pot_series())) + "), потеря уровня " +
                                 text::number_text(d.level_loss_db, 2, sep) + " дБ."));
  return d;
}

}  // namespace quarvelline::response
