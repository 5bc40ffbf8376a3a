// SPDX-License-Identifier: MIT
#include "fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace quarvelline::ui {

namespace {

// The preferred families in order, the first installed one moved to the front.
// Qt asks fontconfig to sort every font on the system for a missing first
// family, which costs more than building the whole window; the order of the
// rest stays as it is.
QStringList installed_first(QStringList families) {
  // Not hasFamily(): it asks fontconfig to resolve every missing name.
  const QStringList installed = QFontDatabase::families();
  for (qsizetype i = 0; i < families.size(); ++i)
    if (installed.contains(families.at(i))) {
      families.move(i, 0);
      break;
    }
  return families;
}

}  // namespace

QFont window_font() {
  static const QStringList families =
      installed_first({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                       QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
  QFont font;
  font.setFamilies(families);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

QFont serif_font(int pixels) {
  static const QStringList families =
      installed_first({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")});
  QFont font;
  font.setFamilies(families);
  font.setStyleHint(QFont::Serif);
  font.setPixelSize(pixels);
  return font;
}

}  // namespace quarvelline::ui
