// SPDX-License-Identifier: MIT
#include "atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <utility>
#include <variant>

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

// The location, or the errno of the step that failed.
using resolution = std::variant<location, int>;

// Moves `folder` on to the folder opened by `opening`; the errno of a failed
// open, taken before anything else can change it, or 0.
int move_to(unique_fd& folder, unique_fd opening) {
  if (!opening) return errno;
  folder = std::move(opening);
  return 0;
}

resolution resolve(std::string_view path) {
  unique_fd folder;
  if (const int error = move_to(folder, start_folder(path)); error != 0) return error;
  std::deque<std::string> pending = names_of(path);
  int hops = 0;
  while (!pending.empty()) {
    std::string name = std::move(pending.front());
    pending.pop_front();
    const bool last = pending.empty();
    struct stat entry {};
    if (fstatat(folder.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && last) return location{std::move(folder), std::move(name), std::nullopt};
      return errno;
    }
    int error = 0;
    if (S_ISLNK(entry.st_mode)) {
      if (++hops > max_symlink_hops) return ELOOP;
      // The kernel's answer where it applies the rule itself.
      if (!may_follow(folder.get(), entry)) return EACCES;
      const std::optional<std::string> target = read_link(folder.get(), name);
      if (!target) return errno;
      if (target->empty()) return ENOENT;
      const std::deque<std::string> names = names_of(*target);
      pending.insert(pending.begin(), names.begin(), names.end());
      if (target->starts_with('/')) error = move_to(folder, start_folder(*target));
    } else if (last) {
      return location{std::move(folder), std::move(name), entry};
    } else {
      error = move_to(folder, open_folder(folder.get(), name.c_str()));
    }
    if (error != 0) return error;
  }
  return ENOENT;  // an empty path names nothing
}

// A file that no mode bit lets anyone write is protected from root too, who
// could otherwise replace it by privilege alone; another user's writable
// file stays writable for root.
// Returns the errno of the refusal, or 0.
int refusal_to_replace(const location& target) {
  const struct stat& info = *target.existing;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (!S_ISREG(info.st_mode)) return ENOTSUP;
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
  if (faccessat(target.folder.get(), target.name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
    return errno;
  return 0;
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

// ---------------------------------------------------------------------------
// Removing the new file when a signal ends the process.

// A terminal closed, Ctrl+C, kill, a file size limit met mid-write, and the
// other signals whose default action ends the process: each would leave a
// named new file behind.
constexpr std::array ending_signals = {SIGHUP,  SIGINT,  SIGTERM, SIGXFSZ,   SIGUSR1,
                                       SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF};

// The new file as the handler finds it. The handler may touch only lock-free
// data: the name is written before `removal_armed` is set, which publishes
// it to a handler in any thread.
struct pending_removal {
  int folder = -1;
  std::array<char, 64> name{};
};
pending_removal removal;
std::atomic<bool> removal_armed = false;
static_assert(std::atomic<bool>::is_always_lock_free);

// One replacement at a time owns the handlers and the pending removal.
std::mutex replacement_lock;

extern "C" void remove_new_file_and_end(int signal) {
  const int saved_errno = errno;
  if (removal_armed.load(std::memory_order_acquire)) unlinkat(removal.folder, removal.name.data(), 0);
  // Blocked while this handler runs, the signal raised again takes the
  // default action as soon as the handler returns.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal, &default_action, nullptr);
  raise(signal);
  errno = saved_errno;
}

sigset_t ending_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : ending_signals) sigaddset(&set, signal);
  return set;
}

bool takes_default_action(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
         current.sa_handler == SIG_DFL;
}

// For its lifetime, each ending signal still at its default action removes
// the armed file first; a signal the program handles or ignores stays its own.
class removal_on_signal {
 public:
  removal_on_signal() {
    struct sigaction removing {};
    removing.sa_handler = remove_new_file_and_end;
    // One handler at a time, so that a second signal cannot cut the first short.
    removing.sa_mask = ending_signal_set();
    for (std::size_t i = 0; i < ending_signals.size(); ++i)
      installed_[i] = takes_default_action(ending_signals[i]) &&
                      sigaction(ending_signals[i], &removing, &previous_[i]) == 0;
  }
  ~removal_on_signal() {
    disarm();
    for (std::size_t i = 0; i < ending_signals.size(); ++i)
      if (installed_[i]) sigaction(ending_signals[i], &previous_[i], nullptr);
  }
  removal_on_signal(const removal_on_signal&) = delete;
  removal_on_signal& operator=(const removal_on_signal&) = delete;

  void arm(int folder, const std::string& name) {
    if (name.size() >= removal.name.size()) return;
    removal.folder = folder;
    std::memcpy(removal.name.data(), name.c_str(), name.size() + 1);
    removal_armed.store(true, std::memory_order_release);
  }
  void disarm() { removal_armed.store(false, std::memory_order_release); }

 private:
  std::array<bool, ending_signals.size()> installed_{};
  std::array<struct sigaction, ending_signals.size()> previous_{};
};

// Holds the ending signals off this thread while a file is made and armed,
// so that no signal here finds it made but not yet armed.
class ending_signals_blocked {
 public:
  ending_signals_blocked() {
    const sigset_t set = ending_signal_set();
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
  }
  ~ending_signals_blocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  ending_signals_blocked(const ending_signals_blocked&) = delete;
  ending_signals_blocked& operator=(const ending_signals_blocked&) = delete;

 private:
  sigset_t previous_{};
};

// ---------------------------------------------------------------------------
// Writing the new file.

// 0 for a call that succeeded, else the errno it left.
int error_unless(bool succeeded) { return succeeded ? 0 : errno; }

// ---------------------------------------------------------------------------
// Temporary names: ".quarvelline-PID-NUMBER.tmp", so that a later save can
// tell one its writer left when it died.

constexpr std::string_view temporary_prefix = ".quarvelline-";
constexpr std::string_view temporary_suffix = ".tmp";

std::string temporary_name(std::uint64_t number) {
  return std::string(temporary_prefix) + std::to_string(getpid()) + "-" +
         std::to_string(number % 1000000000) + std::string(temporary_suffix);
}

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The writer's process id in a temporary name of ours, if it is one.
std::optional<pid_t> writer_of(std::string_view name) {
  if (!name.starts_with(temporary_prefix) || !name.ends_with(temporary_suffix)) return std::nullopt;
  name.remove_prefix(temporary_prefix.size());
  name.remove_suffix(temporary_suffix.size());
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos || !all_digits(name.substr(0, dash)) ||
      !all_digits(name.substr(dash + 1)))
    return std::nullopt;
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
  return error == std::errc{} && pid > 0 ? std::optional(pid) : std::nullopt;
}

