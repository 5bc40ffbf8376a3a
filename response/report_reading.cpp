// SPDX-License-Identifier: MIT
#include "report_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "encoding.h"
#include "report.h"

namespace quarvelline::response {

std::optional<std::string> r_text_from_report(std::string_view bytes) {
  const std::optional<std::string> text = from_windows_1251(bytes);
  if (!text) return std::nullopt;
  const std::string caption = std::string(report_input_line.caption) + ' ';
  const std::string unit = ' ' + std::string(report_input_line.unit);
  const std::size_t at = text->find(caption);
  if (at == std::string::npos) return std::nullopt;
  const std::size_t start = at + caption.size();
  const std::size_t end = text->find('\n', start);
  if (end == std::string::npos) return std::nullopt;
  std::string_view line = std::string_view(*text).substr(start, end - start);
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (!line.ends_with(unit)) return std::nullopt;
  return std::string(line.substr(0, line.size() - unit.size()));
}

namespace {

// Closes the descriptor whatever way the reading ends.
struct descriptor {
  int fd;
  ~descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::optional<std::string> report_file_bytes(const std::filesystem::path& path) {
  // Not blocking: a FIFO would otherwise wait in open() for a writer.
  const descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) return std::nullopt;
  struct stat s {};
  if (::fstat(file.fd, &s) != 0 || !S_ISREG(s.st_mode) || s.st_size < 0 ||
      std::size_t(s.st_size) > report_size_cap)
    return std::nullopt;
  // The file may grow while it is read: never more than one byte past the cap.
  std::string bytes(report_size_cap + 1, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += std::size_t(n);
  }
  if (got > report_size_cap) return std::nullopt;
  bytes.resize(got);
  return bytes;
}

}  // namespace quarvelline::response
