// SPDX-License-Identifier: MIT
// Reading a small file whole, never more than a cap and never blocking: a
// FIFO, a device or a huge file in place of a design file or a report is
// refused at once instead of freezing the reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

namespace quarvelline::project {

enum class read_failure : std::uint8_t {
  cannot_open,  // open or fstat failed: missing, no permission ...
  not_a_file,   // a folder, FIFO, device or socket
  too_large,    // more than the cap
  cannot_read,  // read failed midway
};

struct read_refusal {
  read_failure failure;
  int error_number = 0;  // errno of cannot_open and cannot_read, else 0
};

using read_outcome = std::variant<std::string, read_refusal>;

// The bytes of the regular file at `path`, at most `cap` of them. The file
// is opened without blocking (O_NONBLOCK) and checked with fstat before a
// byte is read; a file that grows past the cap while read is too large too.
//   "design.json" of 900 bytes, cap 1 MiB -> its 900 bytes
//   a FIFO                               -> {not_a_file}
//   a 1 GB sparse file                   -> {too_large}
//   a missing file                       -> {cannot_open, ENOENT}
read_outcome read_bounded_file(const std::filesystem::path& path, std::size_t cap);

}  // namespace quarvelline::project
