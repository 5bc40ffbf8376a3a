// SPDX-License-Identifier: MIT
// The wheel scrolls the panel, not the control that passes under the
// pointer: a combo box, spin box or slider takes it only once it has the
// focus, given by a click or Tab, as Qt's own guidance has it.
#pragma once

class QWidget;

namespace quarvelline::response {

// Every combo box, spin box and slider under `root` as it is now: focus by
// click or Tab only, and the wheel passed on to the scroll area around it
// while the control has no focus.
void guard_wheel(QWidget* root);

}  // namespace quarvelline::response
