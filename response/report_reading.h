// SPDX-License-Identifier: MIT
// R read back from a report the main window saved, by the report's own
// input line (report.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quarvelline::response {

// The input text of the report's line "Сопротивление каждого из резисторов R1
// и R3: <text> кОм", as UTF-8; nothing when the bytes hold no such line.
//   r_text_from_report(report_bytes("120", ...)) -> "120"
std::optional<std::string> r_text_from_report(std::string_view bytes);

}  // namespace quarvelline::response
