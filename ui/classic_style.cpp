// SPDX-License-Identifier: MIT
#include "classic_style.h"

#include <qdrawutil.h>

#include <QPainter>
#include <QStyleOptionGroupBox>
#include <QStyleOptionMenuItem>
#include <algorithm>

namespace quarvelline::ui {

namespace {

// Lays out and paints menu bar items that have both a glyph and a caption, and draws group boxes
// with an etched frame; everything else goes to the base style unchanged. Sizing and painting pick
// their items with the same test and measure with the same constants and caption size, so the room
// reserved is the room the drawing fills. A change to the layout in one has to be made in the
// other.
constexpr int glyph_size = 16;
constexpr int glyph_gap = 4;

const QStyleOptionMenuItem* item_with_glyph(const QStyleOption* option) {
  // The cast gives null for a null option or one of another type, so callers need only test the
  // result before falling back to the base style.
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  return item && !item->icon.isNull() ? item : nullptr;
}

QSize caption_size(const QStyleOptionMenuItem& item) {
  // Measured with the mnemonic flag, so the "&" that marks a shortcut letter adds no width.
  return item.fontMetrics.size(Qt::TextShowMnemonic | Qt::TextSingleLine, item.text);
}

constexpr int group_caption_left = 8;

// An etched rectangle whose top line runs through the middle of the caption,
// the caption on the face colour over it.
void draw_group_box(const QStyleOptionGroupBox& box, QPainter* painter) {
  const QFontMetrics& metrics = box.fontMetrics;
  const QRect& r = box.rect;
  const int top = r.top() + metrics.height() / 2;
  // A one-pixel outline covers one pixel more than the rectangle's width and height, and the light
  // copy is shifted by one more. For a box 100 wide starting at 0, the dark lines span 0 to 98 and
  // the light ones 1 to 99, so both stay inside the box.
  const QRect frame(r.left(), top, r.width() - 2, r.bottom() - top - 1);
  painter->save();
  painter->setPen(box.palette.color(QPalette::Dark));
  painter->drawRect(frame);
  painter->setPen(box.palette.color(QPalette::Light));
  painter->drawRect(frame.translated(1, 1));
  if (!box.text.isEmpty()) {
    const QRect caption(r.left() + group_caption_left, r.top(), metrics.horizontalAdvance(box.text),
                        metrics.height());
    // Wipes out the part of both top lines that runs behind the caption, so this must come after
    // the frame and before the text.
    painter->fillRect(caption, box.palette.window());
    painter->setPen(box.palette.color(QPalette::WindowText));
    painter->drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, box.text);
  }
  painter->restore();
}

}  // namespace

QSize classic_style::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                      const QWidget* widget) const {
  const QStyleOptionMenuItem* item = type == CT_MenuBarItem ? item_with_glyph(option) : nullptr;
  if (!item) return QProxyStyle::sizeFromContents(type, option, size, widget);
  const QSize caption = caption_size(*item);
  // A caption of 60 by 13 gives a content of 80 by 16: 16 for the glyph, 4 for the gap, and the
  // taller of the two heights.
  const QSize content(glyph_size + glyph_gap + caption.width(), std::max(glyph_size, caption.height()));
  return QProxyStyle::sizeFromContents(type, option, content, widget);
}

void classic_style::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
  const QStyleOptionMenuItem* item = element == CE_MenuBarItem ? item_with_glyph(option) : nullptr;
  if (!item) return QProxyStyle::drawControl(element, option, painter, widget);

  // The style paints the item's face; glyph and caption go on top, side by side.
  QStyleOptionMenuItem face = *item;
  // Works on a copy emptied of icon and text; otherwise the base style would paint one of them
  // under the pair drawn below.
  face.icon = QIcon();
  face.text.clear();
  QProxyStyle::drawControl(element, &face, painter, widget);
  // The base style marks only an item whose menu is open; an item the keyboard
  // or the pointer rests on stands out raised, as on the classic desktop.
  const bool pressed = (item->state & State_Selected) && (item->state & State_Sunken);
  if ((item->state & State_Selected) && !pressed)
    qDrawShadePanel(painter, item->rect, item->palette, false, 1);

  const QSize caption = caption_size(*item);
  const int content_width = glyph_size + glyph_gap + caption.width();
  const QRect& r = item->rect;
  // Centres glyph and caption as one block. In an item 100 wide with a caption of 60, the block of
  // 80 starts at 10, the glyph covers 10 to 25 and the text starts at 30; right() is the last
  // pixel inside, hence the extra 1.
  const int left = r.left() + (r.width() - content_width) / 2;
  const QRect glyph(left, r.top() + (r.height() - glyph_size) / 2, glyph_size, glyph_size);
  const QRect text(glyph.right() + 1 + glyph_gap, r.top(), caption.width(), r.height());

  const bool enabled = item->state & State_Enabled;
  item->icon.paint(painter, glyph, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
  int alignment = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
  if (!proxy()->styleHint(SH_UnderlineShortcut, item, widget)) alignment |= Qt::TextHideMnemonic;
  // The highlight colour is used only for an enabled item whose menu is open; a merely raised item
  // keeps the button text colour.
  proxy()->drawItemText(painter, text, alignment, item->palette, enabled, item->text,
                        pressed && enabled ? QPalette::HighlightedText : QPalette::ButtonText);
}

}  // namespace quarvelline::ui

namespace quarvelline::ui {

void classic_style::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                       QPainter* painter, const QWidget* widget) const {
  // Both tests must hold: the cast proves the option's type, the control value says what is to be
  // painted.
  if (const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option); box && control == CC_GroupBox)
    return draw_group_box(*box, painter);
  QProxyStyle::drawComplexControl(control, option, painter, widget);
}

}  // namespace quarvelline::ui
