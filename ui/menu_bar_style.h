// The menu bar shows each top-level item's glyph beside its caption; Qt's
// styles draw either the one or the other.
#pragma once

#include <QProxyStyle>

namespace quarvelline::ui {

class menu_bar_style : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
};

}  // namespace quarvelline::ui
