// SPDX-License-Identifier: MIT
#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <deque>
#include <fstream>
#include <optional>
#include <random>
#include <utility>

namespace quarvelline {
namespace {

constexpr int max_symlink_hops = 40;

class unique_fd {
 public:
  unique_fd() = default;
  explicit unique_fd(int fd) : fd_(fd) {}
  ~unique_fd() {
    if (fd_ >= 0) close(fd_);
  }
  unique_fd(unique_fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  unique_fd& operator=(unique_fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// ---------------------------------------------------------------------------
// Finding the target. The path is walked one name at a time from open folders,
// so every symbolic link on the way, in a folder part or at the end, passes
// the same check, and the folder that is checked is the one written to.

// Where the report goes: an open folder and a name in it that is not a link,
// with what the name holds now, if anything.
struct location {
  unique_fd folder;
  std::string name;
  std::optional<struct stat> existing;
};

// A trailing slash asks for a folder, which "." keeps in the last place.
std::deque<std::string> names_of(std::string_view path) {
  std::deque<std::string> names;
  for (std::size_t start = 0; start < path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) names.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  if (!path.empty() && path.back() == '/') names.emplace_back(".");
  return names;
}

unique_fd open_folder(int at, const char* name) {
  return unique_fd(openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

unique_fd start_folder(std::string_view path) {
  return open_folder(AT_FDCWD, path.starts_with('/') ? "/" : ".");
}

// The kernel's fs.protected_symlinks rule, kept whether or not the system
// turns it on: in a sticky world-writable folder such as /tmp, follow only
// links of our own or of the folder's owner, so that another user cannot
// point our save at a file of ours.
bool may_follow(int folder, const struct stat& link) {
  struct stat info {};
  if (fstat(folder, &info) != 0) return false;
  const bool shared = (info.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
  return !shared || link.st_uid == geteuid() || link.st_uid == info.st_uid;
}

std::optional<std::string> read_link(int folder, const std::string& name) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t length = readlinkat(folder, name.c_str(), target.data(), target.size());
    if (length < 0) return std::nullopt;
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

std::optional<location> resolve(std::string_view path) {
  unique_fd folder = start_folder(path);
  std::deque<std::string> pending = names_of(path);
  int hops = 0;
  while (folder && !pending.empty()) {
    std::string name = std::move(pending.front());
    pending.pop_front();
    const bool last = pending.empty();
    struct stat entry {};
    if (fstatat(folder.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && last) return location{std::move(folder), std::move(name), std::nullopt};
      return std::nullopt;
    }
    if (S_ISLNK(entry.st_mode)) {
      if (++hops > max_symlink_hops || !may_follow(folder.get(), entry)) return std::nullopt;
      const std::optional<std::string> target = read_link(folder.get(), name);
      if (!target || target->empty()) return std::nullopt;
      const std::deque<std::string> names = names_of(*target);
      pending.insert(pending.begin(), names.begin(), names.end());
      if (target->starts_with('/')) folder = start_folder(*target);
    } else if (last) {
      return location{std::move(folder), std::move(name), entry};
    } else {
      folder = open_folder(folder.get(), name.c_str());
    }
  }
  return std::nullopt;
}

// A file that no mode bit lets anyone write is protected from root too, who
// could otherwise replace it by privilege alone; another user's writable
// file stays writable for root.
bool may_replace(const location& target) {
  const struct stat& info = *target.existing;
  if (!S_ISREG(info.st_mode) || (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  return faccessat(target.folder.get(), target.name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
}

// ---------------------------------------------------------------------------
// Writing the new file.

// The umask without setting it: umask() can only be read by changing it,
// which races with any other thread that creates a file meanwhile.
std::optional<mode_t> current_umask() {
  std::ifstream status("/proc/self/status");
  constexpr std::string_view key = "Umask:";
  for (std::string line; std::getline(status, line);) {
    if (!line.starts_with(key)) continue;
    const std::size_t digits = line.find_first_not_of(" \t", key.size());
    if (digits == std::string::npos) return std::nullopt;
    mode_t mask = 0;
    const auto [end, error] = std::from_chars(line.data() + digits, line.data() + line.size(), mask, 8);
    return error == std::errc{} ? std::optional<mode_t>(mask) : std::nullopt;
  }
  return std::nullopt;
}

// As any new file: 0666 less the umask. Without a known umask the file stays
// private rather than readable by a guess.
mode_t new_file_mode() {
  const std::optional<mode_t> mask = current_umask();
  return mask ? (0666 & ~*mask) : 0600;
}

// A temporary file that removes itself unless it has been renamed away.
class temporary_file {
 public:
  explicit temporary_file(int folder) : folder_(folder) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      name_ = ".quarvelline-" + std::to_string(random() % 1000000000) + ".tmp";
      // Private until complete; the final mode comes after the last byte.
      fd_ = openat(folder_, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) error_ = errno;
  }
  ~temporary_file() {
    if (fd_ >= 0) close(fd_);
    if (!renamed_ && error_ == 0) unlinkat(folder_, name_.c_str(), 0);
  }
  temporary_file(const temporary_file&) = delete;
  temporary_file& operator=(const temporary_file&) = delete;

  int creation_error() const { return error_; }
  int fd() const { return fd_; }

  bool write_all(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = write(fd_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
  }

  // The replaced file's permission bits and, where allowed, its owner.
  bool take_over(const struct stat& original) {
    // Only root may give a file away; keeping our own ownership is no failure.
    [[maybe_unused]] const int owner_kept = fchown(fd_, original.st_uid, original.st_gid);
    return set_mode(original.st_mode & 07777);
  }

  bool set_mode(mode_t mode) { return fchmod(fd_, mode) == 0; }

  bool sync_and_close() {
    const bool synced = fsync(fd_) == 0;
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    return synced && closed;
  }

  // errno of the failed rename, or 0. A link planted at the name after the
  // check is replaced itself, never followed.
  int rename_to(const std::string& target) {
    if (renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0) return errno;
    renamed_ = true;
    return 0;
  }

 private:
  int folder_;
  std::string name_;
  int fd_ = -1;
  int error_ = 0;
  bool renamed_ = false;
};

// A full medium or quota is a write failure; everything else that keeps a
// new file out of the folder means the file cannot be created there.
save_outcome creation_failure(int error) {
  return error == ENOSPC || error == EDQUOT ? save_outcome::cannot_write : save_outcome::cannot_create;
}

// The rename can still meet a name the file system refuses or a folder that
// took the file's place meanwhile; those are creation failures too.
save_outcome rename_failure(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENOTDIR:
    case ENOENT:
    case EINVAL:
    case ENAMETOOLONG:
    case ETXTBSY: return save_outcome::cannot_create;
    default: return save_outcome::cannot_write;
  }
}

void sync_folder(int folder) {
  const unique_fd readable(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The rename is done; a failure here cannot undo it.
  if (readable) fsync(readable.get());
}

}  // namespace

save_outcome replace_file_contents(const std::string& path, std::string_view bytes,
                                   const written_hook& on_written) {
  const std::optional<location> target = resolve(path);
  if (!target || (target->existing && !may_replace(*target))) return save_outcome::cannot_create;

  temporary_file temporary(target->folder.get());
  if (temporary.creation_error() != 0) return creation_failure(temporary.creation_error());
  if (!temporary.write_all(bytes)) return save_outcome::cannot_write;
  if (on_written) on_written(temporary.fd());
  const bool mode_set =
      target->existing ? temporary.take_over(*target->existing) : temporary.set_mode(new_file_mode());
  if (!mode_set || !temporary.sync_and_close()) return save_outcome::cannot_write;
  if (const int error = temporary.rename_to(target->name); error != 0) return rename_failure(error);
  sync_folder(target->folder.get());
  return save_outcome::saved;
}

}  // namespace quarvelline
