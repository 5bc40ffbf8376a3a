// Hints: one text per control, shown in the main window's status bar for the
// control under the pointer (or its nearest container with a hint), and given
// to screen readers as the control's accessible name.
#pragma once

#include <QString>

class QWidget;

namespace quarvelline::ui {

// Sets the hint of a control and its accessible name.
void set_hint(QWidget* control, const QString& hint);
// The control's own hint; empty when it has none.
QString hint_of(const QWidget* control);

}  // namespace quarvelline::ui
