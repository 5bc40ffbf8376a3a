// SPDX-License-Identifier: MIT
// Replacing a file whole or not at all: the new file's mode and owner, the
// links followed and refused, each failure with its reason and the target
// untouched, no new file left behind by a signal that ends the process, not
// even SIGKILL, and the named ones of killed writers removed by the next save.
#include "atomic_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "named_rows.h"

namespace quarvelline {

// Drives replace_file_contents on real files in a fresh folder under /tmp and checks both the
// returned outcome and what the folder holds afterwards. The ReplacedFile fixture makes and
// removes the folder; the parameterised suites derive from it and take their cases from tables of
// rows. Saves that need fewer rights, a size limit or a fatal signal run in a forked child, since
// the test process could not undo those changes. There run_in_child brings back the outcome
// through a pipe, and child_status the raw wait status. A hook handed to the save inspects it or
// raises a signal before the target is replaced.
void PrintTo(const replace_outcome& outcome, std::ostream* out) {
  // Indexed by the number of the status, so the order of the names has to follow the order of the
  // enumerators. GoogleTest finds this printer by argument-dependent lookup, which is why it sits
  // in the namespace of the type and not in the unnamed one below.
  constexpr const char* statuses[] = {"replaced", "cannot_create", "cannot_write"};
  *out << statuses[static_cast<int>(outcome.status)] << " (" << std::strerror(outcome.error_number) << ")";
}

}  // namespace quarvelline

namespace {

namespace fs = std::filesystem;
using quarvelline::replace_file_contents;
using quarvelline::replace_outcome;
using quarvelline::replace_status;
using quarvelline::temporary_kind;
using quarvelline::written_hook;

// A value-initialised outcome is what every successful save is compared with.
const replace_outcome replaced{};
replace_outcome refused(int error) { return {replace_status::cannot_create, error}; }
replace_outcome unwritten(int error) { return {replace_status::cannot_write, error}; }

// Binary mode keeps the CR LF of the test contents as it is. A file that cannot be opened reads as
// an empty string without an error, so a comparison with non-empty content also catches a missing
// file.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The temporary stream is closed at the end of its statement, so the bytes are on file before the
// mode is set. That order lets a file be made with 0444, and setting the mode explicitly keeps the
// process's umask out of it.
void write_file(const fs::path& path, const std::string& bytes, fs::perms mode = fs::perms(0644)) {
  std::ofstream(path, std::ios::binary) << bytes;
  fs::permissions(path, mode);
}

// Everything under a folder: kind, permission bits and content of each entry,
// so that one comparison shows both a changed byte and a stray file.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // The status of the entry itself, not of what a link points to: a dangling link is then
    // described like any other entry.
    const fs::file_status status = entry.symlink_status();
    // The permission bits come out in decimal, so 0644 reads as 420 in a failure message.
    std::string description = std::to_string(static_cast<int>(status.type())) + " " +
                              std::to_string(static_cast<unsigned>(status.permissions())) + " ";
    // Only regular files are opened. Reading a FIFO here would block, as nothing writes to it.
    if (status.type() == fs::file_type::regular) description += read_file(entry.path());
    if (status.type() == fs::file_type::symlink) description += fs::read_symlink(entry.path()).string();
    entries[fs::relative(entry.path(), folder).string()] = description;
  }
  return entries;
}

// Runs a save in a child process: as the unprivileged user "nobody" when the
// tests run as root, so that permission bits bind, and optionally with a
// limit on the file size so that writing fails partway.
struct child_limits {
  bool unprivileged = false;
  // RLIM_INFINITY doubles as "no limit asked for": run_in_child then leaves both the limit and the
  // action of SIGXFSZ alone.
  rlim_t file_size_limit = RLIM_INFINITY;
};

// The exit code of a child that could not do its part. It has to stay apart from the child_finding
// values 0 to 3 and within the 8 bits that a wait status keeps.
constexpr int child_setup_failed = 90;

struct user_ids {
  uid_t uid;
  gid_t gid;
};

// Falls back to 65534 for both ids where the system has no such account. The ids are copied out at
// once because getpwnam returns a pointer to storage that a later call may overwrite.
user_ids nobody_ids() {
  const passwd* nobody = getpwnam("nobody");
  return nobody ? user_ids{nobody->pw_uid, nobody->pw_gid} : user_ids{65534, 65534};
}

// Other users, for files and links that the saving user did not make: an
// account-less id needs no entry in /etc/passwd to own a file.
const uid_t stranger = nobody_ids().uid;
// A third identity besides root and the stranger. It must differ from the stranger's id, or the
// row with a stranger's link in another user's folder would turn into the row with the folder
// owner's own link, which expects the opposite.
constexpr uid_t folder_keeper = 65533;

// Does nothing and succeeds when the process is not root. Otherwise the user id has to go last:
// once it is given up, the process may no longer change its groups. There is no way back from
// this, so it is called in a forked child only.
bool drop_privileges() {
  if (geteuid() != 0) return true;
  const user_ids nobody = nobody_ids();
  return setgroups(0, nullptr) == 0 && setgid(nobody.gid) == 0 && setuid(nobody.uid) == 0;
}