bool process_is_gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// Our own regular files of that pattern whose writer no longer runs, in this
// folder only. A folder that cannot be read keeps them; that is no failure
// of the save.
void remove_dead_writers_temporaries(int folder) {
  const int readable = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (readable < 0) return;
  DIR* listing = fdopendir(readable);
  if (listing == nullptr) {
    close(readable);
    return;
  }
  while (const dirent* entry = readdir(listing)) {
    const std::optional<pid_t> writer = writer_of(entry->d_name);
    if (!writer) continue;
    struct stat info {};
    if (fstatat(readable, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(info.st_mode) && info.st_uid == geteuid() && process_is_gone(*writer))
      unlinkat(readable, entry->d_name, 0);
  }
  closedir(listing);
}

// O_TMPFILE is refused by kernels that do not know it (EISDIR) and by file
// systems that do not offer it; a named file does the work there.
bool unnamed_files_unsupported(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// An unnamed file gets its name through its descriptor's entry in /proc: in
// a chroot or container without /proc it never could, so a named file is
// taken from the start.
bool descriptors_can_be_linked() { return access("/proc/self/fd", X_OK) == 0; }

// A temporary file that removes itself unless it has been renamed away, and
// that a signal removes while it has a name.
class temporary_file {
 public:
  temporary_file(int folder, removal_on_signal& on_signal, temporary_kind kind)
      : folder_(folder), on_signal_(on_signal) {
    // Private until complete; the final mode comes after the last byte.
    if (kind == temporary_kind::unnamed_where_possible && descriptors_can_be_linked()) {
      fd_ = openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
      error_ = error_unless(fd_ >= 0);
      if (error_ == 0 || !unnamed_files_unsupported(error_)) return;
    }
    error_ = take_a_free_name([&](const std::string& name) {
      fd_ = openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      return error_unless(fd_ >= 0);
    });
  }
  ~temporary_file() {
    if (fd_ >= 0) close(fd_);
    // Removed before disarmed: a signal in between only removes it again.
    if (!name_.empty() && !renamed_) unlinkat(folder_, name_.c_str(), 0);
    on_signal_.disarm();
  }
  temporary_file(const temporary_file&) = delete;
  temporary_file& operator=(const temporary_file&) = delete;

  int creation_error() const { return error_; }
  int fd() const { return fd_; }

  // errno of the failure, or 0.
  int write_all(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = write(fd_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) return errno;
      if (written == 0) return EIO;  // no progress and no reason
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
  }

  // The replaced file's permission bits and, where allowed, its owner.
  int take_over(const struct stat& original) {
    // Only root may give a file away; keeping our own ownership is no failure.
    [[maybe_unused]] const int owner_kept = fchown(fd_, original.st_uid, original.st_gid);
    return set_mode(original.st_mode & 07777);
  }

  int set_mode(mode_t mode) { return error_unless(fchmod(fd_, mode) == 0); }

  // Synced, given a name in the folder if it has none yet, and closed.
  int sync_name_and_close() {
    int error = error_unless(fsync(fd_) == 0);
    if (error == 0 && name_.empty()) error = link_into_folder();
    const int closed = error_unless(close(fd_) == 0);
    fd_ = -1;
    return error != 0 ? error : closed;
  }

  // errno of the failed rename, or 0. A link planted at the name after the
  // check is replaced itself, never followed. Once renamed the name is gone,
  // and a signal's removal finds nothing to remove.
  int rename_to(const std::string& target) {
    if (renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0) return errno;
    renamed_ = true;
    on_signal_.disarm();
    return 0;
  }

 private:
  // Tries fresh names until `make` (errno or 0) meets no existing one; the
  // name it made is armed for removal before any ending signal can come.
  template <typename Make>
  int take_a_free_name(const Make& make) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
      std::string name = temporary_name(random());
      const ending_signals_blocked blocked;
      error = make(name);
      if (error != 0) continue;
      name_ = std::move(name);
      on_signal_.arm(folder_, name_);
    }
    return error;
  }

  // Linking with AT_EMPTY_PATH needs a privilege; the descriptor's entry in
  // /proc does not.
  int link_into_folder() {
    const std::string descriptor = "/proc/self/fd/" + std::to_string(fd_);
    return take_a_free_name([&](const std::string& name) {
      return error_unless(linkat(AT_FDCWD, descriptor.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) ==
                          0);
    });
  }

  int folder_;
  removal_on_signal& on_signal_;
  std::string name_;  // empty while the file has none
  int fd_ = -1;
  int error_ = 0;
  bool renamed_ = false;
};

