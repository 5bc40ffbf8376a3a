// SPDX-License-Identifier: MIT
// The parts list of a design: every part as used, with its value and unit,
// series, kind and quantity, the pots with their taper as sold (ГОСТ group,
// Asian marking, the share at mid rotation), under heading lines that name
// the conditions. As CSV for a Russian spreadsheet and as plain text.
// Standard library only.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "design_file.h"
#include "network.h"
#include "number_text.h"

namespace quarvelline::response {

// The lines that say under which conditions a figure or list holds: R,
// the source, the load and the pots' tapers.
//   r "120", {.source_ohms = 38000, .load_ohms = 1e6, .load_farads = 1.5e-10}, ','
//   -> {"Сопротивление R1 и R3: 120 кОм",
//       "Источник: 38 кОм",
//       "Нагрузка: 1 МОм ∥ 150 пФ",
//       "Регуляторы: R1 — обратнологарифмический, группа В (A), M = 10 %; R3 — ..."}
//   an ideal source and no load -> "Источник: идеальный (0 Ом)", "Нагрузка: нет"
std::vector<std::string> conditions_lines(std::string_view r_kohm, const network::controls& c,
                                          text::decimal_separator separator);

// A value in the unit a Russian parts list writes it in, the number between
// 1 and 1000 of it, to six significant digits (unit_input's value_number):
//   8.2e-9 F -> {"8,2", "нФ"}     1e4 Ohm -> {"10", "кОм"}    1e6 Ohm -> {"1", "МОм"}
struct value_in_unit {
  std::string number;
  std::string_view unit;
};
value_in_unit in_unit(double value, network::part_kind kind, text::decimal_separator separator);

// How a pot is sold: "группа В (A), M = 10 %", "группа А (B)", "группа Б"
// (the smooth laws have no Asian marking and no M).
std::string taper_marking(const network::taper& t, text::decimal_separator separator);

struct parts_list_request {
  std::string r_kohm;                                              // R as typed, "." before the fraction
  network::part_values used;                                       // ohms, farads
  std::array<project::part_origin, result_field_count> origins{};  // fixed_parts' order
  network::e_series resistor_series = network::e_series::e24;
  network::e_series capacitor_series = network::e_series::e12;
  network::controls controls;  // tapers, source and load
  text::decimal_separator separator = U',';
};

// One row of the list: R1, C1, C2, C3, C4, R2, R3, R4, R5 in that order.
struct parts_row {
  std::string designator;  // "C1"
  std::string_view kind;  // "конденсатор", "резистор", "переменный резистор"
  value_in_unit value;     // {"8,2", "нФ"}
  std::string value_text;  // "8,2 нФ"; a pot: "100 кОм, группа В (A), M = 10 %"
  std::string series;      // "E12", "свой", "подобран"; a pot: its taper_marking
  int quantity = 1;
};

// R1 and R3 are separate rows: each pot has its own designator and may have
// its own taper.
//   R = 120, E24/E12, C1 typed 1e-9 -> {"R1", "переменный резистор", {"120", "кОм"},
//   "120 кОм, группа В (A), M = 10 %", ...}, {"C1", "конденсатор", {"1", "нФ"}, "1 нФ", "свой", 1}, ...
std::vector<parts_row> parts_rows(const parts_list_request& r);

// The list as CSV: a UTF-8 byte order mark, the conditions_lines one a row,
// an empty row, a header row and a row per part; fields parted by
// text::csv_delimiter, CR LF line ends. Numbers (value, quantity) are
// fields of their own with the separator, so a spreadsheet reads them as
// numbers; the unit is a column of its own.
//   "\xEF\xBB\xBF\"Сопротивление R1 и R3: 120 кОм\"\r\n...\r\n\r\n"
//   "\"Позиция\";\"Наименование\";\"Номинал\";\"Единица\";...\r\nR1;...;120;кОм;...\r\n"
std::string parts_list_csv(const parts_list_request& r);

// The list as plain text: the conditions, an empty line and the rows in
// columns aligned with spaces, LF line ends.
//   "Сопротивление R1 и R3: 120 кОм\n...\n\nПозиция  Наименование  ...\nC1  конденсатор  820 пФ  E12  1\n"
std::string parts_list_text(const parts_list_request& r);

}  // namespace quarvelline::response
