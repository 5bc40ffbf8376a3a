// SPDX-License-Identifier: MIT
#include "window_placement.h"

#include <QScreen>
#include <QWidget>

namespace quarvelline::ui {

void centre_on_screen(QWidget* window) {
  // One not yet shown may not know its screen; its owner's is where it opens.
  const QWidget* owner = window->parentWidget();
  const QScreen* screen = owner ? owner->screen() : window->screen();
  if (!screen) return;
  QRect frame = window->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}

}  // namespace quarvelline::ui
