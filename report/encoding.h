// SPDX-License-Identifier: MIT
// Text of the report file: UTF-8 in memory, Windows-1251 on disk.
#pragma once

#include <string>
#include <string_view>

namespace quarvelline {

// One byte per character; a character that Windows-1251 cannot hold, or a
// byte that is not valid UTF-8, becomes "?".
std::string to_windows_1251(std::string_view utf8);

}  // namespace quarvelline
