// SPDX-License-Identifier: MIT
// The window's readouts and its warning about the stages around the
// network, by their texts.
#include "stage_advice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "named_rows.h"

namespace {

namespace qn = quarvelline::network;
using quarvelline::response::readouts;
using quarvelline::response::stage_warning;

struct warning_case {
  const char* name;
  qn::controls controls;
  qn::pot_advice advice;
  quarvelline::text::decimal_separator separator;
  const char* warning;
};

void PrintTo(const warning_case& c, std::ostream* out) { *out << c.name; }

class StageWarning : public testing::TestWithParam<warning_case> {};

// What bends the curves, by how much, and the pots that would not or where
// a buffer helps, with the window's separator like every number.
TEST_P(StageWarning, NamesTheStagesAndTheRemedy) {
  const warning_case& c = GetParam();
  qn::summary_figures s{};
  s.shape_error_db = 3.5;
  EXPECT_EQ(stage_warning(s, c.controls, c.advice, qn::pot_series::e6, c.separator), c.warning);
  s.shape_error_db = 1;
  EXPECT_EQ(stage_warning(s, c.controls, c.advice, qn::pot_series::e6, c.separator), "");
}

const qn::controls both{.source_ohms = 38e3, .load_ohms = 1e6};

INSTANTIATE_TEST_SUITE_P(
    Stages, StageWarning,
    testing::Values(
        warning_case{"source_range",
                     {.source_ohms = 20000},
                     {{680, 1000, 1500}, 1500, {}},
                     ",",
                     "Сопротивление источника 20 кОм изменяет форму кривых на 3,50 дБ. Не больше 1 дБ — с "
                     "регулятором ряда E6 от 680 кОм до 1,5 МОм, лучший — 1,5 МОм."},
        warning_case{
            "load_one_pot",
            {.load_ohms = 10e3},
            {{0.1}, 0.1, {}},
            ".",
            "Нагрузка изменяет форму кривых на 3.50 дБ. Не больше 1 дБ — с регулятором ряда E6 100 Ом."},
        warning_case{"buffer_before",
                     both,
                     {{}, {}, qn::buffer_place::before},
                     ",",
                     "Источник и нагрузка изменяют форму кривых на 3,50 дБ, и ни один регулятор ряда E6 не "
                     "удерживает это в пределах 1 дБ. Поставьте буфер (катодный или эмиттерный повторитель) "
                     "между источником и регулятором тембра."},
        warning_case{"buffer_after",
                     both,
                     {{}, {}, qn::buffer_place::after},
                     ",",
                     "Источник и нагрузка изменяют форму кривых на 3,50 дБ, и ни один регулятор ряда E6 не "
                     "удерживает это в пределах 1 дБ. Поставьте буфер (катодный или эмиттерный повторитель) "
                     "между регулятором тембра и нагрузкой."},
        warning_case{"buffers_on_both_sides",
                     both,
                     {{}, {}, qn::buffer_place::both},
                     ",",
                     "Источник и нагрузка изменяют форму кривых на 3,50 дБ, и ни один регулятор ряда E6 не "
                     "удерживает это в пределах 1 дБ. Поставьте буфер (катодный или эмиттерный повторитель) "
                     "с обеих сторон регулятора тембра."}),
    row_name);

TEST(Readouts, ShowEveryFigureThenThePotsThatSuit) {
  qn::summary_figures s{};
  s.shape.bass_range_db = 19.59;
  s.shape.bass_turnover_hz = 532.1;
  s.zout_max_ohms = 25775.6;
  const auto rows = readouts(s, {{47, 68, 100}, 68, {}}, qn::pot_series::e6, ",");
  ASSERT_EQ(rows.size(), qn::figure_count + 2);
  EXPECT_EQ(rows[5].value, "±19,59 дБ");
  EXPECT_EQ(rows[7].value, "532,1 Гц");
  EXPECT_EQ(rows[8].value, "нет");  // the cut's turnover, never
  EXPECT_EQ(rows[16].value, "25,8 кОм");
  EXPECT_EQ(rows[qn::figure_count].value, "от 47 кОм до 100 кОм");
  EXPECT_EQ(rows[qn::figure_count + 1].value, "68 кОм");
  const auto none = readouts(s, {{}, {}, qn::buffer_place::before}, qn::pot_series::e3, ",");
  EXPECT_EQ(none[qn::figure_count].name, "Подходящие регуляторы ряда E3");
  EXPECT_EQ(none[qn::figure_count].value, "нет");
}

}  // namespace
