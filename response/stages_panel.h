// SPDX-License-Identifier: MIT
// The response window's stages: the source's resistance before the network
// and the load after it. Both resistances in kOhm, the capacitance in pF,
// each field reading a unit typed with the number.
#pragma once

#include <QGroupBox>
#include <array>

#include "network.h"
#include "number_text.h"

class QCheckBox;

namespace quarvelline::response {

class unit_edit;

class stages_panel : public QGroupBox {
  Q_OBJECT

 public:
  struct widgets {
    // Each holds ohms or farads (value_si), whatever unit it shows.
    unit_edit* source_ohms = nullptr;
    QCheckBox* load = nullptr;
    unit_edit* load_kohm = nullptr;  // the load's resistance
    unit_edit* load_pf = nullptr;    // the load's capacitance
  };

  explicit stages_panel(QWidget* owner = nullptr);
  const widgets& ui() const { return ui_; }
  // The fields' decimal mark, as the window's numbers have it.
  void set_separator(text::decimal_separator separator);
  // The three fields, to connect their signals.
  std::array<unit_edit*, 3> fields() const { return {ui_.source_ohms, ui_.load_kohm, ui_.load_pf}; }

  // The source and load into `c`, in ohms and farads; its pots untouched.
  void read_controls(network::controls& c) const;
  // The load's resistance enabled only while the load is.
  void show_state();

 private:
  widgets ui_;
};

}  // namespace quarvelline::response
