// SPDX-License-Identifier: MIT
// The response window's tolerance band: whether it is drawn, the parts'
// tolerances and the number of samples.
#pragma once

#include <QGroupBox>
#include <array>

#include "network.h"

class QCheckBox;
class QDoubleSpinBox;
class QSpinBox;

namespace quarvelline::response {

// A row of the tolerances: its caption, settings key, field and initial percent.
struct tolerance_row {
  const char* caption;
  const char* key;
  double network::tolerances::*field;
  double initial;
};
extern const std::array<tolerance_row, 4> tolerance_rows;

class band_panel : public QGroupBox {
  Q_OBJECT

 public:
  struct widgets {
    QCheckBox* band = nullptr;
    std::array<QDoubleSpinBox*, 4> tolerances{};  // as tolerance_rows
    QSpinBox* samples = nullptr;
  };

  explicit band_panel(QWidget* owner = nullptr);
  const widgets& ui() const { return ui_; }

  network::tolerances tolerances() const;

 private:
  widgets ui_;
};

}  // namespace quarvelline::response
