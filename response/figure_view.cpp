// SPDX-License-Identifier: MIT
#include "figure_view.h"

#include <QPainter>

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

QSize figure_view::sizeHint() const { return {800, 560}; }

QRectF figure_view::fitted(const QRectF& area) const {
  const QSizeF natural = renderer_.defaultSize();
  if (natural.isEmpty()) return area;
  const QSizeF size = natural.scaled(area.size(), Qt::KeepAspectRatio);
  return {area.left() + (area.width() - size.width()) / 2, area.top(), size.width(), size.height()};
}

void figure_view::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer_.render(&painter, fitted(QRectF(rect())));
}

QImage figure_view::image(int width) const {
  const QSizeF natural = renderer_.defaultSize();
  if (natural.isEmpty()) return {};
  const int height = qRound(natural.height() * width / natural.width());
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer_.render(&painter, QRectF(0, 0, width, height));
  return picture;
}

}  // namespace quarvelline::response
