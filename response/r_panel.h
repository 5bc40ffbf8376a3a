// SPDX-License-Identifier: MIT
// The response window's R: the field and «Рассчитать», as in the main window.
#pragma once

#include <QGroupBox>

class QLineEdit;
class QPushButton;

namespace quarvelline::response {

class r_panel : public QGroupBox {
  Q_OBJECT

 public:
  struct widgets {
    QLineEdit* r_field = nullptr;
    QPushButton* calculate = nullptr;
  };

  explicit r_panel(QWidget* owner = nullptr);
  const widgets& ui() const { return ui_; }

 private:
  widgets ui_;
};

}  // namespace quarvelline::response