bool running_as_root() { return geteuid() == 0; }

// Set-up steps that only root can take; a failure aborts the test rather than
// letting it pass on a folder that lacks what it claims.
void require(bool done, const std::string& what) {
  // GoogleTest reports the exception as a failure of the running test, and the steps after the
  // failed one are not taken.
  if (!done) throw std::runtime_error("test set-up failed: " + what);
}

// The mode is set in a step of its own because the one create_directory gives depends on the
// umask. Needs root when the owner is another user.
fs::path make_folder(const fs::path& path, fs::perms mode, uid_t owner) {
  fs::create_directory(path);
  // A group id of -1 tells chown to leave the group as it is.
  require(chown(path.c_str(), owner, static_cast<gid_t>(-1)) == 0, "chown " + path.string());
  fs::permissions(path, mode);
  return path;
}

// A folder like /tmp: everyone may add names, only owners remove them.
fs::path make_shared_folder(const fs::path& path, uid_t owner = 0) {
  return make_folder(path, fs::perms(01777), owner);
}

// Returns the link's own path, so a caller can save through it or append a further component to
// it.
fs::path plant_link(const fs::path& target, const fs::path& link, uid_t owner) {
  fs::create_symlink(target, link);
  // lchown changes the owner of the link itself. chown would follow the link, changing the
  // target's owner instead, and would fail on a dangling one.
  require(lchown(link.c_str(), owner, static_cast<gid_t>(-1)) == 0, "lchown " + link.string());
  return link;
}

// Holds a umask for one scope and puts the former one back at its end. The umask belongs to the
// whole process, so one left behind would change the modes in later tests. Copying is ruled out
// because a second object would restore it again at another time.
class process_umask {
 public:
  explicit process_umask(mode_t mask) : old_(umask(mask)) {}
  ~process_umask() { umask(old_); }
  process_umask(const process_umask&) = delete;
  process_umask& operator=(const process_umask&) = delete;

 private:
  mode_t old_;
};

