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

class QComboBox;
class QTableWidget;

namespace quarvelline::response {

// Columns of the parts table.
enum class part_column { name, computed, standard, used };
inline constexpr int part_column_count = 4;

// The parts the user has, in the window's units (pF, uF, kOhm); nothing: the standard value.
using own_parts = std::array<std::optional<double>, result_field_count>;

class parts_panel : public QGroupBox {
  Q_OBJECT

 public:
  struct widgets {
    QComboBox* resistor_series = nullptr;
    QComboBox* capacitor_series = nullptr;
    QTableWidget* parts = nullptr;
  };

  explicit parts_panel(QWidget* owner = nullptr);
  const widgets& ui() const { return ui_; }

  // The series chosen in the two boxes.
  network::value_choice choice() const;
  // Fills the table: the computed values as the main window shows them, the
  // standard ones from `standard`, and the user's own in bold in their place.
  // Emits no cellChanged.
  void show_parts(const std::optional<component_values>& computed,
                  const std::optional<network::part_values>& standard, const own_parts& own,
                  char32_t separator_char, text::decimal_separator separator);

 private:
  widgets ui_;
};

}  // namespace quarvelline::response
