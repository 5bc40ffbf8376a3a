// SPDX-License-Identifier: MIT
// This window's page in the help file, where F1 opens it. Standard library
// only, so that the help file's own test reads the same name.
#pragma once

namespace quarvelline::response {

inline constexpr const char* help_page = "response-window.html";

}  // namespace quarvelline::response
