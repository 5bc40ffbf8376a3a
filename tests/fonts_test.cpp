// SPDX-License-Identifier: MIT
// The input field draws whatever is typed or pasted into it: when the window
// font looks in no other font, the first character it lacks brings in the
// font that does.
#include "fonts.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLineEdit>

#include "named_rows.h"

namespace {

using quarvelline::ui::widen_font_when_needed;
using quarvelline::ui::window_font;

struct text_case {
  const char* name;
  const char* text;  // UTF-8
};

void PrintTo(const text_case& c, std::ostream* out) { *out << c.name; }

class InputField : public testing::TestWithParam<text_case> {};

bool every_character_drawn(const QLineEdit& field) {
  if (!(field.font().styleStrategy() & QFont::NoFontMerging)) return true;  // other fonts fill in
  const QFontMetrics metrics(field.font());
  const QList<uint> characters = field.text().toUcs4();
  return std::all_of(characters.begin(), characters.end(), [&](uint c) { return metrics.inFontUcs4(c); });
}

TEST_P(InputField, DrawsEveryCharacterOfItsText) {
  QLineEdit field;
  field.setFont(window_font());
  widen_font_when_needed(&field);
  field.setText(QString::fromUtf8(GetParam().text));
  EXPECT_TRUE(every_character_drawn(field));
  EXPECT_EQ(QFontInfo(field.font()).family(), QFontInfo(window_font()).family());
  EXPECT_EQ(field.font().pixelSize(), window_font().pixelSize());
}

INSTANTIATE_TEST_SUITE_P(Scripts, InputField,
                         testing::Values(text_case{"digits", "120,5e3"}, text_case{"russian", "сто двадцать"},
                                         text_case{"greek", "Ω"}, text_case{"chinese", "一二〇"},
                                         text_case{"emoji", "\xF0\x9F\x8E\xB8"},
                                         text_case{"arabic_digits", "\xD9\xA1\xD9\xA2"}),
                         row_name);

TEST(InputField, OwnTextsNeedNoOtherFont) {
  QLineEdit field;
  field.setFont(window_font());
  widen_font_when_needed(&field);
  field.setText(QStringLiteral("менее 0,0001 Ёё"));
  EXPECT_EQ(field.font().styleStrategy(), window_font().styleStrategy());
}

}  // namespace
