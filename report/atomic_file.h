// Replacing a file's whole content so that a failure leaves the old content
// in place: the bytes go to a new file in the same folder, which is synced
// and then renamed over the target.
#pragma once

#include <string>
#include <string_view>

#include "report.h"

namespace quarvelline {

// cannot_create: the target is write-protected, is not a regular file, or its
// folder cannot take a new file; cannot_write: writing, syncing or renaming
// failed. In both cases the target is untouched and no new file remains.
save_outcome replace_file_contents(const std::string& path, std::string_view bytes);

}  // namespace quarvelline
