// SPDX-License-Identifier: MIT
// Where F1 takes the user: the help file beside the program, this window's
// page in it, and the viewer that can open the file at a page. Standard
// library only, so that the help file's own test reads the same names.
#pragma once

namespace quarvelline::response {

inline constexpr const char* help_file_name = "Help for Quarvelline.chm";
inline constexpr const char* help_page = "response-window.html";

// xCHM takes "file:<the file's URL>#xchm:/<page>" as the file to open. Its
// -c context id would need [MAP] in the project, which chmcmd (FPC 3.2)
// compiles to the absolute path of the folder it ran in, so installed copies
// would miss the page.
inline constexpr const char* help_viewer = "xchm";

}  // namespace quarvelline::response
