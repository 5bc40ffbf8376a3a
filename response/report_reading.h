// SPDX-License-Identifier: MIT
// R read back from a report the main window saved, by the report's own
// input line (report.h).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quarvelline::response {

// The input text of the report's line "Сопротивление каждого из резисторов R1
// и R3: <text> кОм", as UTF-8; nothing when the bytes hold no such line. The
// line may end in CR LF, as the program writes it, or in LF, as an editor
// may have left it.
//   r_text_from_report(report_bytes("120", ...)) -> "120"
std::optional<std::string> r_text_from_report(std::string_view bytes);

// A report is under a kilobyte; a larger file is no report, and reading it
// whole would only hold the window up.
inline constexpr std::size_t report_size_cap = 64 * 1024;

// The bytes of a regular file of at most report_size_cap bytes; nothing for
// a larger file, a FIFO, a device or a folder, or one that cannot be read.
// Never reads more than report_size_cap + 1 bytes, and never waits on a FIFO.
//   a 900-byte report -> its 900 bytes;  a 1 GB file -> nothing, at once
std::optional<std::string> report_file_bytes(const std::filesystem::path& path);

}  // namespace quarvelline::response
