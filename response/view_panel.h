// SPDX-License-Identifier: MIT
// The response window's view options: the frequencies, the phase, the
// normalising and the curve with exact parts.
#pragma once

#include <QGroupBox>

#include "window_figure.h"

class QCheckBox;

namespace quarvelline::response {

class view_panel : public QGroupBox {
  Q_OBJECT

 public:
  struct widgets {
    QCheckBox* wide_range = nullptr;
    QCheckBox* phase = nullptr;
    QCheckBox* normalise = nullptr;
    QCheckBox* exact = nullptr;
  };

  explicit view_panel(QWidget* owner = nullptr);
  const widgets& ui() const { return ui_; }

  frequency_range range() const;

 private:
  widgets ui_;
};

}  // namespace quarvelline::response
