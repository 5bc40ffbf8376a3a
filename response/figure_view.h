// SPDX-License-Identifier: MIT
// The window's plot: the figure's SVG document drawn by Qt's SVG renderer.
// The window lays the figure out at the view's size, so it is drawn one to
// one; only a figure taller than the view (its plots at their least height)
// is scaled down to fit, its proportions kept.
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
  // The document's own size, as its width and height say.
  QSize document_size() const;
  // Where the document is drawn in the view: the whole view when the sizes agree.
  QRectF drawn_area() const;
  QSize sizeHint() const override;

 signals:
  // The view's new size, to lay the figure out at.
  void resized(QSize size);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  mutable QSvgRenderer renderer_;  // rendering changes no state of the document
};

// `svg` drawn `width` pixels wide on white, its proportions kept; a null
// image when the document cannot be read.
QImage svg_image(const QByteArray& svg, int width);

}  // namespace quarvelline::response
