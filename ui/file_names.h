// SPDX-License-Identifier: MIT
// Where a path crosses between Qt's text and the system's bytes. Linux names
// are bytes and need not be UTF-8; Qt shows each byte that is not UTF-8 as
// U+FFFD and cannot turn it back, so a path taken from a dialog is matched
// against the names on disk before the program writes anywhere.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <filesystem>
#include <optional>
#include <string>

namespace quarvelline::ui {

class platform;

// The path the system knows for a name Qt shows:
//   "/tmp/отчёт.txt"       -> "/tmp/\xD0\xBE...txt"
//   "/tmp/bad\uFFFD/r.txt" -> "/tmp/bad\xFF/r.txt" when "bad\xFF" is the one
//                             name in /tmp that Qt shows so
// Nothing when the name stands for several names on disk ("bad\xFF" and
// "bad\xEF\xBF\xBD" beside it), or for a folder that cannot be listed.
std::optional<std::filesystem::path> system_path(const QString& name);

// The path as the user reads it; not for finding the file again.
QString shown_path(const std::filesystem::path& path);

// A file URL with every byte outside the URL's plain characters
// percent-encoded, so any name survives: "/a b/\xFF" -> "file:///a%20b/%FF".
QUrl file_url(const std::filesystem::path& absolute_path);

// True when the path leads to a file, through links: a folder or a link to
// nothing is no document to open.
bool leads_to_a_file(const std::filesystem::path& path);

// The name a save dialog first proposes. Relative names open in the current
// folder, which is the program's once F1 has been pressed; an installed copy's
// folder is not the user's to write in, so then the home folder is offered:
//   "Save Quarvelline" -> "Save Quarvelline" or "/home/user/Save Quarvelline"
QString first_save_name(platform& desktop, const QString& name);

// The whole of a regular file, or nothing when it cannot be read.
std::optional<std::string> file_contents(const std::filesystem::path& path);

// The question before a save replaces a file, the same in every window.
QString overwrite_question(const QString& file_name);

// The message for a path that system_path cannot give.
extern const QString unrepresentable_path_text;

// F1's messages, the same in every window: no help file beside the program,
// and no viewer that could be started for it.
QString help_missing_text();
QString no_help_viewer_text();

}  // namespace quarvelline::ui
