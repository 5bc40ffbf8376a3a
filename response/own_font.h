// SPDX-License-Identifier: MIT
// The font of the response window's own texts: the desktop's, never looking
// for characters in other fonts when its family draws every one the window
// writes. Qt would otherwise ask fontconfig for a sorted list of fallback
// fonts for each script at the first text, which holds up the opening.
#pragma once

#include <QFont>

class QLineEdit;

namespace quarvelline::response {

// The desktop's font, its family alias ("Sans Serif") resolved, without
// fallback fonts when the family draws Russian, Latin and the window's signs
// («°±µΩ–—…−∞∥⚠ and the like); with them otherwise.
QFont own_texts_font();

// A field for text from outside, typed or pasted, in any script: in the
// window's font until its text has a character that font cannot draw, then
// in one that looks for it in other fonts.
void take_any_text(QLineEdit* field);

}  // namespace quarvelline::response
