// SPDX-License-Identifier: MIT
#include "report_reading.h"

#include "encoding.h"
#include "report.h"

namespace quarvelline::response {

std::optional<std::string> r_text_from_report(std::string_view bytes) {
  const std::optional<std::string> text = from_windows_1251(bytes);
  if (!text) return std::nullopt;
  const std::string caption = std::string(report_input_line.caption) + ' ';
  const std::string unit = ' ' + std::string(report_input_line.unit);
  const std::size_t at = text->find(caption);
  if (at == std::string::npos) return std::nullopt;
  const std::size_t start = at + caption.size();
  const std::size_t end = text->find(report_line_end, start);
  if (end == std::string::npos) return std::nullopt;
  const std::string_view line = std::string_view(*text).substr(start, end - start);
  if (!line.ends_with(unit)) return std::nullopt;
  return std::string(line.substr(0, line.size() - unit.size()));
}

}  // namespace quarvelline::response
