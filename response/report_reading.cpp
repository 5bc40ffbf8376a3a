// SPDX-License-Identifier: MIT
#include "report_reading.h"

#include "encoding.h"

namespace quarvelline::response {

namespace {

constexpr std::string_view input_caption = "Сопротивление каждого из резисторов R1 и R3: ";
constexpr std::string_view input_unit = " кОм";

}  // namespace

std::optional<std::string> r_text_from_report(std::string_view bytes) {
  const std::optional<std::string> text = from_windows_1251(bytes);
  if (!text) return std::nullopt;
  const std::size_t at = text->find(input_caption);
  if (at == std::string::npos) return std::nullopt;
  const std::size_t start = at + input_caption.size();
  const std::size_t line_end = text->find("\r\n", start);
  if (line_end == std::string::npos) return std::nullopt;
  const std::string_view line = std::string_view(*text).substr(start, line_end - start);
  if (!line.ends_with(input_unit)) return std::nullopt;
  return std::string(line.substr(0, line.size() - input_unit.size()));
}

}  // namespace quarvelline::response
