// SPDX-License-Identifier: MIT
#include "figure_view.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace quarvelline::response {

figure_view::figure_view(QWidget* owner) : QWidget(owner) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setFocusPolicy(Qt::NoFocus);
}

void figure_view::show_figure(const window_figure& drawn) {
  drawn_ = drawn;
  has_figure_ = true;
  lay_out();
}

void figure_view::lay_out() {
  if (!has_figure_) return;
  drawn_.figure.size = plot::figure_size{double(width()), double(height())};
  layout_ = plot::layout_of(drawn_.figure);
  show_document(QByteArray::fromStdString(plot::svg_document(drawn_.figure)));
  updateGeometry();
}

int figure_view::least_height() const {
  plot::figure at_least = drawn_.figure;
  at_least.size = plot::figure_size{double(width()), 0};
  return int(std::ceil(plot::layout_of(at_least).height));
}

QSize figure_view::minimumSizeHint() const { return {int(plot::min_figure_width), least_height()}; }

bool figure_view::show_document(const QByteArray& svg) {
  const bool read = renderer_.load(svg);
  update();
  return read;
}

QSize figure_view::document_size() const { return renderer_.defaultSize(); }

QSize figure_view::sizeHint() const { return {800, std::max(560, least_height())}; }

QRectF figure_view::drawn_area() const {
  const QRectF area(rect());
  const QSizeF natural = renderer_.defaultSize();
  if (natural.isEmpty()) return area;
  return {area.left() + std::max(0.0, (area.width() - natural.width()) / 2), area.top(), natural.width(),
          natural.height()};
}

void figure_view::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer_.render(&painter, drawn_area());
}

void figure_view::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  lay_out();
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