// The outcome the child sends back through a pipe, or nothing when it could
// not run the save.
std::optional<replace_outcome> run_in_child(const child_limits& limits,
                                            const std::function<replace_outcome()>& save) {
  // The child writes to channel[1] and the parent reads from channel[0]; each closes the end it
  // does not use.
  int channel[2];
  if (pipe(channel) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid == 0) {
    close(channel[0]);
    if (limits.unprivileged && !drop_privileges()) _exit(child_setup_failed);
    if (limits.file_size_limit != RLIM_INFINITY) {
      // By default SIGXFSZ would end the child at the limit. Ignored, it lets the write fail with
      // EFBIG instead, which the save can then report. With a limit of 100 the 302 bytes of the
      // fixture's content do not fit, so the failure comes after some bytes are in.
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{limits.file_size_limit, limits.file_size_limit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(child_setup_failed);
    }
    const replace_outcome outcome = save();
    // The outcome travels as its raw bytes, which works because both processes run the same
    // program and only as long as the type holds no pointers to memory of its own. A write this
    // small goes into a pipe in one piece, so a single read gets all of it.
    const bool sent = write(channel[1], &outcome, sizeof outcome) == sizeof outcome;
    // _exit skips the exit handlers and the flushing of stdio buffers inherited from the test
    // process, whose pending output would otherwise appear twice.
    _exit(sent ? 0 : child_setup_failed);
  }
  // Must come before the read. While the parent still holds the writing end, a child that dies
  // without sending anything would leave the read waiting for ever; with it closed the read
  // returns 0 bytes.
  close(channel[1]);
  replace_outcome outcome;
  // When fork has failed, pid is -1 and nothing is read or waited for.
  const bool received = pid > 0 && read(channel[0], &outcome, sizeof outcome) == sizeof outcome;
  close(channel[0]);
  int status = 0;
  // Waits whether or not an outcome came, so that no child is left unreaped.
  const bool exited =
      pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  // Both are required: an outcome from a child that then ended badly counts as nothing, and so
  // does a good exit without an outcome. Nothing never equals an expected outcome, so a failed
  // set-up fails the test.
  return received && exited ? std::optional(outcome) : std::nullopt;
}

const std::string old_content = "the former report, which must survive\r\n";

class ReplacedFile : public testing::Test {
 protected:
  void SetUp() override {
    // A writable array, since mkdtemp puts the name it chose in place of the six X's.
    char pattern[] = "/tmp/quarvelline-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    // mkdtemp makes the folder with mode 0700. 0777 without the sticky bit also keeps the folder
    // itself out of the rule for links in shared folders; the tests of that rule make their own
    // folder below it.
    fs::permissions(folder, fs::perms::all);  // "nobody" works in it too
  }
  void TearDown() override {
    // Some cases leave folders with mode 0555, from which a user other than root could not remove
    // the entries. The iterator yields a folder before it descends into it, so each is opened up
    // in time.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::all);
    fs::remove_all(folder);
  }

  fs::path folder;
  // More than the file size limit of the faults below lets through.
  const std::string content = std::string(300, 'n') + "\r\n";
};

TEST_F(ReplacedFile, NewFileHoldsExactlyTheReportAndNothingElseIsLeft) {
  // Fixes the mode expected below: 0666 without the bits of 022 is 0644, whatever umask the tests
  // were started with.
  const mode_t old_mask = umask(022);
  EXPECT_EQ(replace_file_contents((folder / "new.txt").string(), content), replaced);
  umask(old_mask);
  EXPECT_EQ(read_file(folder / "new.txt"), content);
  EXPECT_EQ(fs::status(folder / "new.txt").permissions(), fs::perms(0644));
  // One entry in the folder means the report alone, with no temporary file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// In a chroot or container without /proc the unnamed file could never be
// linked: the save takes a named one and still leaves nothing behind.
TEST_F(ReplacedFile, SavesWhereNoProcIsMounted) {
  if (geteuid() != 0) GTEST_SKIP() << "hiding /proc takes a mount namespace of root's";
  const fs::path target = folder / "report.txt";
  write_file(target, old_content);
  // If the child cannot hide /proc it exits before sending an outcome, and the comparison sees
  // nothing instead of a success won with /proc still in place.
  EXPECT_EQ(run_in_child({},
                         [&] {
                           // A namespace of the child's own, /proc unshared even where it is bound
                           // into a chroot: the machine's /proc stays.
                           if (unshare(CLONE_NEWNS) != 0 ||
                               mount(nullptr, "/proc", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                               mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
                             _exit(child_setup_failed);
                           return replace_file_contents(target.string(), content);
                         }),
            replaced);
  EXPECT_EQ(read_file(target), content);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(ReplacedFile, ReplacesALongerFileCompletelyAndKeepsItsPermissions) {
  const fs::path target = folder / "old.txt";
  // The old file's 5000 bytes are more than the 302 that replace them, so a save that wrote over
  // the file without cutting it would leave a tail of x's. The second save, down to 7 bytes,
  // checks the same on a file that a save has made.
  write_file(target, std::string(5000, 'x'), fs::perms(0640));
  EXPECT_EQ(replace_file_contents(target.string(), content), replaced);
  EXPECT_EQ(read_file(target), content);
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));

  EXPECT_EQ(replace_file_contents(target.string(), "shorter"), replaced);
  EXPECT_EQ(read_file(target), "shorter");
}

TEST_F(ReplacedFile, SavingThroughASymbolicLinkReplacesTheFileItPointsTo) {
  fs::create_directory(folder / "real");
  write_file(folder / "real" / "report.txt", "old");
  // The link's text is relative and has to be resolved against the folder the link is in, not
  // against the working directory.
  fs::create_symlink("real/report.txt", folder / "link.txt");
  EXPECT_EQ(replace_file_contents((folder / "link.txt").string(), content), replaced);
  // Renaming the new file onto the link's own name would have put a regular file here and left the
  // real one old.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "link.txt")));
  EXPECT_EQ(read_file(folder / "real" / "report.txt"), content);
}

TEST_F(ReplacedFile, UnprivilegedUserSavesWherePermitted) {
  // Shows that the child processes below fail for the reason each one sets up.
  const fs::path target = folder / "open.txt";
  // The file is writable by all and the fixture's folder takes new names from all, so permission
  // bits give no reason for a refusal.
  write_file(target, "old", fs::perms(0666));
  EXPECT_EQ(
      run_in_child({.unprivileged = true}, [&] { return replace_file_contents(target.string(), content); }),
      std::optional(replaced));
  EXPECT_EQ(read_file(target), content);
}

TEST_F(ReplacedFile, RootReplacesAnotherUsersWritableFileAndGivesItBack) {
  if (!running_as_root()) GTEST_SKIP() << "needs root to hand a file to another user";
  const fs::path target = folder / "theirs.txt";
  write_file(target, "old", fs::perms(0644));
  const user_ids nobody = nobody_ids();
  ASSERT_EQ(chown(target.c_str(), nobody.uid, nobody.gid), 0);

  EXPECT_EQ(replace_file_contents(target.string(), content), replaced);
  EXPECT_EQ(read_file(target), content);
  // Plain stat, because std::filesystem does not report the owner. A file newly made by root would
  // belong to root, so the owner and group checked below must have been carried over from the
  // replaced file. The mask 07777 takes in the setuid, setgid and sticky bits too.
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, nobody.uid);
  EXPECT_EQ(info.st_gid, nobody.gid);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
}

// Links in a folder where everyone may add names: root saves through a link
// to a file of root's own, and who owns the link decides whether it is followed.
struct link_rule_case {
  const char* name;
  fs::perms folder_mode;
  uid_t folder_owner;
  uid_t link_owner;
  bool followed;
};

// Without this printer GoogleTest would show a row as a dump of its bytes.
void PrintTo(const link_rule_case& c, std::ostream* out) { *out << c.name; }

class LinkInSharedFolder : public ReplacedFile, public testing::WithParamInterface<link_rule_case> {
 protected:
  void SetUp() override {
    // The folder is made before the decision to skip, because TearDown runs for a skipped test as
    // well and walks that folder.
    ReplacedFile::SetUp();
    if (!running_as_root()) GTEST_SKIP() << "needs root to hand links to other users";
  }
};

// The rows pin down this rule: in a folder that is both sticky and writable by all, a link is
// followed when its owner is the saving user, here root, or the folder's owner. With folder_keeper
// as the folder's owner, a link of root's or of folder_keeper's is followed and one of the
// stranger's gives EACCES. With 0777 or 01755 one of the two conditions is missing, and the
// stranger's link is followed.
TEST_P(LinkInSharedFolder, IsFollowedOnlyWhenItsOwnerMayBeTrusted) {
  const link_rule_case& c = GetParam();
  const fs::path victim = folder / "victim.txt";
  write_file(victim, old_content);
  const fs::path shared = make_folder(folder / "shared", c.folder_mode, c.folder_owner);
  const fs::path link = plant_link(victim, shared / "report.txt", c.link_owner);
  // Taken after the planting, so that the link and the victim belong to the state that a refused
  // save must leave alone.
  const auto before = snapshot(folder);

  const replace_outcome outcome = replace_file_contents(link.string(), content);
  if (c.followed) {
    EXPECT_EQ(outcome, replaced);
    EXPECT_EQ(read_file(victim), content);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  } else {
    EXPECT_EQ(outcome, refused(EACCES));
    EXPECT_EQ(snapshot(folder), before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Owners, LinkInSharedFolder,
    testing::Values(link_rule_case{"strangers_link", fs::perms(01777), 0, stranger, false},
                    link_rule_case{"strangers_link_in_another_users_folder", fs::perms(01777), folder_keeper,
                                   stranger, false},
                    link_rule_case{"own_link", fs::perms(01777), folder_keeper, 0, true},
                    link_rule_case{"folder_owners_link", fs::perms(01777), folder_keeper, folder_keeper,
                                   true},
                    // Without both the sticky bit and write access for all, a
                    // stranger could not have put the link there for us.
                    link_rule_case{"strangers_link_without_sticky_bit", fs::perms(0777), 0, stranger, true},
                    link_rule_case{"strangers_link_in_sticky_folder_only_its_owner_writes", fs::perms(01755),
                                   0, stranger, true}),
    row_name);

// The new file is private while its bytes go in and gets its final mode only
// when complete, so no other user can read a half-written report.
struct mode_case {
  const char* name;
  std::optional<fs::perms> existing;  // the mode of the file replaced, if any
  mode_t umask;
  // For a new file this is 0666 without the umask's bits: 027 gives 0640 and 002 gives 0664. For a
  // replaced file the old mode wins over the umask: 0664 stays 0664 under 077, where a new file
  // would get 0600.
  fs::perms final_mode;
};

void PrintTo(const mode_case& c, std::ostream* out) { *out << c.name; }

class NewFileMode : public ReplacedFile, public testing::WithParamInterface<mode_case> {};

TEST_P(NewFileMode, IsPrivateWhileWrittenAndThenFinal) {
  const mode_case& c = GetParam();
  const fs::path target = folder / "report.txt";
  if (c.existing) write_file(target, "old", *c.existing);
  // Stays empty if the hook is not called, and the comparison with 0600 then fails.
  std::optional<mode_t> mode_while_written;
  {
    const process_umask mask(c.umask);
    const auto look = [&](int fd) {
      struct stat info {};
      // Asks through the descriptor, as the new file may have no name yet to look it up by.
      if (fstat(fd, &info) == 0) mode_while_written = info.st_mode & 07777;
    };
    EXPECT_EQ(replace_file_contents(target.string(), content, look), replaced);
  }
  // The same for every row, so the privacy cannot come from the umask: a umask of 0 takes no bits
  // away.
  EXPECT_EQ(mode_while_written, std::optional<mode_t>(0600));
  EXPECT_EQ(fs::status(target).permissions(), c.final_mode);
  EXPECT_EQ(read_file(target), content);
}

INSTANTIATE_TEST_SUITE_P(Umasks, NewFileMode,
                         testing::Values(mode_case{"new_file_umask_022", std::nullopt, 022, fs::perms(0644)},
                                         mode_case{"new_file_umask_027", std::nullopt, 027, fs::perms(0640)},
                                         mode_case{"new_file_umask_002", std::nullopt, 002, fs::perms(0664)},
                                         mode_case{"new_file_umask_000", std::nullopt, 0, fs::perms(0666)},
                                         mode_case{"new_file_umask_077", std::nullopt, 077, fs::perms(0600)},
                                         mode_case{"replaced_file_keeps_its_mode", fs::perms(0664), 077,
                                                   fs::perms(0664)}),
                         row_name);

struct fault_case {
  const char* name;
  // Runs in the test process, with its full rights and before the snapshot. The path it returns
  // need not exist.
  std::function<fs::path(const fs::path& folder)> prepare;  // returns the target
  child_limits limits;
  replace_outcome expected;
  bool needs_root = false;  // to give files and links to other users
};

void PrintTo(const fault_case& c, std::ostream* out) { *out << c.name; }

class ReplacementFault : public ReplacedFile, public testing::WithParamInterface<fault_case> {
 protected:
  void SetUp() override {
    ReplacedFile::SetUp();
    if (GetParam().needs_root && !running_as_root())
      GTEST_SKIP() << "needs root to hand files to other users";
  }
};

TEST_P(ReplacementFault, ReportsTheFailureAndChangesNothing) {
  const fs::path target = GetParam().prepare(folder);
  const auto before = snapshot(folder);
  // Only the save runs under the row's limits. The parent takes both snapshots, so lowered rights
  // do not narrow what they see.
  EXPECT_EQ(run_in_child(GetParam().limits, [&] { return replace_file_contents(target.string(), content); }),
            std::optional(GetParam().expected));
  EXPECT_EQ(snapshot(folder), before);
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, ReplacementFault,
    testing::Values(fault_case{"write_protected_file",
                               [](const fs::path& folder) {
                                 // The missing write bit binds the file's own owner too, so the
                                 // row also holds when the tests do not run as root and the child
                                 // keeps the same user.
                                 write_file(folder / "locked.txt", old_content, fs::perms(0444));
                                 return folder / "locked.txt";
                               },
                               {.unprivileged = true},
                               refused(EACCES)},
                    // No write bit for anyone protects the file from root's privilege too.
                    fault_case{"write_protected_file_as_root",
                               [](const fs::path& folder) {
                                 write_file(folder / "locked.txt", old_content, fs::perms(0444));
                                 return folder / "locked.txt";
                               },
                               {},
                               refused(EACCES)},
                    // Another user's links in a shared folder are never followed,
                    // wherever they sit on the way to the file.
                    fault_case{"strangers_dangling_link_in_shared_folder",
                               [](const fs::path& folder) {
                                 const fs::path shared = make_shared_folder(folder / "shared");
                                 // The link's target does not exist. Following the link would
                                 // create elsewhere.txt, which the second snapshot would show.
                                 return plant_link(folder / "elsewhere.txt", shared / "report.txt", stranger);
                               },
                               {},
                               refused(EACCES),
                               true},
                    fault_case{"strangers_link_as_a_folder_of_the_path",
                               [](const fs::path& folder) {
                                 fs::create_directory(folder / "private");
                                 write_file(folder / "private" / "victim.txt", old_content);
                                 const fs::path shared = make_shared_folder(folder / "shared");
                                 // The link is a middle component here, shared/docs, while the
                                 // last one, victim.txt, is a regular file. A check of the final
                                 // name alone would miss it.
                                 return plant_link(folder / "private", shared / "docs", stranger) /
                                        "victim.txt";
                               },
                               {},
                               refused(EACCES),
                               true},
                    fault_case{"strangers_link_further_down_a_chain_of_own_links",
                               [](const fs::path& folder) {
                                 write_file(folder / "victim.txt", old_content);
                                 const fs::path shared = make_shared_folder(folder / "shared");
                                 plant_link(folder / "victim.txt", shared / "planted", stranger);
                                 // The first link is the saver's own and lies outside the shared
                                 // folder, so it may be followed; the refusal has to come from the
                                 // second one. Every link of a chain must be checked, not just the
                                 // one named in the path.
                                 fs::create_symlink(shared / "planted", folder / "mine.txt");
                                 return folder / "mine.txt";
                               },
                               {},
                               refused(EACCES),
                               true},
                    fault_case{"file_in_write_protected_folder",
                               [](const fs::path& folder) {
                                 fs::create_directory(folder / "shut");
                                 write_file(folder / "shut" / "open.txt", old_content, fs::perms(0666));
                                 // Comes last, since a user other than root could not put the file
                                 // into a folder already shut. The file itself is writable by all,
                                 // so the refusal is due to the folder, which takes no new name.
                                 fs::permissions(folder / "shut", fs::perms(0555));
                                 return folder / "shut" / "open.txt";
                               },
                               {.unprivileged = true},
                               refused(EACCES)},
                    fault_case{"new_file_in_write_protected_folder",
                               [](const fs::path& folder) {
                                 fs::create_directory(folder / "shut");
                                 fs::permissions(folder / "shut", fs::perms(0555));
                                 return folder / "shut" / "new.txt";
                               },
                               {.unprivileged = true},
                               refused(EACCES)},
                    fault_case{"missing_folder",
                               [](const fs::path& folder) { return folder / "missing" / "new.txt"; },
                               {},
                               refused(ENOENT)},
                    fault_case{"file_where_a_folder_should_be",
                               [](const fs::path& folder) {
                                 write_file(folder / "plain", old_content);
                                 return folder / "plain" / "new.txt";
                               },
                               {},
                               refused(ENOTDIR)},
                    fault_case{"folder_where_the_file_should_be",
                               [](const fs::path& folder) {
                                 fs::create_directory(folder / "report.txt");
                                 // Gives the folder content, so the snapshot would reveal any
                                 // attempt to empty or replace it.
                                 write_file(folder / "report.txt" / "inside.txt", old_content);
                                 return folder / "report.txt";
                               },
                               {},
                               refused(EISDIR)},
                    fault_case{"fifo_where_the_file_should_be",
                               [](const fs::path& folder) {
                                 // Nothing reads from this FIFO. An ordinary open for writing
                                 // would wait for a reader, so the error has to be found without
                                 // one.
                                 mkfifo((folder / "pipe.txt").c_str(), 0666);
                                 return folder / "pipe.txt";
                               },
                               {},
                               refused(ENOTSUP)},
                    fault_case{
                        "name_too_long",
                        [](const fs::path& folder) { return folder / (std::string(300, 'n') + ".txt"); },
                        {},
                        refused(ENAMETOOLONG)},
                    fault_case{"write_fails_midway",
                               [](const fs::path& folder) {
                                 // The parent writes this file before the child gets its limit.
                                 // Afterwards it must still be whole, although the new bytes broke
                                 // off at 100.
                                 write_file(folder / "old.txt", old_content);
                                 return folder / "old.txt";
                               },
                               {.file_size_limit = 100},
                               unwritten(EFBIG)},
                    fault_case{"write_fails_midway_for_a_new_file",
                               [](const fs::path& folder) { return folder / "new.txt"; },
                               {.file_size_limit = 100},
                               unwritten(EFBIG)}),
    row_name);

// ---------------------------------------------------------------------------
// Signals during a save.

// The exit status of a child that runs `body`, as waitpid gives it.
std::optional<int> child_status(const std::function<void()>& body) {
  // Unlike run_in_child this keeps the raw status, so the caller can tell an exit from a death by
  // signal. A body that returns counts as exit code 0; nothing comes back when fork or waitpid
  // fails.
  const pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return std::nullopt;
  return status;
}

const std::string big_content(4096, 'x');

// A signal that ends the process while the bytes go in: the process still
// ends by it, and no new file stays behind in the folder. SIGKILL leaves
// nothing only where the new file has no name yet.
struct interruption_case {
  const char* name;
  int signal;
  bool existing;                           // a file is being replaced rather than made
  rlim_t file_size_limit = RLIM_INFINITY;  // the kernel's SIGXFSZ rather than one raised halfway
  temporary_kind kind = temporary_kind::unnamed_where_possible;
};

void PrintTo(const interruption_case& c, std::ostream* out) { *out << c.name; }

class InterruptedSave : public ReplacedFile, public testing::WithParamInterface<interruption_case> {};

TEST_P(InterruptedSave, EndsTheProcessAndLeavesNoNewFile) {
  const interruption_case& c = GetParam();
  const fs::path target = folder / "report.txt";
  if (c.existing) write_file(target, old_content);
  const auto before = snapshot(folder);
  const std::optional<int> status = child_status([&] {
    // The default action of SIGXFSZ also dumps core; a limit of 0 keeps the expected deaths from
    // writing core files.
    const rlimit no_core{0, 0};
    const rlimit size{c.file_size_limit, c.file_size_limit};
    if (setrlimit(RLIMIT_CORE, &no_core) != 0 || setrlimit(RLIMIT_FSIZE, &size) != 0)
      _exit(child_setup_failed);
    const auto interrupt = [&](int) { raise(c.signal); };
    // The signal has one source per row. Without a size limit the hook raises it; with a limit of
    // 100 the hook is left empty and the kernel sends SIGXFSZ when the 4096 bytes run past the
    // limit.
    const bool raised = c.file_size_limit == RLIM_INFINITY;
    replace_file_contents(target.string(), big_content, raised ? written_hook(interrupt) : written_hook(),
                          c.kind);
    _exit(child_setup_failed);  // not ended by the signal
  });
  ASSERT_TRUE(status);
  // A process that cleaned up and then called exit would fail here: whoever waits for it has to
  // see that the signal ended it.
  ASSERT_TRUE(WIFSIGNALED(*status)) << "exit status " << WEXITSTATUS(*status);
  EXPECT_EQ(WTERMSIG(*status), c.signal);
  EXPECT_EQ(snapshot(folder), before);
}

// SIGKILL cannot be caught, so no handler can remove a file after it; its rows therefore use the
// kind that needs no name where possible. The rows with a named file use signals that can be
// caught, where the removal has to be done by a handler.
INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptedSave,
    testing::Values(
        interruption_case{"sigint_new_file", SIGINT, false},
        interruption_case{"sigterm_new_file", SIGTERM, false},
        interruption_case{"sigterm_replacing", SIGTERM, true},
        interruption_case{"sighup_replacing", SIGHUP, true},
        interruption_case{"sigxfsz_at_the_file_size_limit", SIGXFSZ, true, 100},
        interruption_case{"sigkill_new_file", SIGKILL, false},
        interruption_case{"sigkill_replacing", SIGKILL, true},
        interruption_case{"sigusr1_replacing", SIGUSR1, true},
        interruption_case{"sigalrm_replacing", SIGALRM, true},
        interruption_case{"sigterm_named_new_file", SIGTERM, false, RLIM_INFINITY, temporary_kind::named},
        interruption_case{"sigusr1_named_replacing", SIGUSR1, true, RLIM_INFINITY, temporary_kind::named},
        interruption_case{"sigalrm_named_replacing", SIGALRM, true, RLIM_INFINITY, temporary_kind::named},
        interruption_case{"sigxfsz_named_at_the_file_size_limit", SIGXFSZ, true, 100, temporary_kind::named}),
    row_name);

// The id of a process that has ended and been reaped.
pid_t ended_process() {
  // Reaping matters: until it is waited for, an ended child still holds its process id and would
  // look like an existing process.
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  require(pid > 0 && waitpid(pid, nullptr, 0) == pid, "a process that ends");
  return pid;
}

// Checks only the start and the end of a name, which is looser than what the save itself removes:
// the leftover rows below plant a name that passes here and yet must stay.
bool is_temporary_name(const std::string& name) {
  return name.starts_with(".quarvelline-") && name.ends_with(".tmp");
}

// Where the file system has no unnamed files, SIGKILL leaves the named one
// behind; the next save in the folder removes it.
TEST_F(ReplacedFile, NextSaveRemovesTheNewFileAKilledWriterLeft) {
  const fs::path target = folder / "report.txt";
  write_file(target, old_content);
  const std::optional<int> status = child_status([&] {
    // The hook ends the child at once, and no handler gets to run.
    const auto kill_self = [](int) { raise(SIGKILL); };
    replace_file_contents(target.string(), big_content, kill_self, temporary_kind::named);
  });
  ASSERT_TRUE(status);
  ASSERT_TRUE(WIFSIGNALED(*status));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder))
    if (is_temporary_name(entry.path().filename().string())) left.push_back(entry.path().filename().string());
  ASSERT_EQ(left.size(), 1u) << "the killed writer should have left its named file";
  // The left file holds all 4096 bytes while the target is still the old one, so the hook runs
  // after the writing and before the new file takes the target's place.
  EXPECT_EQ(read_file(folder / left[0]), big_content);
  EXPECT_EQ(read_file(target), old_content);

  // This save is given neither a hook nor a kind, so the clearing away is part of an ordinary
  // save.
  EXPECT_EQ(replace_file_contents(target.string(), content), replaced);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  EXPECT_EQ(read_file(target), content);
}

// Only our own regular files of the temporary pattern whose writer has
// ended go, and only in the folder saved to.
struct leftover_case {
  const char* name;
  // Gets the id of a process that has ended, for rows that need one in the name, and returns the
  // path whose fate is checked.
  std::function<fs::path(const fs::path& folder, pid_t ended)> plant;
  bool removed;
  bool needs_root = false;  // to give the file to another user
};

void PrintTo(const leftover_case& c, std::ostream* out) { *out << c.name; }

// Builds the name a writer's file carries: writer 4321 and number 7 give
// ".quarvelline-4321-7.tmp".
std::string temporary_of(pid_t writer, int number) {
  return ".quarvelline-" + std::to_string(writer) + "-" + std::to_string(number) + ".tmp";
}

fs::path plant_file(const fs::path& path) {
  write_file(path, old_content);
  return path;
}

class LeftoverTemporary : public ReplacedFile, public testing::WithParamInterface<leftover_case> {
 protected:
  void SetUp() override {
    ReplacedFile::SetUp();
    if (GetParam().needs_root && !running_as_root())
      GTEST_SKIP() << "needs root to hand a file to another user";
  }
};

TEST_P(LeftoverTemporary, IsRemovedByTheNextSaveOnlyWhenAnEndedWriterOfOursLeftIt) {
  const fs::path planted = GetParam().plant(folder, ended_process());
  EXPECT_EQ(replace_file_contents((folder / "report.txt").string(), content), replaced);
  // Looks at the entry itself, so that a planted link counts as present by its own existence and
  // not by that of its target.
  EXPECT_EQ(!fs::exists(fs::symlink_status(planted)), GetParam().removed);
  EXPECT_EQ(read_file(folder / "report.txt"), content);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, LeftoverTemporary,
    testing::Values(leftover_case{"ended_writers_file",
                                  [](const fs::path& folder, pid_t ended) {
                                    return plant_file(folder / temporary_of(ended, 7));
                                  },
                                  true},
                    leftover_case{"running_writers_file",
                                  [](const fs::path& folder, pid_t) {
                                    // The parent of the test process serves as a writer that is
                                    // still running. Should it end, getppid gives the process that
                                    // took over, which is running as well.
                                    return plant_file(folder / temporary_of(getppid(), 7));
                                  },
                                  false},
                    leftover_case{"name_without_a_writer",
                                  [](const fs::path& folder, pid_t) {
                                    // Has one number where the pattern has two, the writer and a
                                    // count, so no writer can be read from it.
                                    return plant_file(folder / ".quarvelline-123456.tmp");
                                  },
                                  false},
                    leftover_case{"name_with_more_after_the_pattern",
                                  [](const fs::path& folder, pid_t ended) {
                                    return plant_file(folder / (temporary_of(ended, 7) + ".bak"));
                                  },
                                  false},
                    leftover_case{"name_not_hidden",
                                  [](const fs::path& folder, pid_t ended) {
                                    // Drops the leading dot and leaves the rest of the pattern
                                    // intact.
                                    return plant_file(folder / temporary_of(ended, 7).substr(1));
                                  },
                                  false},
                    leftover_case{"folder_of_that_name",
                                  [](const fs::path& folder, pid_t ended) {
                                    fs::create_directory(folder / temporary_of(ended, 7));
                                    return folder / temporary_of(ended, 7);
                                  },
                                  false},
                    leftover_case{"link_of_that_name",
                                  [](const fs::path& folder, pid_t ended) {
                                    // The link dangles until the save makes report.txt. Its name
                                    // matches and its writer has ended, so its kind alone must
                                    // keep it in place.
                                    fs::create_symlink("report.txt", folder / temporary_of(ended, 7));
                                    return folder / temporary_of(ended, 7);
                                  },
                                  false},
                    leftover_case{"in_a_folder_below",
                                  [](const fs::path& folder, pid_t ended) {
                                    fs::create_directory(folder / "below");
                                    return plant_file(folder / "below" / temporary_of(ended, 7));
                                  },
                                  false},
                    leftover_case{"another_users_file",
                                  [](const fs::path& folder, pid_t ended) {
                                    // Planted under a matching name with an ended writer, then
                                    // given away: the owner is the only thing that sets this row
                                    // apart from the first one.
                                    const fs::path path = plant_file(folder / temporary_of(ended, 7));
                                    require(chown(path.c_str(), stranger, static_cast<gid_t>(-1)) == 0,
                                            "chown");
                                    return path;
                                  },
                                  false, true}),
    row_name);

// A signal the program ignores or handles itself is left to it: the save
// goes on to the end, and the program's own action stays in place.
struct own_action_case {
  const char* name;
  void (*action)(int);
};

void PrintTo(const own_action_case& c, std::ostream* out) { *out << c.name; }

// The type the language allows a signal handler to write. The handler runs in the child, on its
// own copy, so the count starts from 0 for each row.
volatile std::sig_atomic_t handled = 0;
void count_signal(int) { handled = handled + 1; }

class SignalOfTheProgram : public ReplacedFile, public testing::WithParamInterface<own_action_case> {};

// What the child found wrong, as its exit code.
enum child_finding : int { all_well, not_replaced, handler_not_run, action_changed };

TEST_P(SignalOfTheProgram, LetsTheSaveFinishAndKeepsTheProgramsAction) {
  const fs::path target = folder / "report.txt";
  write_file(target, old_content);
  const std::optional<int> status = child_status([&] {
    std::signal(SIGTERM, GetParam().action);
    const auto interrupt = [](int) { raise(SIGTERM); };
    // raise returns here only because the signal is ignored or handled; under the default action
    // the child would have ended inside the hook.
    if (!replace_file_contents(target.string(), big_content, interrupt).replaced()) _exit(not_replaced);
    // Exactly one call is expected. Zero would mean that the save kept the signal from the
    // program's handler; two, that it was delivered twice.
    if (GetParam().action == count_signal && handled != 1) _exit(handler_not_run);
    struct sigaction after {};
    // With a null new action the call only reads the present one.
    sigaction(SIGTERM, nullptr, &after);
    _exit(after.sa_handler == GetParam().action ? all_well : action_changed);
  });
  ASSERT_TRUE(status);
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), all_well);
  EXPECT_EQ(read_file(target), big_content);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(Actions, SignalOfTheProgram,
                         testing::Values(own_action_case{"ignored", SIG_IGN},
                                         own_action_case{"handled", count_signal}),
                         row_name);

// The removal on a signal is in place only while a save runs.
TEST_F(ReplacedFile, EndingSignalsGetTheirDefaultActionBackAfterASave) {
  const std::optional<int> status = child_status([&] {
    const auto is_default = [](int signal) {
      struct sigaction action {};
      return sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_DFL;
    };
    // Starts as true, so a hook that is not called is reported as handler_not_run and not taken
    // for a pass.
    bool during = true;
    // True if either signal still has its default action during the save, so both must have been
    // taken over for the test to go on.
    const auto look = [&](int) { during = is_default(SIGTERM) || is_default(SIGINT); };
    if (!replace_file_contents((folder / "new.txt").string(), content, look).replaced()) _exit(not_replaced);
    if (during) _exit(handler_not_run);
    // Relies on the child starting with the default actions for these four signals, as the save is
    // expected to put back what it found.
    const bool after = is_default(SIGHUP) && is_default(SIGINT) && is_default(SIGTERM) && is_default(SIGXFSZ);
    _exit(after ? all_well : action_changed);
  });
  ASSERT_TRUE(status);
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), all_well);
}

}  // namespace
