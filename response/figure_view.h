// SPDX-License-Identifier: MIT
// The window's plot: the figure's SVG document drawn by Qt's SVG renderer,
// scaled to the widget with its proportions kept.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSvgRenderer>
#include <QWidget>

namespace quarvelline::response {

class figure_view : public QWidget {
  Q_OBJECT

 public:
  explicit figure_view(QWidget* owner = nullptr);

  // False when the renderer cannot read the document.
  bool show_document(const QByteArray& svg);
  // The document at `width` pixels wide on white, its proportions kept.
  QImage image(int width) const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRectF fitted(const QRectF& area) const;

  mutable QSvgRenderer renderer_;  // rendering changes no state of the document
};

}  // namespace quarvelline::response
