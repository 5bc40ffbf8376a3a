// SPDX-License-Identifier: MIT
// The window's readouts and its warning about the stages around the
// network, by their texts.
#include "stage_advice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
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

// E6 runs from 100 Ohm to 15 MOhm: a range reaching 15 MOhm is "не менее",
// one from 100 Ohm "не более".
INSTANTIATE_TEST_SUITE_P(
    Stages, StageWarning,
    testing::Values(
        warning_case{
            "source_between",
            {.source_ohms = 20000},
            {{680, 1000, 1500}, 1500, {}},
            ",",
            "Выходное сопротивление источника 20 кОм искажает АЧХ на 3,50 дБ; не больше 1 дБ — при R от "
            "680 кОм до 1,5 МОм (ряд E6), лучший — 1,5 МОм."},
        warning_case{
            "source_at_least",
            {.source_ohms = 38e3},
            {{680, 1000, 1500, 2200, 3300, 4700, 6800, 10000, 15000}, 4700, {}},
            ",",
            "Выходное сопротивление источника 38 кОм искажает АЧХ на 3,50 дБ; не больше 1 дБ — при R не "
            "менее 680 кОм (ряд E6), лучший — 4,7 МОм."},
        warning_case{
            "load_at_most",
            {.load_ohms = 100e3},
            {{0.1, 0.15, 0.22, 47, 68, 100}, 22, {}},
            ",",
            "Нагрузка искажает АЧХ на 3,50 дБ; не больше 1 дБ — при R не более 100 кОм (ряд E6), лучший "
            "— 22 кОм."},
        warning_case{"load_one_pot",
                     {.load_ohms = 10e3},
                     {{0.1}, 0.1, {}},
                     ".",
                     "Нагрузка искажает АЧХ на 3.50 дБ; не больше 1 дБ — при R = 100 Ом (ряд E6)."},
        warning_case{"buffer_before",
                     both,
                     {{}, {}, qn::buffer_place::before},
                     ",",
                     "Источник и нагрузка искажают АЧХ на 3,50 дБ, и ни один регулятор ряда E6 не удерживает "
                     "искажение в пределах 1 дБ: поставьте буфер (катодный или эмиттерный повторитель) между "
                     "источником и регулятором тембра."},
        warning_case{"buffer_after",
                     both,
                     {{}, {}, qn::buffer_place::after},
                     ",",
                     "Источник и нагрузка искажают АЧХ на 3,50 дБ, и ни один регулятор ряда E6 не удерживает "
                     "искажение в пределах 1 дБ: поставьте буфер (катодный или эмиттерный повторитель) между "
                     "регулятором тембра и нагрузкой."},
        warning_case{
            "buffers_on_both_sides",
            both,
            {{}, {}, qn::buffer_place::both},
            ",",
            "Источник и нагрузка искажают АЧХ на 3,50 дБ, и ни один регулятор ряда E6 не удерживает "
            "искажение в пределах 1 дБ: поставьте буфер (катодный или эмиттерный повторитель) с обеих "
            "сторон регулятора тембра."}),
    row_name);

// The bounds follow the series passed in: E3 ends at 10 MOhm, E6 at 15.
TEST(StageWarning, BoundsFromTheSeriesPassedIn) {
  qn::summary_figures s{};
  s.shape_error_db = 2;
  const qn::pot_advice advice{{4700, 10000}, 10000, {}};
  EXPECT_EQ(stage_warning(s, both, advice, qn::pot_series::e3, ","),
            "Источник и нагрузка искажают АЧХ на 2,00 дБ; не больше 1 дБ — при R не менее 4,7 МОм (ряд E3), "
            "лучший — 10 МОм.");
  EXPECT_EQ(
      stage_warning(s, both, advice, qn::pot_series::e6, ","),
      "Источник и нагрузка искажают АЧХ на 2,00 дБ; не больше 1 дБ — при R от 4,7 МОм до 10 МОм (ряд E6), "
      "лучший — 10 МОм.");
}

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

// Each figure by the library's table's order, the level loss and the shape
// error on rows of their own, and one word for the cut.
TEST(Readouts, InTheLibrarysOrderWithOneTermForTheCut) {
  const auto rows = readouts(qn::summary_figures{}, {}, qn::pot_series::e6, ",");
  const std::vector<std::pair<qn::figure, std::string>> expected = {
      {qn::figure::bass_cut, "Ослабление низких частот"},
      {qn::figure::treble_cut, "Ослабление высоких частот"},
      {qn::figure::bass_cut_turnover, "Частота перегиба ослабления НЧ"},
      {qn::figure::treble_cut_turnover, "Частота перегиба ослабления ВЧ"},
      {qn::figure::level_loss, "Потеря уровня из-за источника и нагрузки"},
      {qn::figure::shape_error, "Искажение АЧХ источником и нагрузкой"},
  };
  for (const auto& [f, name] : expected) {
    const auto at = std::size_t(std::find_if(qn::figure_rows.begin(), qn::figure_rows.end(),
                                             [f](const qn::figure_row& r) { return r.figure == f; }) -
                                qn::figure_rows.begin());
    EXPECT_EQ(rows.at(at).name, name);
  }
  for (const auto& row : rows) EXPECT_EQ(row.name.find("Спад"), std::string::npos) << row.name;
}

// A figure that is no number cannot be computed; "нет" is only a turnover
// never reached on a curve that is a number.
TEST(Readouts, NoNumberIsNotComputedNotNever) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  qn::summary_figures s{};
  s.shape.gain_1khz_db = nan;
  s.shape.bass_boost_db = nan;   // its turnover, nothing, cannot be computed either
  s.shape.treble_boost_db = 12;  // its turnover, nothing, never happens
  s.zin_min_ohms = nan;
  const auto rows = readouts(s, {}, qn::pot_series::e6, ",");
  EXPECT_EQ(rows[std::size_t(qn::figure::gain_1khz)].value, "не вычисляется");
  EXPECT_EQ(rows[std::size_t(qn::figure::bass_turnover)].value, "не вычисляется");
  EXPECT_EQ(rows[std::size_t(qn::figure::treble_turnover)].value, "нет");
  EXPECT_EQ(rows[std::size_t(qn::figure::zin_min)].value, "не вычисляется");
  for (const auto& row : rows) EXPECT_EQ(row.value.find('?'), std::string::npos) << row.name;
}

}  // namespace
