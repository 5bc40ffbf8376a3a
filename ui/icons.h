// SPDX-License-Identifier: MIT
// Pictures from the compiled-in vector art, made no earlier and no larger than
// the screen needs them: parsing and rendering SVG is most of what a window
// costs before its first frame.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

class QStyle;

namespace quarvelline::ui {

// The picture at `size` logical pixels, sharp at the given density; a blank
// transparent pixmap when the file is missing or not SVG.
QPixmap render_svg(const QString& path, QSize size, qreal device_pixel_ratio);

// The window icon made at build time from the art NAME, at every size
// there is (:/raster/NAME-SIDE.png); a null icon when there is none.
QIcon window_icon(const QString& name);

// A menu glyph (NAME.png, with NAME@2x.png for twice the density) that is
// read when it is first painted, so closed menus cost nothing; a null icon
// when the file is missing.
QIcon deferred_icon(const QString& path);

// The desktop's own style, but for the pictures Qt asks it for while a window
// is built and shows only now and then (the menu bar's arrow for the menus
// that do not fit), which are read when first painted. For QApplication::setStyle.
QStyle* style_with_deferred_pictures();

}  // namespace quarvelline::ui
