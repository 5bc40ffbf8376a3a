#include "picture_box.h"

#include <QPainter>

namespace quarvelline::ui {

picture_box::picture_box(const QString& picture, QWidget* owner) : QWidget(owner), renderer_(picture) {}

QSize picture_box::picture_size() const { return renderer_.isValid() ? renderer_.defaultSize() : QSize(); }

void picture_box::paintEvent(QPaintEvent*) {
  if (!renderer_.isValid()) return;
  QRect area(QPoint(), picture_size());
  area.moveCenter(rect().center());
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer_.render(&painter, area);
}

}  // namespace quarvelline::ui
