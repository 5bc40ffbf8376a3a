// SPDX-License-Identifier: MIT
// F1, the same in every window: the help file beside the program, opened by
// the desktop's viewer, or by xCHM at a window's own page.
#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>

#include "quarvelline_help_file.h"

class QWidget;

namespace quarvelline::ui {

class platform;

// Finding and starting a program; tests record the starts instead.
class program_starter {
 public:
  virtual ~program_starter() = default;
  // The full path of the program `name` on PATH, or nothing: "xchm" -> "/usr/bin/xchm".
  virtual std::optional<QString> find_program(const QString& name) = 0;
  // Starts the program with these arguments, no shell between, and leaves it
  // running; false when it could not be started.
  virtual bool start_program(const QString& program, const QStringList& arguments) = 0;
};

// xCHM takes "file:<the file's URL>#xchm:/<page>" as the file to open. Its
// -c context id would need [MAP] in the project, which chmcmd (FPC 3.2)
// compiles to the absolute path of the folder it ran in, so installed copies
// would miss the page.
inline constexpr const char* help_viewer = "xchm";

// The viewer's address of a page inside a help file, the file as a URL of
// its bytes, which need not be UTF-8:
//   "/opt/q/Help for Quarvelline.chm", "response-window.html"
//   -> "file:///opt/q/Help%20for%20Quarvelline.chm#xchm:/response-window.html"
//   "/opt/app-\xff/Help for Quarvelline.chm" -> "file:///opt/app-%FF/Help%20for%20..."
QString viewer_page_address(const std::filesystem::path& help_path, const QString& page);

// A window's page, and the programs that can open the help at it.
struct help_page {
  program_starter& programs;
  const char* page;  // "response-window.html"
};

// Opens the help file beside the running program: at the page through xCHM
// when a page is given and xCHM starts, else through the desktop's viewer.
// A message instead when the file is missing (a folder or a link to nothing
// counts as missing) or no viewer starts.
void open_help(platform& desktop, QWidget* owner, const std::optional<help_page>& page = std::nullopt);

// F1's messages: no help file beside the program, and no viewer for it.
QString help_missing_text();
QString no_help_viewer_text();

}  // namespace quarvelline::ui
