// SPDX-License-Identifier: MIT
// Text of the report file: UTF-8 in memory, Windows-1251 on disk.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quarvelline {

// One byte per character; a character that Windows-1251 cannot hold, or a
// byte that is not valid UTF-8, becomes "?".
std::string to_windows_1251(std::string_view utf8);

// Windows-1251 bytes as UTF-8, one character per byte; nothing when a byte
// is 0x98, the one that Windows-1251 leaves undefined.
//   from_windows_1251("\xCA\xEE\xEC 5\r\n") -> "Ком 5\r\n"
//   from_windows_1251("1\x98")              -> nothing
std::optional<std::string> from_windows_1251(std::string_view bytes);

}  // namespace quarvelline
