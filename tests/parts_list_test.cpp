// SPDX-License-Identifier: MIT
// The parts list: each value in the unit a Russian list writes it in, the
// pots as sold, the rows with their series or origin, and the CSV's shape
// for a spreadsheet of either decimal separator.
#include "parts_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "named_rows.h"

namespace {

using namespace quarvelline;
using response::in_unit;
using response::parts_list_request;

// One row for in_unit: value is in farads or ohms, and kind picks the family of units, so the same
// 1 reads as "1" and "Ф" for a capacitor.
struct unit_row {
  const char* name;
  double value;
  network::part_kind kind;
  const char* number;
  const char* unit;
};

constexpr network::part_kind C = network::part_kind::capacitor, R = network::part_kind::resistor;

// 9.999999999e-10 F is 999.9999999 pF, which would round to 1000 pF, so the row asks for the next
// unit up, 1 nF. 31234.5 Ω must keep its digits as 31,2345.
const unit_row unit_rows[] = {
    {"Picofarads", 820e-12, C, "820", "пФ"},
    {"Nanofarads", 8.2e-9, C, "8,2", "нФ"},
    {"Microfarads", 2.2e-6, C, "2,2", "мкФ"},
    {"BelowAMicrofarad", 2.2e-7, C, "220", "нФ"},
    {"AHairBelowANanofarad", 9.999999999e-10, C, "1", "нФ"},
    {"SmallestCapacitor", 1e-13, C, "0,1", "пФ"},
    {"OneFarad", 1, C, "1", "Ф"},
    {"Ohms", 470, R, "470", "Ом"},
    {"Kilohms", 1e4, R, "10", "кОм"},
    {"TypedKilohms", 31234.5, R, "31,2345", "кОм"},
    {"Megohm", 1e6, R, "1", "МОм"},
    {"Gigohm", 1e9, R, "1", "ГОм"},
    {"SmallestResistor", 0.1, R, "0,1", "Ом"},
};

class InUnit : public testing::TestWithParam<unit_row> {};

// The two smallest rows are the exceptions to the name: 0,1 пФ and 0,1 Ом stay below one, as these
// families start at that unit.
TEST_P(InUnit, WritesTheNumberBetweenOneAndAThousandOfItsUnit) {
  const unit_row& row = GetParam();
  const response::value_in_unit v = in_unit(row.value, row.kind, U',');
  EXPECT_EQ(v.number, row.number);
  EXPECT_EQ(v.unit, row.unit);
}

INSTANTIATE_TEST_SUITE_P(Table, InUnit, testing::ValuesIn(unit_rows), row_name);

// Only the audio and reverse tapers print M, the mid share as a percentage: 0.125 gives 12,5 %.
// The linear and smooth rows carry a mid too, and it must not show.
TEST(TaperMarking, GroupAsianMarkingAndShareAsSold) {
  const struct {
    network::taper taper;
    const char* marking;
  } rows[] = {
      {{network::taper_kind::audio, 0.1}, "группа В (A), M = 10 %"},
      {{network::taper_kind::reverse, 0.125}, "группа Б (C), M = 12,5 %"},
      {{network::taper_kind::linear, 0.5}, "группа А (B)"},
      {{network::taper_kind::smooth_audio, 0.1}, "группа В"},
      {{network::taper_kind::smooth_reverse, 0.1}, "группа Б"},
  };
  for (const auto& row : rows) EXPECT_EQ(response::taper_marking(row.taper, U','), row.marking);
}

// Only tapers[1], the one of R3, is set; R1 keeps the default, which reads as audio with 10 %. The
// typed "4.7" comes back with the separator asked for.
TEST(ConditionsLines, NameRTheSourceTheLoadAndTheTapers) {
  network::controls c;
  c.source_ohms = 38000;
  c.load_ohms = 1e6;
  c.load_farads = 1.5e-10;
  c.tapers[1] = {network::taper_kind::linear, 0.5};
  EXPECT_EQ(response::conditions_lines("4.7", c, U','),
            (std::vector<std::string>{"Сопротивление R1 и R3: 4,7 кОм", "Источник: 38 кОм",
                                      "Нагрузка: 1 МОм ∥ 150 пФ",
                                      "Регуляторы: R1 — обратнологарифмический, группа В (A), M = 10 %; "
                                      "R3 — линейный, группа А (B)"}));
  // Default controls have a source of zero ohms and no load, and both lines still appear, in
  // words.
  const std::vector<std::string> ideal = response::conditions_lines("120", {}, U'.');
  EXPECT_EQ(ideal[1], "Источник: идеальный (0 Ом)");
  EXPECT_EQ(ideal[2], "Нагрузка: нет");
}

// R = 120 with E24 resistors and E12 capacitors, C1 typed, R5 designed.
parts_list_request request() {
  parts_list_request r;
  r.r_kohm = "120";
  r.used.pot_ohms = 120e3;
  // The order is C1 to C4, R2, R4, R5; origins uses the same index, so 0 is C1 and 6 is R5. The
  // pots R1 and R3 take pot_ohms instead.
  r.used.fixed = {1e-9, 12e-9, 18e-9, 180e-9, 12e3, 1.2e3, 31234.5};
  r.origins[0] = project::part_origin::typed;
  r.origins[6] = project::part_origin::designed;
  r.controls.tapers[1] = {network::taper_kind::smooth_reverse, 0.1};
  return r;
}

// Rows come in another order than used.fixed: the pot R3 stands between R2 and R4. Parts with no
// origin set show their series, E12 or E24.
TEST(PartsRows, EveryPartWithItsValueSeriesKindAndQuantity) {
  const std::vector<response::parts_row> rows = response::parts_rows(request());
  const struct {
    const char* designator;
    const char* kind;
    const char* value_text;
    const char* series;
  } expected[] = {
      {"R1", "переменный резистор", "120 кОм, группа В (A), M = 10 %", "группа В (A), M = 10 %"},
      {"C1", "конденсатор", "1 нФ", "свой"},
      {"C2", "конденсатор", "12 нФ", "E12"},
      {"C3", "конденсатор", "18 нФ", "E12"},
      {"C4", "конденсатор", "180 нФ", "E12"},
      {"R2", "резистор", "12 кОм", "E24"},
      {"R3", "переменный резистор", "120 кОм, группа Б", "группа Б"},
      {"R4", "резистор", "1,2 кОм", "E24"},
      {"R5", "резистор", "31,2345 кОм", "подобран"},
  };
  // Fatal, because the loop indexes expected by the size of rows.
  ASSERT_EQ(rows.size(), std::size(expected));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(expected[i].designator);
    EXPECT_EQ(rows[i].designator, expected[i].designator);
    EXPECT_EQ(rows[i].kind, expected[i].kind);
    EXPECT_EQ(rows[i].value_text, expected[i].value_text);
    EXPECT_EQ(rows[i].series, expected[i].series);
    EXPECT_EQ(rows[i].quantity, 1);
  }
}

