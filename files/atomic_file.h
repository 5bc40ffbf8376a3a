// SPDX-License-Identifier: MIT
// Replacing a file's whole content so that a failure leaves the old content
// in place: the bytes go to a new file in the same folder, which is synced
// and then renamed over the target. The new file has no name until it is
// complete where the file system allows (O_TMPFILE), so that even SIGKILL
// leaves nothing behind.
// Not QSaveFile: the command line has no Qt, and QSaveFile neither keeps the owner nor syncs the folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quarvelline {

enum class replace_status : std::uint8_t {
  replaced,       // the file holds exactly the bytes
  cannot_create,  // the target could not be created or replaced; nothing changed
  cannot_write,   // writing, syncing or replacing failed; nothing changed
};

// What became of a replacement, and the system's reason for a failure.
//   a missing folder          -> {cannot_create, ENOENT}
//   a full disk while writing -> {cannot_write, ENOSPC}
struct replace_outcome {
  replace_status status = replace_status::replaced;
  int error_number = 0;  // errno of the failure; 0 when replaced

  bool replaced() const { return status == replace_status::replaced; }
  friend bool operator==(const replace_outcome&, const replace_outcome&) = default;
};

// Called with the new file's descriptor once the bytes are in it, before it
// gets its final mode; lets a test look at the file halfway.
using written_hook = std::function<void(int temporary_fd)>;

// How the new file is made: unnamed where the file system allows, or named
// from the start as on a file system without unnamed files (for tests).
enum class temporary_kind : std::uint8_t { unnamed_where_possible, named };

// cannot_create: the target is write-protected (EACCES), is a folder (EISDIR)
// or another kind of non-regular file (ENOTSUP), is reached through another
// user's link in a shared folder (EACCES), or its folder cannot take a new
// file; cannot_write: writing, syncing or renaming failed. In both cases the
// target is untouched and no new file remains, also when a signal ends the
// process meanwhile: an unnamed file goes with the process, and while the
// new file has a name each signal that would end the process with its
// default action (SIGHUP, SIGINT, SIGTERM, SIGXFSZ, SIGUSR1, SIGUSR2,
// SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF) first removes it; those the program
// handles or ignores are left alone. A named new file that SIGKILL or a
// crash left behind carries its writer's process id, and the next
// replacement in the folder removes it once that process is gone. One
// replacement runs at a time in the process.
replace_outcome replace_file_contents(const std::string& path, std::string_view bytes,
                                      const written_hook& on_written = {},
                                      temporary_kind kind = temporary_kind::unnamed_where_possible);

}  // namespace quarvelline
