// SPDX-License-Identifier: MIT
#include "icons.h"

#include <QDir>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QSvgRenderer>
#include <functional>
#include <optional>

namespace quarvelline::ui {

namespace {

// Stands in for an icon and makes it on the first question that needs the
// pictures; "is it null?" does not.
class deferred_icon_engine final : public QIconEngine {
 public:
  explicit deferred_icon_engine(std::function<QIcon()> make) : make_(std::move(make)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  // Sizes reach an engine in device pixels; QIcon's own calls take logical
  // pixels and a density.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().pixmap(size, 1.0, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return icon().pixmap((QSizeF(size) / scale).toSize(), scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return icon().availableSizes(mode, state);
  }
  QIconEngine* clone() const override { return new deferred_icon_engine(make_); }
  QString key() const override { return QStringLiteral("quarvelline-deferred"); }
  bool isNull() override { return false; }

 private:
  const QIcon& icon() {
    if (!icon_) icon_ = make_();
    return *icon_;
  }

  std::function<QIcon()> make_;
  std::optional<QIcon> icon_;
};

}  // namespace

QPixmap render_svg(const QString& path, QSize size, qreal device_pixel_ratio) {
  QPixmap pixmap(size * device_pixel_ratio);
  pixmap.setDevicePixelRatio(device_pixel_ratio);
  pixmap.fill(Qt::transparent);
  QSvgRenderer renderer(path);
  if (renderer.isValid()) {
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  }
  return pixmap;
}

QIcon window_icon(const QString& name) {
  const QDir raster(QStringLiteral(":/raster"));
  const QString prefix = name + QLatin1Char('-');
  const QStringList files = raster.entryList({prefix + QStringLiteral("*.png")}, QDir::Files);
  if (files.isEmpty()) return QIcon();
  // Qt decodes a file as it is added: wait until a window asks for the icon,
  // which the application's own (for dialogs) may never be.
  return QIcon(new deferred_icon_engine([raster, prefix, files] {
    QIcon icon;
    for (const QString& file : files) {
      const int side = QStringView(file).sliced(prefix.size()).chopped(4).toInt();
      icon.addFile(raster.filePath(file), QSize(side, side));
    }
    return icon;
  }));
}

namespace {

class deferred_pictures_style final : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
    if (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton)
      return QProxyStyle::standardIcon(which, option, widget);
    // Neither picture depends on the widget: every menu bar builds one at its making.
    return QIcon(new deferred_icon_engine([base = QPointer<QStyle>(baseStyle()), which] {
      return base ? base->standardIcon(which) : QIcon();
    }));
  }
};

}  // namespace

QStyle* style_with_deferred_pictures() { return new deferred_pictures_style; }

QIcon deferred_icon(const QString& path) {
  return QFile::exists(path) ? QIcon(new deferred_icon_engine([path] { return QIcon(path); })) : QIcon();
}

}  // namespace quarvelline::ui
