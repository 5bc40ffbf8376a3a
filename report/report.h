// SPDX-License-Identifier: MIT
// The report file: the input and the seven result texts in a fixed 19-line
// layout, Windows-1251, CR LF after every line.
#pragma once

#include <string>
#include <string_view>

#include "tone_block.h"

namespace quarvelline {

using result_texts = display_texts;  // C1, C2, C3, C4, R2, R4, R5 (UTF-8)

// Every line of the report ends so.
inline constexpr std::string_view report_line_end = "\r\n";

// A line that carries a value: "<caption> <value> <unit>".
struct report_value_line {
  std::string_view caption;
  std::string_view unit;
};

// The input's line, by which a report is read back:
//   "Сопротивление каждого из резисторов R1 и R3: 120 кОм"
inline constexpr report_value_line report_input_line = {"Сопротивление каждого из резисторов R1 и R3:",
                                                        "кОм"};

// The bytes of the report for these texts (UTF-8 in, Windows-1251 out).
std::string report_bytes(std::string_view input_text, const result_texts& results);

}  // namespace quarvelline
