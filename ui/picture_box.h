// An image box for a vector picture: drawn centred at its natural size, never
// stretched, and rendered afresh at the screen's pixel density.
#pragma once

#include <QSvgRenderer>
#include <QWidget>

namespace quarvelline::ui {

class picture_box : public QWidget {
 public:
  picture_box(const QString& picture, QWidget* owner);

  // The picture's natural size; empty when it could not be loaded.
  QSize picture_size() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSvgRenderer renderer_;
};

}  // namespace quarvelline::ui
