// SPDX-License-Identifier: MIT
// Readable failures for Qt strings: texts as text rather than as lists of
// characters.
#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

inline void PrintTo(const QStringList& texts, std::ostream* out) {
  *out << '{';
  for (const QString& text : texts) {
    PrintTo(text, out);
    *out << ' ';
  }
  *out << '}';
}
