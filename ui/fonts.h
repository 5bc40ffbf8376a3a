// SPDX-License-Identifier: MIT
// The design's fonts, with metric-compatible stand-ins where the originals
// are missing. Sizes in pixels, so the layout holds at any logical DPI.
#pragma once

#include <QFont>

class QLineEdit;

namespace quarvelline::ui {

// "MS Sans Serif" 8 pt, or the closest sans font there is, at its 11-pixel
// height, for the program's own texts (Russian and Latin): when the family
// draws both, characters are never looked for in other fonts.
QFont window_font();

// The same font for text from outside, typed or pasted, which may be in any
// script: characters the family lacks come from other fonts.
QFont input_font();

// Keeps the field in the window font until its text has a character that
// font cannot draw, then gives it the input font: other fonts are looked up
// only when the text needs them.
void widen_font_when_needed(QLineEdit* field);

// The desktop's font for a kind of widget (QApplication::font), with its
// family alias (such as "Sans Serif") resolved once to the family it stands
// for, which Qt would otherwise look up again for every script.
QFont system_font(const char* widget_class);

// "Times New Roman" (or Liberation Serif) at a character height in pixels.
QFont serif_font(int pixels);

}  // namespace quarvelline::ui
