// SPDX-License-Identifier: MIT
#include "picture_box.h"

#include <QImageReader>
#include <QPainter>

namespace quarvelline::ui {

// Only the header is read here; the pixels when the picture is first painted.
picture_box::picture_box(const QString& picture, QWidget* owner)
    : QWidget(owner), picture_(picture), size_(QImageReader(picture).size()) {}

QSize picture_box::picture_size() const { return size_.isValid() ? size_ : QSize(); }

void picture_box::paintEvent(QPaintEvent*) {
  if (picture_size().isEmpty()) return;
  QRect area(QPoint(), picture_size());
  area.moveCenter(rect().center());
  QPainter painter(this);
  picture_.paint(&painter, area);
}

}  // namespace quarvelline::ui
