// SPDX-License-Identifier: MIT
// A refused design file in the user's language: the command line's words for
// what the project library found wrong.
#pragma once

#include <string>

#include "design_file.h"

namespace quarvelline::cli {

// The key, then what is wrong with it; the file's numbers as it writes them,
// the reason of a failed read as the system says it.
//   {wrong_value, "pots.treble.position", outside, "11", "0", "10"}
//     -> "pots.treble.position: 11 is outside 0 to 10"
//   {cannot_read, "", unreadable, .error_number = ENOENT}
//     -> "cannot be read (No such file or directory)"
std::string project_refusal_text(const project::refusal& r);

}  // namespace quarvelline::cli
