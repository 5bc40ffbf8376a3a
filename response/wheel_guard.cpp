// SPDX-License-Identifier: MIT
#include "wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace quarvelline::response {

namespace {

class wheel_filter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel) return false;
    const auto* control = qobject_cast<QWidget*>(watched);
    if (control == nullptr || control->hasFocus()) return false;
    // Handed to the scroll area around it, which scrolls.
    for (QWidget* owner = control->parentWidget(); owner != nullptr; owner = owner->parentWidget()) {
      if (auto* area = qobject_cast<QAbstractScrollArea*>(owner)) {
        QCoreApplication::sendEvent(area->viewport(), event);
        break;
      }
    }
    return true;
  }
};

}  // namespace

void guard_wheel(QWidget* root) {
  auto* filter = new wheel_filter(root);
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!(qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
          qobject_cast<QAbstractSlider*>(w)))
      continue;
    // A scroll bar is the scroll area's own, and the wheel is what it is for.
    if (w->inherits("QScrollBar")) continue;
    w->setFocusPolicy(Qt::StrongFocus);
    w->installEventFilter(filter);
  }
}

}  // namespace quarvelline::response