// The byte order mark tells a spreadsheet that the text is UTF-8. The request leaves the separator
// at its default, a comma, so cells are parted by semicolons.
TEST(PartsListCsv, ByteOrderMarkCrLfAndTheLocalesDelimiter) {
  const std::string russian = response::parts_list_csv(request());
  EXPECT_TRUE(russian.starts_with("\xEF\xBB\xBF\"Сопротивление R1 и R3: 120 кОм\"\r\n"));
  EXPECT_NE(russian.find("\r\n\r\n\"Позиция\";\"Наименование\";\"Номинал\";\"Единица\""), std::string::npos);
  // The number stands without quotes, in a cell of its own, so that a spreadsheet can calculate
  // with it.
  EXPECT_NE(russian.find("\r\n\"R4\";\"резистор\";1,2;\"кОм\";\"1,2 кОм\";\"E24\";1\r\n"), std::string::npos)
      << russian;
  // A decimal point frees the comma to part the cells, and the quoted value text changes with it.
  parts_list_request english = request();
  english.separator = U'.';
  EXPECT_NE(
      response::parts_list_csv(english).find("\r\n\"R4\",\"резистор\",1.2,\"кОм\",\"1.2 кОм\",\"E24\",1\r\n"),
      std::string::npos);
}

// Padding counts characters, not UTF-8 bytes: the longest kind, "переменный резистор", has 19, so
// with two spaces the column is 21 wide, and "конденсатор" (11) gets ten spaces.
TEST(PartsListText, ColumnsLineUpUnderTheConditions) {
  const std::string text = response::parts_list_text(request());
  EXPECT_TRUE(text.starts_with("Сопротивление R1 и R3: 120 кОм\n"));
  EXPECT_NE(text.find("\n\nПозиция  Наименование         Номинал"), std::string::npos) << text;
  EXPECT_NE(text.find("\nC2       конденсатор          12 нФ"), std::string::npos) << text;
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

}  // namespace
