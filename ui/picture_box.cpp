// SPDX-License-Identifier: MIT
#include "picture_box.h"

#include <QImageReader>
#include <QPainter>

namespace quarvelline::ui {

// Paints one picture centred in the widget, reading its size once and creating the icon at the
// first paint that has something to draw.
picture_box::picture_box(const QString& picture, QWidget* owner) : QWidget(owner), path_(picture) {}

QSize picture_box::picture_size() const {
  if (!size_) {
    const QSize size = QImageReader(path_).size();  // the header only
    // Failure is stored too, as an empty size, so an unreadable file is not tried again.
    size_ = size.isValid() ? size : QSize();
  }
  return *size_;
}

void picture_box::paintEvent(QPaintEvent*) {
  if (picture_size().isEmpty()) return;
  if (!picture_) picture_.emplace(path_);
  QRect area(QPoint(), picture_size());
  area.moveCenter(rect().center());
  QPainter painter(this);
  picture_->paint(&painter, area);
}

}  // namespace quarvelline::ui
