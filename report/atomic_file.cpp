#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <random>

namespace quarvelline {
namespace {

namespace fs = std::filesystem;

constexpr int max_symlink_hops = 40;

// The file a chain of symbolic links ends at, so that saving through a link
// replaces the real file and keeps the link.
std::optional<fs::path> follow_links(fs::path path) {
  for (int hop = 0; hop < max_symlink_hops; ++hop) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
    const fs::path target = fs::read_symlink(path, error);
    if (error) return std::nullopt;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return std::nullopt;
}

fs::path folder_of(const fs::path& file) {
  const fs::path folder = file.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// What the target is now: absent, a regular file the user may write (with its
// mode and owner), or something that must not be replaced.
struct target_state {
  bool replaceable = false;
  std::optional<struct stat> existing;
};

target_state inspect(const fs::path& target) {
  struct stat info {};
  if (stat(target.c_str(), &info) != 0) return {.replaceable = errno == ENOENT, .existing = std::nullopt};
  // A write-protected file is the user's choice, even where the folder would
  // let a rename replace it.
  const bool writable_file =
      S_ISREG(info.st_mode) && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0;
  return {.replaceable = writable_file, .existing = info};
}

// A temporary file that removes itself unless it has been renamed away.
class temporary_file {
 public:
  explicit temporary_file(const fs::path& folder) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      path_ = folder / (".quarvelline-" + std::to_string(random() % 1000000000) + ".tmp");
      // 0666 lets the umask decide a new file's permissions, as for any new file.
      fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) error_ = errno;
  }
  ~temporary_file() {
    if (fd_ >= 0) close(fd_);
    if (!renamed_ && error_ == 0) unlink(path_.c_str());
  }
  temporary_file(const temporary_file&) = delete;
  temporary_file& operator=(const temporary_file&) = delete;

  int creation_error() const { return error_; }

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
    return fchmod(fd_, original.st_mode & 07777) == 0;
  }

  bool sync_and_close() {
    const bool synced = fsync(fd_) == 0;
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    return synced && closed;
  }

  // errno of the failed rename, or 0.
  int rename_to(const fs::path& target) {
    if (rename(path_.c_str(), target.c_str()) != 0) return errno;
    renamed_ = true;
    return 0;
  }

 private:
  fs::path path_;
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

void sync_folder(const fs::path& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // the rename is done; a failure here cannot undo it
  close(fd);
}

}  // namespace

save_outcome replace_file_contents(const std::string& path, std::string_view bytes) {
  const std::optional<fs::path> target = follow_links(fs::path(path));
  if (!target || target->filename().empty()) return save_outcome::cannot_create;
  const target_state state = inspect(*target);
  if (!state.replaceable) return save_outcome::cannot_create;

  const fs::path folder = folder_of(*target);
  temporary_file temporary(folder);
  if (temporary.creation_error() != 0) return creation_failure(temporary.creation_error());
  if (!temporary.write_all(bytes)) return save_outcome::cannot_write;
  if (state.existing && !temporary.take_over(*state.existing)) return save_outcome::cannot_write;
  if (!temporary.sync_and_close()) return save_outcome::cannot_write;
  if (const int error = temporary.rename_to(*target); error != 0) return rename_failure(error);
  sync_folder(folder);
  return save_outcome::saved;
}

}  // namespace quarvelline
