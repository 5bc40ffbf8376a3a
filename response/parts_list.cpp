// SPDX-License-Identifier: MIT
#include "parts_list.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "unit_input.h"

namespace quarvelline::response {

namespace {

// Turns a parts_list_request into table rows and writes them out as CSV or as aligned plain text.
// Both writers take their heading from conditions_lines and their rows from parts_rows, so the two
// outputs agree in content and order. parts_rows builds each row with pot_row or fixed_row, which
// get number and unit from in_unit. Nothing is kept between calls. The text writer also recognises
// a pot's row by comparing its kind with this constant.
constexpr std::string_view pot_kind = "переменный резистор";

// Returns a view of a literal, so the view kept in parts_row::kind stays valid after the call.
std::string_view kind_name(network::part_kind kind) {
  return kind == network::part_kind::capacitor ? "конденсатор" : "резистор";
}

std::string with_unit(const value_in_unit& v) { return v.number + " " + std::string(v.unit); }

std::string ohms_text(double ohms, text::decimal_separator separator) {
  return with_unit(in_unit(ohms, network::part_kind::resistor, separator));
}

// "обратнологарифмический, группа В (A), M = 10 %".
std::string taper_words(const network::taper& t, text::decimal_separator separator) {
  return std::string(network::names_of(t.kind).russian) + ", " + taper_marking(t, separator);
}

std::string load_text(const network::controls& c, text::decimal_separator separator) {
  std::vector<std::string> parts;
  if (c.load_ohms) parts.push_back(ohms_text(*c.load_ohms, separator));
  // The capacitance is a plain number where 0 means no capacitor, while the resistance is an
  // optional that is simply absent.
  if (c.load_farads > 0)
    parts.push_back(with_unit(in_unit(c.load_farads, network::part_kind::capacitor, separator)));
  if (parts.empty()) return "нет";
  // At most two parts are pushed, so front and back are the whole list; the empty case has to be
  // dealt with before front() is called.
  return parts.size() == 1 ? parts.front() : parts.front() + " ∥ " + parts.back();
}

// R as typed, with the separator in place of ".".
std::string r_text(std::string_view r_kohm, text::decimal_separator separator) {
  std::string text(r_kohm);
  // The separator's UTF-8 form may be longer than one byte, hence replace rather than assigning a
  // character. "4.7" with a comma gives "4,7"; a text with no point passes unchanged.
  if (const std::size_t point = text.find('.'); point != std::string::npos)
    text.replace(point, 1, separator.utf8());
  return text;
}

// Typed and designed parts are named by their origin whatever the series; a standard part leaves
// the switch and gets the series name, as would an origin with no case here.
std::string_view series_word(project::part_origin origin, network::e_series series) {
  switch (origin) {
    case project::part_origin::typed: return "свой";
    case project::part_origin::designed: return "подобран";
    case project::part_origin::standard: break;
  }
  return network::series_name(series);
}

parts_row pot_row(const parts_list_request& r, network::pot_role role) {
  // The role's number indexes the tapers and network::pots alike, so both must keep the order of
  // the enum.
  const auto i = static_cast<std::size_t>(role);
  const network::taper& t = r.controls.tapers[i];
  // The fields are filled by position, so their order must follow parts_row. value_text starts
  // empty because it is joined from the row's own value and series: "120 кОм" and "группа В (A), M
  // = 10 %".
  parts_row row{std::string(network::pots[i].name),
                pot_kind,
                in_unit(r.used.pot_ohms, network::part_kind::resistor, r.separator),
                {},
                taper_marking(t, r.separator),
                1};
  row.value_text = with_unit(row.value) + ", " + row.series;
  return row;
}

// The one index picks the part, its used value and its origin, so all three arrays must be in the
// order of fixed_parts.
parts_row fixed_row(const parts_list_request& r, std::size_t field) {
  const network::fixed_part& part = network::fixed_parts[field];
  const network::e_series series =
      part.kind == network::part_kind::capacitor ? r.capacitor_series : r.resistor_series;
  parts_row row{std::string(part.name),
                kind_name(part.kind),
                in_unit(r.used.fixed[field], part.kind, r.separator),
                {},
                std::string(series_word(r.origins[field], series)),
                1};
  row.value_text = with_unit(row.value);
  return row;
}

// A text field in quotes, its own quotes doubled.
std::string text_field(std::string_view text) {
  // The quotes keep a comma or semicolon inside one cell, as in "120 кОм, группа В". A text a"b
  // comes out as "a""b".
  std::string field = "\"";
  for (const char c : text) field += c == '"' ? std::string("\"\"") : std::string(1, c);
  return field + "\"";
}

constexpr std::array<std::string_view, 7> csv_header = {"Позиция",  "Наименование", "Номинал",   "Единица",
                                                        "Описание", "Ряд",          "Количество"};

// Characters, not bytes, for the plain text's columns.
std::size_t width_of(std::string_view text) {
  // In UTF-8 each byte after a character's first has 10 as its top two bits, so counting the other
  // bytes counts characters: "нФ" is four bytes and gives 2.
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

value_in_unit in_unit(double value, network::part_kind kind, text::decimal_separator separator) {
  const unit_field field{kind == network::part_kind::capacitor ? quantity::capacitance : quantity::resistance,
                         0};
  const std::optional<number_in_unit> n = value_number(value, field, separator, unit_style::best_prefix, 6);
  // A value that cannot be written still gets its row, with "?" for the number and an empty unit.
  if (!n) return {"?", {}};
  return {n->number, n->unit};
}

// mid is a share of the whole, so 0.1 is written as 10 %. The bracketed marking and M are added
// only where the names table has them.
std::string taper_marking(const network::taper& t, text::decimal_separator separator) {
  const network::taper_name& n = network::names_of(t.kind);
  std::string text = "группа " + std::string(n.group);
  if (!n.asian.empty()) text += " (" + std::string(n.asian) + ")";
  // Four significant digits: 10 % rather than 10.000000000000002 %, 12,5 % as it is.
  if (n.has_mid) text += ", M = " + text::general_text(t.mid * 100, 4, separator).value_or("?") + " %";
  return text;
}

std::vector<std::string> conditions_lines(std::string_view r_kohm, const network::controls& c,
                                          text::decimal_separator separator) {
  const std::string source =
      c.source_ohms > 0 ? ohms_text(c.source_ohms, separator) : std::string("идеальный (0 Ом)");
  return {"Сопротивление R1 и R3: " + r_text(r_kohm, separator) + " кОм", "Источник: " + source,
          "Нагрузка: " + load_text(c, separator),
          "Регуляторы: R1 — " + taper_words(c.tapers[0], separator) + "; R3 — " +
              taper_words(c.tapers[1], separator)};
}

std::vector<parts_row> parts_rows(const parts_list_request& r) {
  std::vector<parts_row> rows = {pot_row(r, network::pot_role::treble)};
  // The capacitors, then the resistors by number, R3 among them.
  for (std::size_t i = 0; i < network::fixed_parts.size(); ++i) {
    // R3 goes in just before R4, which is found by name, so fixed_parts must keep an entry called
    // "R4" for R3 to be listed.
    if (network::fixed_parts[i].name == "R4") rows.push_back(pot_row(r, network::pot_role::bass));
    rows.push_back(fixed_row(r, i));
  }
  return rows;
}

std::string parts_list_csv(const parts_list_request& r) {
  constexpr std::string_view line_end = "\r\n";
  // The byte order mark tells a spreadsheet that the text is UTF-8 and not in a local code page.
  std::string csv = "\xEF\xBB\xBF";
  for (const std::string& line : conditions_lines(r.r_kohm, r.controls, r.separator))
    csv += text_field(line) + std::string(line_end);
  csv += line_end;
  std::vector<std::string> fields;
  for (const std::string_view h : csv_header) fields.push_back(text_field(h));
  csv += text::csv_line(fields, r.separator) + std::string(line_end);
  for (const parts_row& row : parts_rows(r)) {
    // The order must match csv_header, column for column. The number and the quantity go in
    // without quotes; the text fields are quoted.
    fields = {text_field(row.designator),  text_field(row.kind),       row.value.number,
              text_field(row.value.unit),  text_field(row.value_text), text_field(row.series),
              std::to_string(row.quantity)};
    csv += text::csv_line(fields, r.separator) + std::string(line_end);
  }
  return csv;
}

std::string parts_list_text(const parts_list_request& r) {
  std::vector<std::array<std::string, 4>> table = {{"Позиция", "Наименование", "Номинал", "Ряд"}};
  // A pot's series repeats the taper marking already in its value_text, so the column shows a dash
  // instead.
  for (const parts_row& row : parts_rows(r))
    table.push_back({row.designator, std::string(row.kind), row.value_text,
                     row.kind == pot_kind ? std::string("—") : row.series});
  std::array<std::size_t, 4> widths{};
  // The header is row 0 of the table, so a column is never narrower than its title.
  for (const auto& cells : table)
    for (std::size_t i = 0; i < cells.size(); ++i) widths[i] = std::max(widths[i], width_of(cells[i]));
  std::string text;
  for (const std::string& line : conditions_lines(r.r_kohm, r.controls, r.separator)) text += line + '\n';
  text += '\n';
  for (std::size_t k = 0; k < table.size(); ++k) {
    std::string line;
    for (std::size_t i = 0; i < table[k].size(); ++i)
      line += table[k][i] + std::string(widths[i] - width_of(table[k][i]) + 2, ' ');
    // The quantity column comes last and needs no padding, so it stays out of the table and its
    // widths.
    line += k == 0 ? "Кол." : "1";
    text += line + '\n';
  }
  return text;
}

}  // namespace quarvelline::response
