// SPDX-License-Identifier: MIT
// The response window's view options: the frequencies, the value axes held
// or fitted, the phase, the normalising and the curve with exact parts.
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
    QCheckBox* automatic_axes = nullptr;  // off: held over every position of the pots
  };

  explicit view_panel(QWidget* owner = nullptr);
  const widgets& ui() const { return ui_; }

  frequency_range range() const;
  // True when the axes fit the curves drawn, false when they are held over
  // every position of both pots (the initial choice).
  bool automatic_axes() const;

 private:
  widgets ui_;
};

}  // namespace quarvelline::response