// A failure always carries a reason, if only the generic one.
replace_outcome failure(replace_status status, int error) { return {status, error != 0 ? error : EIO}; }

// A full medium or quota is a write failure; everything else that keeps a
// new file out of the folder means the file cannot be created there.
replace_outcome creation_failure(int error) {
  return failure(
      error == ENOSPC || error == EDQUOT ? replace_status::cannot_write : replace_status::cannot_create,
      error);
}

// The rename can still meet a name the file system refuses or a folder that
// took the file's place meanwhile; those are creation failures too.
replace_outcome rename_failure(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENOTDIR:
    case ENOENT:
    case EINVAL:
    case ENAMETOOLONG:
    case ETXTBSY: return failure(replace_status::cannot_create, error);
    default: return failure(replace_status::cannot_write, error);
  }
}

void sync_folder(int folder) {
  const unique_fd readable(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The rename is done; a failure here cannot undo it.
  if (readable) fsync(readable.get());
}

}  // namespace

replace_outcome replace_file_contents(const std::string& path, std::string_view bytes,
                                      const written_hook& on_written, temporary_kind kind) {
  const std::scoped_lock one_at_a_time(replacement_lock);
  const resolution resolved = resolve(path);
  if (const int* error = std::get_if<int>(&resolved)) return failure(replace_status::cannot_create, *error);
  const location& target = std::get<location>(resolved);
  if (target.existing)
    if (const int error = refusal_to_replace(target); error != 0)
      return failure(replace_status::cannot_create, error);

  remove_dead_writers_temporaries(target.folder.get());
  removal_on_signal on_signal;
  temporary_file temporary(target.folder.get(), on_signal, kind);
  if (const int error = temporary.creation_error(); error != 0) return creation_failure(error);
  if (const int error = temporary.write_all(bytes); error != 0)
    return failure(replace_status::cannot_write, error);
  if (on_written) on_written(temporary.fd());
  int error = target.existing ? temporary.take_over(*target.existing) : temporary.set_mode(new_file_mode());
  if (error == 0) error = temporary.sync_name_and_close();
  if (error != 0) return failure(replace_status::cannot_write, error);
  if (error = temporary.rename_to(target.name); error != 0) return rename_failure(error);
  sync_folder(target.folder.get());
  return {};
}

}  // namespace quarvelline
