// SPDX-License-Identifier: MIT
// The main window's classic look where Qt's styles differ: a top-level menu
// item shows its glyph beside its caption (Qt's styles draw one or the
// other), and a group box's caption sits on its etched frame line.
#pragma once

#include <QProxyStyle>

namespace quarvelline::ui {

class classic_style : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override;
};

}  // namespace quarvelline::ui
