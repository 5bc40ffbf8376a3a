// SPDX-License-Identifier: MIT
// Replacing a file's whole content so that a failure leaves the old content
// in place: the bytes go to a new file in the same folder, which is synced
// and then renamed over the target.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "report.h"

namespace quarvelline {

// Called with the new file's descriptor once the bytes are in it, before it
// gets its final mode; lets a test look at the file halfway.
using written_hook = std::function<void(int temporary_fd)>;

// cannot_create: the target is write-protected, is not a regular file, is
// reached through another user's link in a shared folder, or its folder
// cannot take a new file; cannot_write: writing, syncing or renaming failed.
// In both cases the target is untouched and no new file remains.
save_outcome replace_file_contents(const std::string& path, std::string_view bytes,
                                   const written_hook& on_written = {});

}  // namespace quarvelline
