// SPDX-License-Identifier: MIT
// «Подбор по заданию»: the bass and treble turnovers and ranges wanted, the
// pot series, and «Подобрать». The window answers design_requested() by
// calling run() with its stages and series and applies what comes back: R
// and the seven parts, designed. The panel shows the targets beside what
// the standard parts reach, or why a target is out of reach, never in a
// dialog.
#pragma once

#include <QGroupBox>
#include <array>
#include <optional>

#include "design.h"
#include "design_texts.h"
#include "network.h"
#include "number_text.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace quarvelline::response {

// A design as the window builds it.
struct designed {
  double pot_kohm;             // R, a member of the pot series
  network::part_values parts;  // pot_ohms = R; the fixed parts as bought
  // What the parts as bought reach with the stages (shape_of); a turnover
  // that is never reached is nothing.
  std::optional<double> bass_turnover_hz, treble_turnover_hz;
  double bass_range_db, treble_range_db;
  double level_loss_db;
};

class design_panel : public QGroupBox {
  Q_OBJECT

 public:
  struct widgets {
    // By network::design_figure: bass turnover, treble turnover, bass range, treble range.
    std::array<QDoubleSpinBox*, network::design_figure_count> targets{};
    QComboBox* pot_series = nullptr;
    QPushButton* design = nullptr;
    // "Получено", beside each target's box ("Задано"); empty until a design,
    // and again once a target changes.
    std::array<QLabel*, network::design_figure_count> reached{};
    QLabel* message = nullptr;  // R and the level lost, or why there is no design
  };

  explicit design_panel(QWidget* owner = nullptr);

  // The controls, built the first time they are asked for or the panel is
  // shown: folded, the panel costs the window's opening nothing. Until then
  // it holds the targets and the series itself.
  const widgets& ui();
  bool built() const { return ui_.design != nullptr; }
  void setVisible(bool visible) override;

  design_targets targets() const;
  void set_targets(const design_targets& t);
  // One target by network::design_figure, as its box holds it: within the
  // box's range, rounded to its decimals. 20 000 Hz for the bass turnover -> 1 000.
  double target(std::size_t figure) const;
  void set_target(std::size_t figure, double value);
  network::pot_series pot_series() const;
  void set_pot_series(network::pot_series s);
  // The series offered by this name, "E6"; nothing for another name.
  static std::optional<network::pot_series> offered_series(const QString& name);

  // Designs for the targets with the stages (their tapers, end resistances,
  // source and load), snaps the parts to the choice's series and shows what
  // they reach; nothing, with the reason in the panel, when a target is out
  // of reach or the stages are wrong.
  //   targets {150 Hz, 3 kHz, 15 dB, 15 dB}, ideal stages, E12 resistors, E24 capacitors
  //     -> R = 100, C1 = 820 pF, ... R5 = 5.6 kOhm; beside each target what these reach,
  //        "±14,82 дБ" say, and "R = 100 кОм (ряд E6), потеря уровня 0,00 дБ."
  //   bass range 30 dB -> nothing; the panel: "Не подобрать: пределы регулировки НЧ ±30,00 дБ —
  //     выше достижимого. Достижимо при остальных заданных значениях: от 0,00 до 21,2x дБ."
  std::optional<designed> run(const network::controls& stages, const network::value_choice& choice,
                              text::decimal_separator separator);

 signals:
  // «Подобрать» pressed.
  void design_requested();
  // By the user, in the panel's boxes.
  void targets_changed();
  void pot_series_changed();

 private:
  void build();
  void clear_reached();
  void show_refusal(const network::design_refusal& refusal, text::decimal_separator separator);

  widgets ui_;
  // Until the controls are built.
  std::array<double, network::design_figure_count> held_targets_{};
  network::pot_series held_series_ = network::default_pot_series;
};

}  // namespace quarvelline::response
