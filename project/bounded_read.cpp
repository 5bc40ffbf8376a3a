// SPDX-License-Identifier: MIT
#include "bounded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace quarvelline::project {

namespace {

// Closes the descriptor however the read ends.
class descriptor {
 public:
  explicit descriptor(int fd) : fd_(fd) {}
  ~descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Two owners of one descriptor would close it twice, and the second close could hit a file
  // opened in between.
  descriptor(const descriptor&) = delete;
  descriptor& operator=(const descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

read_outcome read_bounded_file(const std::filesystem::path& path, std::size_t cap) {
  // O_NONBLOCK: opening a FIFO without a writer would wait forever.
  const descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) return read_refusal{read_failure::cannot_open, errno};
  struct stat info {};
  // errno is copied into the result before the destructor's close runs, so close cannot overwrite
  // it.
  if (::fstat(fd.get(), &info) != 0) return read_refusal{read_failure::cannot_open, errno};
  if (!S_ISREG(info.st_mode)) return read_refusal{read_failure::not_a_file};
  if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > cap)
    return read_refusal{read_failure::too_large};
  // One byte past the cap tells a file that grew meanwhile.
  std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
  std::size_t filled = 0;
  // A read may return fewer bytes than asked, so only 0 ends the loop. For 900 bytes the buffer
  // holds 901: one read brings 900, the next finds the end.
  while (filled < bytes.size()) {
    const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return read_refusal{read_failure::cannot_read, errno};
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
    if (filled > cap) return read_refusal{read_failure::too_large};
    // A full buffer here is still within the cap, so it can grow. With cap 1000, 901 becomes
    // min(1001, 1803) = 1001, which keeps the one telltale byte.
    if (filled == bytes.size()) bytes.resize(std::min(cap + 1, bytes.size() * 2 + 1), '\0');
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace quarvelline::project
