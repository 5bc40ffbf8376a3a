// SPDX-License-Identifier: MIT
// The pictures drawn from build-time rasters: a deferred glyph must look
// exactly like the icon it stands in for, at every density; window icons come
// at every size; the schematic box shows its raster at its natural size.
// The suite runs twice, at scale 1 and 2 (QT_SCALE_FACTOR), since the @2x
// files only come into play on a dense screen.
#include "icons.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <memory>

#include "named_rows.h"
#include "picture_box.h"

namespace {

using quarvelline::ui::deferred_icon;
using quarvelline::ui::picture_box;
using quarvelline::ui::style_with_deferred_pictures;
using quarvelline::ui::window_icon;

struct glyph_case {
  const char* name;
  qreal density;
  QIcon::Mode mode;
};

void PrintTo(const glyph_case& c, std::ostream* out) { *out << c.name; }

class DeferredGlyph : public testing::TestWithParam<glyph_case> {};

// Goes through QIcon::paint instead of pixmap(), onto a canvas of twice the asked size: 16 by 16
// becomes 32 by 32 pixels. The fill comes first because a new QImage holds uninitialised memory,
// which would make two equal drawings compare unequal.
QImage painted(const QIcon& icon, QSize size, QIcon::Mode mode) {
  QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  icon.paint(&painter, QRect(QPoint(), size * 2), Qt::AlignCenter, mode);
  return image;
}

TEST_P(DeferredGlyph, LooksExactlyLikeTheIconItStandsFor) {
  const QString path = QStringLiteral(":/raster/glyphs/Exit.png");
  const QIcon plain(path);
  const QIcon deferred = deferred_icon(path);
  const glyph_case c = GetParam();
  const QSize size(16, 16);

  // The density is passed explicitly, so the rows do not hang on the scale the suite runs at: 16
  // by 16 at 1.5 asks for up to 24 by 24 device pixels.
  const QPixmap expected = plain.pixmap(size, c.density, c.mode);
  const QPixmap actual = deferred.pixmap(size, c.density, c.mode);
  EXPECT_EQ(actual.size(), expected.size());
  EXPECT_EQ(actual.devicePixelRatio(), expected.devicePixelRatio());
  EXPECT_EQ(actual.toImage(), expected.toImage());
  EXPECT_EQ(deferred.actualSize(size, c.mode), plain.actualSize(size, c.mode));
  EXPECT_EQ(deferred.availableSizes(c.mode), plain.availableSizes(c.mode));
  EXPECT_EQ(painted(deferred, size, c.mode), painted(plain, size, c.mode));
}

INSTANTIATE_TEST_SUITE_P(Densities, DeferredGlyph,
                         testing::Values(glyph_case{"normal_at_1x", 1.0, QIcon::Normal},
                                         glyph_case{"normal_at_1_5x", 1.5, QIcon::Normal},
                                         glyph_case{"normal_at_2x", 2.0, QIcon::Normal},
                                         glyph_case{"disabled_at_1x", 1.0, QIcon::Disabled},
                                         glyph_case{"disabled_at_2x", 2.0, QIcon::Disabled}),
                         row_name);

TEST(DeferredGlyph, MissingPictureGivesANullIcon) {
  EXPECT_TRUE(deferred_icon(QStringLiteral(":/raster/glyphs/No_such_item.png")).isNull());
  // Guards the line above, which a deferred_icon giving null for everything would pass too.
  EXPECT_FALSE(deferred_icon(QStringLiteral(":/raster/glyphs/Exit.png")).isNull());
}

TEST(DeferredGlyph, EveryGlyphHasItsDenseTwin) {
  const QDir glyphs(QStringLiteral(":/raster/glyphs"));
  const QStringList plain = glyphs.entryList({QStringLiteral("*.png")}, QDir::Files);
  // An empty listing would skip the loop and pass without looking at a single glyph.
  ASSERT_FALSE(plain.isEmpty());
  for (const QString& file : plain) {
    if (file.endsWith(QStringLiteral("@2x.png"))) continue;
    const QImage one(glyphs.filePath(file));
    const QImage two(glyphs.filePath(file.chopped(4) + QStringLiteral("@2x.png")));
    EXPECT_EQ(one.size(), QSize(16, 16)) << file.toStdString();
    EXPECT_EQ(two.size(), QSize(32, 32)) << file.toStdString();
  }
}

// The menu bar's arrows read late look as the desktop style draws them.
TEST(DeferredStyle, DrawsTheArrowsOfTheDesktopStyle) {
  const std::unique_ptr<QStyle> style(style_with_deferred_pictures());
  // The cast is unchecked and relies on the returned style being a QProxyStyle. The base style is
  // reached through the proxy, so it must not be used once `style` is gone.
  const QStyle* desktop = static_cast<QProxyStyle*>(style.get())->baseStyle();
  for (const QStyle::StandardPixmap arrow :
       {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
    const QIcon expected = desktop->standardIcon(arrow);
    // Two null icons would both paint nothing and compare equal, so the desktop's arrow must exist
    // first.
    ASSERT_FALSE(expected.isNull()) << arrow;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
      EXPECT_EQ(painted(style->standardIcon(arrow), {8, 8}, mode), painted(expected, {8, 8}, mode)) << arrow;
  }
}

class WindowIcon : public testing::TestWithParam<const char*> {};

TEST_P(WindowIcon, ComesAtEverySizeFromItsRasters) {
  const QString name = QString::fromLatin1(GetParam());
  const QIcon icon = window_icon(name);
  ASSERT_FALSE(icon.isNull());
  // Ascending order matters: availableSizes() is compared as a list, not as a set.
  const QList<QSize> sides{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
  EXPECT_EQ(icon.availableSizes(), sides);
  for (const QSize& side : sides) {
    const QImage expected = QImage(QStringLiteral(":/raster/%1-%2.png").arg(name).arg(side.width()))
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Both sides are brought to one format, since images of different formats compare unequal
    // whatever they show. Density 1.0 keeps the pixmap at the raster's own pixel count when the
    // suite runs at scale 2.
    const QImage actual =
        icon.pixmap(side, 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(actual, expected) << side.width();
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowIcon, testing::Values("application", "main_window", "about_window"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

TEST(WindowIcon, UnknownArtGivesANullIcon) {
  EXPECT_TRUE(window_icon(QStringLiteral("no_such_art")).isNull());
}

// At scale 2 a 228 by 188 widget gives 456 by 376 pixels. Setting the ratio to 1 leaves those
// pixels as they are and makes one image unit one pixel.
QImage grabbed(QWidget& widget) {
  QImage image = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(1.0);
  return image;
}

TEST(PictureBox, ShowsTheSchematicCentredAtItsNaturalSize) {
  const QString schematic = QStringLiteral(":/raster/schematic.png");
  picture_box box(schematic, nullptr);
  ASSERT_EQ(box.picture_size(), QSize(208, 178));
  const QSize box_size(228, 188);
  box.resize(box_size);
  picture_box empty(QStringLiteral(":/raster/no_such_picture.png"), nullptr);
  empty.resize(box_size);

  // The background, with the raster that suits this density drawn centred.
  QImage expected = grabbed(empty);
  // With the box's ratio on the image, the painter below works in the widget's own coordinates and
  // QIcon picks the raster for that density.
  expected.setDevicePixelRatio(box.devicePixelRatioF());
  {
    // The inner scope ends the painter before the image's ratio is changed again and its pixels
    // are compared.
    QPainter painter(&expected);
    QRect area(QPoint(), box.picture_size());
    // The centre of 228 by 188 is (113, 93) in QRect's whole numbers, which puts the 208 by 178
    // area at (10, 5).
    area.moveCenter(QRect(QPoint(), box_size).center());
    QIcon(schematic).paint(&painter, area);
  }
  expected.setDevicePixelRatio(1.0);
  const QImage actual = grabbed(box);
  EXPECT_EQ(actual, expected);
  // Without this, a box that draws nothing would pass if the painting above had drawn nothing
  // either.
  EXPECT_NE(actual, grabbed(empty));
}

TEST(PictureBox, MissingPictureDrawsNothing) {
  picture_box box(QStringLiteral(":/raster/no_such_picture.png"), nullptr);
  EXPECT_TRUE(box.picture_size().isEmpty());
}

}  // namespace
