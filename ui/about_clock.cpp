// SPDX-License-Identifier: MIT
#include "about_clock.h"

#include <QList>

namespace quarvelline::ui {
namespace {

// A run of a format string: a field such as "HH" or "t", a quoted literal
// ("'h'", kept with its quotes) or plain punctuation and spaces.
struct piece {
  enum kind_t { field, quoted, plain } kind;
  QString text;
};

bool is_field_letter(QChar c) { return c.isLetter() && c.unicode() < 0x80; }

qsizetype quoted_end(const QString& format, qsizetype start) {
  qsizetype i = start + 1;
  while (i < format.size()) {
    if (format[i] == u'\'') {
      if (i + 1 < format.size() && format[i + 1] == u'\'') {
        i += 2;  // a doubled quote inside quotes is a literal quote
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return i;
}

QList<piece> split_format(const QString& format) {
  QList<piece> pieces;
  qsizetype i = 0;
  while (i < format.size()) {
    const QChar c = format[i];
    qsizetype end = i + 1;
    piece::kind_t kind = piece::plain;
    if (c == u'\'') {
      end = quoted_end(format, i);
      kind = piece::quoted;
    } else if (is_field_letter(c)) {
      while (end < format.size() && format[end] == c) ++end;
      kind = piece::field;
    } else {
      while (end < format.size() && format[end] != u'\'' && !is_field_letter(format[end])) ++end;
    }
    pieces.append({kind, format.mid(i, end - i)});
    i = end;
  }
  return pieces;
}

// What joins the zone name to the time: spaces, a comma, its brackets.
bool is_zone_wrapping(QChar c) { return c.isSpace() || QStringLiteral(",([)]").contains(c); }

void trim_zone_wrapping(QList<piece>& pieces, qsizetype at) {
  if (at > 0 && pieces[at - 1].kind == piece::plain) {
    QString& before = pieces[at - 1].text;
    while (!before.isEmpty() && is_zone_wrapping(before.back())) before.chop(1);
  }
  if (at + 1 < pieces.size() && pieces[at + 1].kind == piece::plain) {
    QString& after = pieces[at + 1].text;
    while (!after.isEmpty() && is_zone_wrapping(after.front())) after.remove(0, 1);
  }
}

bool is_zone(const piece& p) { return p.kind == piece::field && p.text.front() == u't'; }

bool has_text(const QList<piece>& pieces, qsizetype from, qsizetype to) {
  for (qsizetype i = from; i < to; ++i) {
    if (!pieces[i].text.isEmpty() && !is_zone(pieces[i])) return true;
  }
  return false;
}

// Drops the zone with what wraps it; a zone between two parts of the time
// leaves one space so that they do not run together.
void remove_zone(QList<piece>& pieces) {
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    if (!is_zone(pieces[i])) continue;
    trim_zone_wrapping(pieces, i);
    const bool inside = has_text(pieces, 0, i) && has_text(pieces, i + 1, pieces.size());
    pieces[i] = {piece::plain, inside ? QStringLiteral(" ") : QString()};
  }
}

// Minutes and seconds always take two digits, whatever the locale's pattern;
// a day period ("B", which Qt does not know) becomes the AM/PM marker.
void adjust_fields(QList<piece>& pieces) {
  for (piece& p : pieces) {
    if (p.kind != piece::field) continue;
    if (p.text == u"m" || p.text == u"s") p.text += p.text;
    if (p.text.front() == u'B') p.text = QStringLiteral("AP");
  }
}

}  // namespace

QString long_time_format(const QLocale& locale) {
  QList<piece> pieces = split_format(locale.timeFormat(QLocale::LongFormat));
  remove_zone(pieces);
  adjust_fields(pieces);
  QString format;
  for (const piece& p : pieces) format += p.text;
  return format.trimmed();
}

}  // namespace quarvelline::ui
