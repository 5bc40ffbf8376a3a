// SPDX-License-Identifier: MIT
#include "report.h"

#include <iterator>
#include <string>

#include "encoding.h"
#include "quarvelline_version.h"

namespace quarvelline {
namespace {

constexpr std::size_t rule_width = 67;

// In the order of result_texts.
constexpr report_value_line result_lines[] = {
    {"Ёмкость конденсатора C1:", "пФ"},     {"Ёмкость конденсатора C2:", "мкФ"},
    {"Ёмкость конденсатора C3:", "мкФ"},    {"Ёмкость конденсатора C4:", "мкФ"},
    {"Сопротивление резистора R2:", "кОм"}, {"Сопротивление резистора R4:", "кОм"},
    {"Сопротивление резистора R5:", "кОм"},
};
static_assert(std::size(result_lines) == result_field_count);

void add_line(std::string& report, std::string_view text) {
  report += text;
  report += report_line_end;
}

void add_value(std::string& report, const report_value_line& line, std::string_view value) {
  report += line.caption;
  report += ' ';
  report += value;
  report += ' ';
  report += line.unit;
  report += report_line_end;
}

std::string framed(std::size_t before, std::string_view title, std::size_t after) {
  return std::string(before, '*') + std::string(title) + std::string(after, '*');
}

// The banner's title centred between the two stars of the rule's width.
std::string banner(std::string_view title) {
  const std::size_t room = rule_width - 2 - title.size();
  return "*" + std::string(room / 2, ' ') + std::string(title) + std::string(room - room / 2, ' ') + "*";
}

// The report as UTF-8; the texts are copied as they are, never interpreted.
std::string report_text(std::string_view input_text, const result_texts& results) {
  const std::string stars(rule_width, '*');
  const std::string dashes(rule_width, '-');
  std::string report;
  add_line(report, stars);
  add_line(report, banner("Quarvelline " QUARVELLINE_VERSION));
  add_line(report, stars);
  add_line(report, dashes);
  add_line(report, "");
  add_line(report, framed(26, "Исходные данные", 26));
  add_value(report, report_input_line, input_text);
  add_line(report, dashes);
  add_line(report, "");
  add_line(report, framed(25, "Результаты расчёта", 24));
  for (std::size_t i = 0; i < results.size(); ++i) add_value(report, result_lines[i], results[i]);
  add_line(report, dashes);
  add_line(report, "");
  return report;
}

}  // namespace

std::string report_bytes(std::string_view input_text, const result_texts& results) {
  return to_windows_1251(report_text(input_text, results));
}

}  // namespace quarvelline
