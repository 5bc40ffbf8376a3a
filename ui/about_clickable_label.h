// SPDX-License-Identifier: MIT
// A label that reports a click: the press and the release of the left button
// both on the label, as a push button counts it.
#pragma once

#include <QLabel>
#include <QMouseEvent>

namespace quarvelline::ui {

class clickable_label : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click) emit clicked();
  }

 private:
  bool pressed_ = false;
};

}  // namespace quarvelline::ui
