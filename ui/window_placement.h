// SPDX-License-Identifier: MIT
// Where the program's windows open.
#pragma once

class QWidget;

namespace quarvelline::ui {

// Moves a window, frame included, to the middle of its screen's available
// area (the desktop without panels). Call it before or while it is shown.
void centre_on_screen(QWidget* window);

}  // namespace quarvelline::ui
