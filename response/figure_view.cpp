// SPDX-License-Identifier: MIT
#include "figure_view.h"

#include <QPainter>
#include <QResizeEvent>

namespace quarvelline::response {

figure_view::figure_view(QWidget* owner) : QWidget(owner) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setMinimumSize(400, 260);
  setFocusPolicy(Qt::NoFocus);
}

bool figure_view::show_document(const QByteArray& svg) {
  const bool read = renderer_.load(svg);
  update();
  return read;
}

QSize figure_view::document_size() const { return renderer_.defaultSize(); }

QSize figure_view::sizeHint() const { return {800, 560}; }

QRectF figure_view::drawn_area() const {
  const QRectF area(rect());
  const QSizeF natural = renderer_.defaultSize();
  if (natural.isEmpty()) return area;
  const QSizeF size = natural.width() <= area.width() && natural.height() <= area.height()
                          ? natural
                          : natural.scaled(area.size(), Qt::KeepAspectRatio);
  return {area.left() + (area.width() - size.width()) / 2, area.top(), size.width(), size.height()};
}

void figure_view::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer_.render(&painter, drawn_area());
}

void figure_view::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  emit resized(event->size());
}

QImage svg_image(const QByteArray& svg, int width) {
  QSvgRenderer renderer(svg);
  const QSizeF natural = renderer.defaultSize();
  if (!renderer.isValid() || natural.isEmpty()) return {};
  const int height = qRound(natural.height() * width / natural.width());
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, width, height));
  return picture;
}

}  // namespace quarvelline::response
