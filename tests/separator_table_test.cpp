// SPDX-License-Identifier: MIT
// The generated table of the categories no decimal separator may be, checked
// against Qt's own Unicode data over every code point: a table generated
// from another Unicode version, or cut short, shows up here.
#include <gtest/gtest.h>

#include <QChar>
#include <set>

#include "number_text.h"

namespace {

using quarvelline::text::is_refused_category;

const std::set<QChar::Category> refused_categories = {
    QChar::Number_DecimalDigit, QChar::Other_Format,    QChar::Mark_NonSpacing, QChar::Mark_SpacingCombining,
    QChar::Mark_Enclosing,      QChar::Separator_Space, QChar::Separator_Line,  QChar::Separator_Paragraph,
    QChar::Other_Control,       QChar::Other_Surrogate,
};

TEST(SeparatorTable, RefusesExactlyTheCategoriesQtNames) {
  int differing = 0;
  for (char32_t c = 0; c <= QChar::LastValidCodePoint; ++c) {
    const bool expected = refused_categories.contains(QChar::category(c));
    if (is_refused_category(c) != expected && ++differing <= 10)
      ADD_FAILURE() << "U+" << std::hex << std::uppercase << static_cast<unsigned long>(c) << ": Qt says "
                    << (expected ? "refused" : "allowed");
  }
  EXPECT_EQ(differing, 0) << "a newer Unicode? run scripts/refused-separators.py again";
}

}  // namespace
