// SPDX-License-Identifier: MIT
// Hints: one text per control, shown in the main window's status bar for the
// control under the pointer (or its nearest container with a hint), and given
// to screen readers as the control's accessible description.
// Not setStatusTip: Qt shows a tip only on entering a control with one of its own, never its container's.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class QAction;
class QStatusBar;
class QWidget;

namespace quarvelline::ui {

// Sets the hint of a control and its accessible description.
void set_hint(QWidget* control, const QString& hint);
// The control's own hint; empty when it has none.
QString hint_of(const QWidget* control);

// The same for a menu item.
void set_hint(QAction* item, const QString& hint);
QString hint_of(const QAction* item);

// The hint for the pointer resting on a visible control: its own, else that of
// its nearest container with one within its window; empty for no control.
QString hint_for(const QWidget* control);

// The hint for the pointer at a global position: the highlighted item's while
// a menu is open or the keyboard is in the menu bar, else that of the visible
// control there (any window of the application), else empty.
QString hint_at(const QPoint& global_position);

// Keeps a status bar showing the hint for the pointer. It looks each time the
// application has dealt with its pending input, and keeps Qt's own status tips
// from overwriting it.
class hint_engine : public QObject {
 public:
  explicit hint_engine(QStatusBar* target);

  // Shows the hint for the pointer at this global position.
  void update(const QPoint& global_position);
  // The same at the pointer's current position.
  void update();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QStatusBar> target_;
};

}  // namespace quarvelline::ui
