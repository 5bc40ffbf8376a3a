// SPDX-License-Identifier: MIT
// An image box for a picture rendered from vector art at build time: drawn
// centred at its natural size, never stretched, from the raster that suits
// the screen's pixel density (a NAME@2x.png beside NAME.png serves twice the
// density). The file is read when the box is first painted, after the window
// is on the screen.
#pragma once

#include <QIcon>
#include <QWidget>
#include <optional>

namespace quarvelline::ui {

class picture_box : public QWidget {
 public:
  picture_box(const QString& picture, QWidget* owner);

  // The picture's natural size; empty when it could not be read.
  QSize picture_size() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString path_;
  mutable std::optional<QSize> size_;
  std::optional<QIcon> picture_;
};

}  // namespace quarvelline::ui
