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

#include "atomic_file.h"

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

// True for a program run from a folder the system's packages own: its
// executable lies under /usr (/usr/local too), /opt, /snap, /app (Flatpak),
// /nix, or the root's /bin, /sbin and /lib folders. Such a folder is no place
// for the user's files, even for root, who may write there; any other folder
// is taken for the user's own, such as a build tree.
//   "/usr/lib/quarvelline/quarvelline" -> true
//   "/home/u/build/ui/quarvelline", "/usrdata/quarvelline", "" -> false
bool is_installed_program(const std::filesystem::path& executable);

// The name a save dialog first proposes. For a program run from the user's
// own folder, relative names open in the current folder, which is the
// program's once F1 has been pressed, or in the home folder where the user may
// not write in it. An installed program offers the user's documents folder,
// or the home folder where the user may not write in that:
//   "Save Quarvelline" -> "Save Quarvelline", "/home/u/Documents/Save Quarvelline"
//                         or "/home/u/Save Quarvelline"
QString first_save_name(platform& desktop, const QString& name);

// The whole of a regular file, or nothing when it cannot be read.
std::optional<std::string> file_contents(const std::filesystem::path& path);

// The question before a save replaces a file, the same in every window.
QString overwrite_question(const QString& file_name);

// The message for a path that system_path cannot give.
extern const QString unrepresentable_path_text;

// The message for a file that could not be written, the same in every window:
// one for a file that could not be created or replaced, one for a failure
// while writing it. Empty for a file replaced.
QString save_failure_text(replace_status status);

}  // namespace quarvelline::ui
