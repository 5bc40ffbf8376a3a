// SPDX-License-Identifier: MIT
#include "own_font.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <algorithm>

namespace quarvelline::response {

namespace {

// Every character of the window's texts beyond Russian and ASCII.
const QString own_signs = QStringLiteral("«°±µ»Ωμ–—…−∞∥⚠");

// Its family found without fallback fonts, which would be sorted for the asking.
QFont desktop_font() {
  QFont alone = QApplication::font();
  alone.setStyleStrategy(QFont::NoFontMerging);
  QFont font = QApplication::font();
  font.setFamilies({QFontInfo(alone).family()});
  return font;
}

bool draws_all(const QFont& font, const QString& text) {
  const QFontMetrics metrics(font);
  const QList<uint> characters = text.toUcs4();
  return std::all_of(characters.begin(), characters.end(), [&](uint c) { return metrics.inFontUcs4(c); });
}

}  // namespace

QFont own_texts_font() {
  QFont alone = desktop_font();
  alone.setStyleStrategy(QFont::NoFontMerging);
  const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(alone.families().front());
  const bool self_sufficient = systems.contains(QFontDatabase::Latin) &&
                               systems.contains(QFontDatabase::Cyrillic) && draws_all(alone, own_signs);
  return self_sufficient ? alone : desktop_font();
}

void take_any_text(QLineEdit* field) {
  QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString& text) {
    if (!(field->font().styleStrategy() & QFont::NoFontMerging) || draws_all(field->font(), text)) return;
    QFont merging = desktop_font();
    merging.setStyleStrategy(QFont::PreferDefault);  // set, so that the window's is not inherited
    field->setFont(merging);
  });
}

}  // namespace quarvelline::response
