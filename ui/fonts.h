// SPDX-License-Identifier: MIT
// The design's fonts, with metric-compatible stand-ins where the originals
// are missing. Sizes in pixels, so the layout holds at any logical DPI.
#pragma once

#include <QFont>

namespace quarvelline::ui {

// "MS Sans Serif" 8 pt, or the closest sans font there is, at its 11-pixel height.
QFont window_font();

// "Times New Roman" (or Liberation Serif) at a character height in pixels.
QFont serif_font(int pixels);

}  // namespace quarvelline::ui
