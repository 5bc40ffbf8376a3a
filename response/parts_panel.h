// SPDX-License-Identifier: MIT
// The response window's parts: the series the standard values come from and
// the table of each part's computed, standard and used value.
#pragma once

#include <QGroupBox>
#include <array>
#include <optional>

#include "network.h"
#include "number_text.h"
#include "tone_block.h"
#include "used_parts.h"

class QComboBox;
class QPushButton;
class QTableWidget;

namespace quarvelline::response {

// Columns of the parts table.
enum class part_column { name, computed, standard, used };
inline constexpr int part_column_count = 4;

// What the table shows of one state of the window; every value in ohms and farads.
struct parts_shown {
  std::optional<component_values> computed;   // as the main window computes them
  std::optional<network::part_values> exact;  // the same unrounded, for the flags
  std::optional<network::part_values> standard;
  used_parts parts{};
};

class parts_panel : public QGroupBox {
  Q_OBJECT

 public:
  struct widgets {
    QComboBox* resistor_series = nullptr;
    QComboBox* capacitor_series = nullptr;
    QTableWidget* parts = nullptr;
    QPushButton* reset_parts = nullptr;  // «Сбросить свои значения», enabled while there are any
    QPushButton* design_shown = nullptr;  // «Подбор по заданию», checkable: the window shows that panel
  };

  explicit parts_panel(QWidget* owner = nullptr);
  const widgets& ui() const { return ui_; }

  // The series chosen in the two boxes.
  network::value_choice choice() const;
  // Fills the table, every value with its unit: the computed values as the
  // main window shows them, the standard ones, and the used ones, typed in
  // bold, designed in italics; a typed part far from its computed value is
  // marked «⚠» beside its name, with the reason in the tooltip and the
  // accessible description. Emits no cellChanged.
  void show_parts(const parts_shown& shown, text::decimal_separator separator);

 private:
  widgets ui_;
};

}  // namespace quarvelline::response
