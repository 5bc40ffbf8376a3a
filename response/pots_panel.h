// SPDX-License-Identifier: MIT
// The response window's pots: for R1 and R3 a slider from 0 to 10, its
// taper, the share at mid rotation and the resistance left at each end.
#pragma once

#include <QGroupBox>
#include <array>

#include "network.h"
#include "number_text.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSlider;

namespace quarvelline::response {

inline constexpr int slider_steps_per_unit = 10;  // a tenth of the 0..10 scale per arrow key

class pots_panel : public QGroupBox {
  Q_OBJECT

 public:
  struct widgets {
    std::array<QSlider*, 2> sliders{};  // by network::pot_role
    std::array<QLabel*, 2> positions{};
    std::array<QComboBox*, 2> tapers{};
    std::array<QDoubleSpinBox*, 2> mids{};      // percent
    std::array<QDoubleSpinBox*, 2> end_ohms{};  // at each end of the pot's track
  };
  // Each pot's key in the settings: "treble", "bass".
  static const char* key(network::pot_role role);

  explicit pots_panel(QWidget* owner = nullptr);
  const widgets& ui() const { return ui_; }

  // The positions, tapers and end resistances into `c`; its stages untouched.
  void read_controls(network::controls& c) const;
  // The positions beside the sliders, "5,0"; M enabled for the tapers that take it.
  void show_state(text::decimal_separator separator);

 private:
  widgets ui_;
};

}  // namespace quarvelline::response
