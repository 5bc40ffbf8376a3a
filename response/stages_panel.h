// SPDX-License-Identifier: MIT
// The response window's stages: the source's resistance before the network
// and the load after it.
#pragma once

#include <QGroupBox>

#include "network.h"

class QCheckBox;
class QDoubleSpinBox;

namespace quarvelline::response {

class stages_panel : public QGroupBox {
  Q_OBJECT

 public:
  struct widgets {
    QDoubleSpinBox* source_ohms = nullptr;
    QCheckBox* load = nullptr;
    QDoubleSpinBox* load_kohm = nullptr;
    QDoubleSpinBox* load_pf = nullptr;
  };

  explicit stages_panel(QWidget* owner = nullptr);
  const widgets& ui() const { return ui_; }

  // The source and load into `c`, in ohms and farads; its pots untouched.
  void read_controls(network::controls& c) const;
  // The load's resistance enabled only while the load is.
  void show_state();

 private:
  widgets ui_;
};

}  // namespace quarvelline::response
