// SPDX-License-Identifier: MIT
#include "fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStringList>
#include <algorithm>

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

bool draws_russian_and_latin(const QString& family) {
  const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
  return systems.contains(QFontDatabase::Latin) && systems.contains(QFontDatabase::Cyrillic);
}

QFont sans_font() {
  static const QStringList families =
      installed_first({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                       QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
  QFont font;
  font.setFamilies(families);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

}  // namespace

QFont window_font() {
  // Without fallback fonts Qt skips asking fontconfig for a sorted list of
  // them per script, which costs more than building the window.
  static const bool self_sufficient = draws_russian_and_latin(sans_font().families().constFirst());
  QFont font = sans_font();
  if (self_sufficient) font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

QFont input_font() { return sans_font(); }

void widen_font_when_needed(QLineEdit* field) {
  QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString& text) {
    if (!(field->font().styleStrategy() & QFont::NoFontMerging)) return;
    const QFontMetrics metrics(field->font());
    const QList<uint> characters = text.toUcs4();
    if (!std::all_of(characters.begin(), characters.end(), [&](uint c) { return metrics.inFontUcs4(c); }))
      field->setFont(input_font());
  });
}

QFont system_font(const char* widget_class) {
  QFont font = QApplication::font(widget_class);
  font.setFamilies({QFontInfo(font).family()});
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
