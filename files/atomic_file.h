// SPDX-License-Identifier: MIT
// Replacing a file's whole content so that a failure leaves the old content
// in place: the bytes go to a new file in the same folder, which is synced
// and then renamed over the target.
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

// cannot_create: the target is write-protected (EACCES), is a folder (EISDIR)
// or another kind of non-regular file (ENOTSUP), is reached through another
// user's link in a shared folder (EACCES), or its folder cannot take a new
// file; cannot_write: writing, syncing or renaming failed. In both cases the
// target is untouched and no new file remains, also when SIGHUP, SIGINT,
// SIGTERM or SIGXFSZ ends the process meanwhile: for the time of the call
// each of them that would end it with its default action first removes the
// new file (those the program handles or ignores are left alone). One
// replacement runs at a time in the process.
replace_outcome replace_file_contents(const std::string& path, std::string_view bytes,
                                      const written_hook& on_written = {});

}  // namespace quarvelline
