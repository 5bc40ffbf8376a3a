// SPDX-License-Identifier: MIT
#include "report.h"

#include <iterator>
#include <string>

#include "encoding.h"
#include "quarvelline_version.h"

namespace quarvelline {
namespace {

// Builds the report line by line as UTF-8, then converts the finished text to Windows-1251 in one
// step. The star and dash rules, the banner and the framed headings share one width, which holds
// on disk, where each character takes one byte.
constexpr std::size_t rule_width = 67;

void add_line(std::string& report, std::string_view text) {
  report += text;
  report += report_line_end;
}

void add_value(std::string& report, std::string_view caption, std::string_view value, std::string_view unit) {
  report += caption;
  report += ' ';
  report += value;
  report += ' ';
  report += unit;
  report += report_line_end;
}

// The caller counts the stars, because size() would count a Cyrillic letter as two bytes: 26 + 15
// + 26 and 25 + 18 + 24 both give 67.
std::string framed(std::size_t before, std::string_view title, std::size_t after) {
  return std::string(before, '*') + std::string(title) + std::string(after, '*');
}

// The banner's title centred between the two stars of the rule's width.
std::string banner(std::string_view title) {
  // Needs an ASCII title of at most 65 bytes; a longer one would wrap the unsigned subtraction.
  // For 18 bytes room is 47: 23 spaces before, 24 after.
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
  add_value(report, report_input_line.caption, input_text, report_input_line.unit);
  add_line(report, dashes);
  add_line(report, "");
  add_line(report, framed(25, "Результаты расчёта", 24));
  // One index walks both arrays, so their orders must agree.
  for (std::size_t i = 0; i < results.size(); ++i)
    add_value(report, std::string(field_namings[i].quantity) + ":", results[i], field_namings[i].unit);
  add_line(report, dashes);
  add_line(report, "");
  return report;
}

}  // namespace

std::string report_bytes(std::string_view input_text, const result_texts& results) {
  return to_windows_1251(report_text(input_text, results));
}

}  // namespace quarvelline
