// SPDX-License-Identifier: MIT
// The report file: its exact bytes, and a save that leaves an existing file
// untouched whenever it fails.
#include "report.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "encoding.h"
#include "named_rows.h"
#include "quarvelline_version.h"
#include "utf8.h"

namespace {

namespace fs = std::filesystem;
using quarvelline::from_windows_1251;
using quarvelline::replace_file_contents;
using quarvelline::report_bytes;
using quarvelline::result_texts;
using quarvelline::save_outcome;
using quarvelline::to_windows_1251;
using quarvelline::write_report;

// Windows-1251 for the characters these tests use, written out by hand so
// that the expectations do not lean on the converter under test.
std::string cp1251(std::u32string_view text) {
  std::string bytes;
  for (const char32_t c : text) {
    if (c < 0x80)
      bytes += static_cast<char>(c);
    else if (c >= U'А' && c <= U'я')
      bytes += static_cast<char>(0xC0 + (c - U'А'));
    else if (c == U'Ё')
      bytes += '\xA8';
    else if (c == U'ё')
      bytes += '\xB8';
    else if (c == U'€')
      bytes += '\x88';
    else if (c == U'№')
      bytes += '\xB9';
    else
      bytes += '?';
  }
  return bytes;
}

// "*", the program's name and version centred (an odd space to the right),
// "*": 67 characters, as wide as the rules.
std::u32string banner_line() {
  const std::string_view version = QUARVELLINE_VERSION;
  const std::u32string title = U"Quarvelline " + std::u32string(version.begin(), version.end());
  const std::size_t room = 65 - title.size();
  return U"*" + std::u32string(room / 2, U' ') + title + std::u32string(room - room / 2, U' ') + U"*";
}

std::vector<std::u32string> default_lines() {
  const std::u32string stars(67, U'*'), dashes(67, U'-');
  return {
      stars,
      banner_line(),
      stars,
      dashes,
      U"",
      U"**************************Исходные данные**************************",
      U"Сопротивление каждого из резисторов R1 и R3: 0 кОм",
      dashes,
      U"",
      U"*************************Результаты расчёта************************",
      U"Ёмкость конденсатора C1: 0 пФ",
      U"Ёмкость конденсатора C2: 0 мкФ",
      U"Ёмкость конденсатора C3: 0 мкФ",
      U"Ёмкость конденсатора C4: 0 мкФ",
      U"Сопротивление резистора R2: 0 кОм",
      U"Сопротивление резистора R4: 0 кОм",
      U"Сопротивление резистора R5: 0 кОм",
      dashes,
      U"",
  };
}

std::string file_of(const std::vector<std::u32string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += cp1251(line) + "\r\n";
  return bytes;
}

const result_texts zeros = {"0", "0", "0", "0", "0", "0", "0"};

TEST(ReportBytes, DefaultReportIsExact) {
  const std::string bytes = report_bytes("0", zeros);
  EXPECT_EQ(bytes, file_of(default_lines()));
  EXPECT_EQ(bytes.size(), 842u);
  // The heading in raw Windows-1251, which also pins the hand-made table above.
  EXPECT_NE(bytes.find("*\xC8\xF1\xF5\xEE\xE4\xED\xFB\xE5 \xE4\xE0\xED\xED\xFB\xE5*"), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 4), "\r\n\r\n");
}

TEST(ReportBytes, ResultsOfACalculationAreCopiedInFieldOrder) {
  const result_texts results = {"2200", "0,150", "менее 0,0001", "0,0047", "10", "1,5", "33,3"};
  std::vector<std::u32string> lines = default_lines();
  lines[6] = U"Сопротивление каждого из резисторов R1 и R3: 100 кОм";
  lines[10] = U"Ёмкость конденсатора C1: 2200 пФ";
  lines[11] = U"Ёмкость конденсатора C2: 0,150 мкФ";
  lines[12] = U"Ёмкость конденсатора C3: менее 0,0001 мкФ";
  lines[13] = U"Ёмкость конденсатора C4: 0,0047 мкФ";
  lines[14] = U"Сопротивление резистора R2: 10 кОм";
  lines[15] = U"Сопротивление резистора R4: 1,5 кОм";
  lines[16] = U"Сопротивление резистора R5: 33,3 кОм";
  EXPECT_EQ(report_bytes("100", results), file_of(lines));
}

struct input_case {
  const char* name;
  std::string input;          // UTF-8, as the field holds it
  std::u32string written_as;  // what line 7 carries between the caption and the unit
};

void PrintTo(const input_case& c, std::ostream* out) { *out << c.name; }

class ReportInput : public testing::TestWithParam<input_case> {};

TEST_P(ReportInput, IsCopiedWithoutInterpretation) {
  std::vector<std::u32string> lines = default_lines();
  lines[6] = U"Сопротивление каждого из резисторов R1 и R3: " + GetParam().written_as + U" кОм";
  const std::string expected = file_of(lines);
  EXPECT_EQ(report_bytes(GetParam().input, zeros), expected);
  EXPECT_EQ(expected.size(), 841 + cp1251(GetParam().written_as).size());
}

INSTANTIATE_TEST_SUITE_P(Texts, ReportInput,
                         testing::Values(input_case{"empty", "", U""},  // two spaces before the unit
                                         input_case{"not_a_number", "abc,5e",
                                                    U"abc,5e"},  // saving never validates
                                         input_case{"format_directives", "%s%d%%n%", U"%s%d%%n%"},
                                         input_case{"cyrillic_and_1251_symbols", "Ёё€№", U"Ёё€№"},
                                         input_case{"outside_windows_1251", "1ü2日3😀4", U"1?2?3?4"},
                                         input_case{"malformed_utf8",
                                                    "5\xFF"
                                                    "6",
                                                    U"5?6"},
                                         // iconv alone would drop these without a trace
                                         input_case{"unicode_tag_characters",
                                                    "7\xF3\xA0\x80\x80"
                                                    "8\xF3\xA0\x81\xBF"
                                                    "9",
                                                    U"7?8?9"},
                                         input_case{"broken_utf8_before_a_tag_character",
                                                    "\xE2\x82\xF3\xA0\x80\x81"
                                                    "0",
                                                    U"???0"}),
                         row_name);

// ---------------------------------------------------------------------------
// Reading Windows-1251 back.

std::string utf8_of(std::u32string_view text) {
  std::string utf8;
  for (const char32_t c : text) utf8 += quarvelline::encode_utf8(c).view();
  return utf8;
}

struct decoding_case {
  const char* name;
  std::string bytes;                   // Windows-1251
  std::optional<std::u32string> text;  // what they read as; nothing: they are not Windows-1251
};

void PrintTo(const decoding_case& c, std::ostream* out) { *out << c.name; }

class FromWindows1251 : public testing::TestWithParam<decoding_case> {};

TEST_P(FromWindows1251, ReadsEachByteAsItsCharacter) {
  const std::optional<std::u32string>& text = GetParam().text;
  EXPECT_EQ(from_windows_1251(GetParam().bytes), text ? std::optional(utf8_of(*text)) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, FromWindows1251,
    testing::Values(decoding_case{"empty", "", U""},
                    decoding_case{"ascii_line_ends_kept", "R = 120\r\n", U"R = 120\r\n"},
                    decoding_case{"cyrillic_in_raw_bytes", "\xC8\xF1\xF5\xEE\xE4\xED\xFB\xE5", U"Исходные"},
                    decoding_case{"yo_euro_and_number_sign", "\xA8\xB8\x88\xB9", U"Ёё€№"},
                    decoding_case{"the_undefined_byte",
                                  "1\x98"
                                  "2",
                                  std::nullopt}),
    row_name);

// Each byte that Windows-1251 defines reads as a character that the report's
// encoder writes back as that same byte.
TEST(Windows1251, EveryDefinedByteSurvivesTheRoundTrip) {
  std::string bytes;
  for (int b = 0; b < 256; ++b)
    if (b != 0x98) bytes += static_cast<char>(b);
  const std::optional<std::string> text = from_windows_1251(bytes);
  ASSERT_TRUE(text);
  EXPECT_EQ(to_windows_1251(*text), bytes);
}

// ---------------------------------------------------------------------------
// Saving to disk.

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const fs::path& path, const std::string& bytes, fs::perms mode = fs::perms(0644)) {
  std::ofstream(path, std::ios::binary) << bytes;
  fs::permissions(path, mode);
}

// Everything under a folder: kind, permission bits and content of each entry,
// so that one comparison shows both a changed byte and a stray file.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const fs::file_status status = entry.symlink_status();
    std::string description = std::to_string(static_cast<int>(status.type())) + " " +
                              std::to_string(static_cast<unsigned>(status.permissions())) + " ";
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
  rlim_t file_size_limit = RLIM_INFINITY;
};

constexpr int child_setup_failed = 90;

struct user_ids {
  uid_t uid;
  gid_t gid;
};

user_ids nobody_ids() {
  const passwd* nobody = getpwnam("nobody");
  return nobody ? user_ids{nobody->pw_uid, nobody->pw_gid} : user_ids{65534, 65534};
}

// Other users, for files and links that the saving user did not make: an
// account-less id needs no entry in /etc/passwd to own a file.
const uid_t stranger = nobody_ids().uid;
constexpr uid_t folder_keeper = 65533;

bool drop_privileges() {
  if (geteuid() != 0) return true;
  const user_ids nobody = nobody_ids();
  return setgroups(0, nullptr) == 0 && setgid(nobody.gid) == 0 && setuid(nobody.uid) == 0;
}

bool running_as_root() { return geteuid() == 0; }

// Set-up steps that only root can take; a failure aborts the test rather than
// letting it pass on a folder that lacks what it claims.
void require(bool done, const std::string& what) {
  if (!done) throw std::runtime_error("test set-up failed: " + what);
}

fs::path make_folder(const fs::path& path, fs::perms mode, uid_t owner) {
  fs::create_directory(path);
  require(chown(path.c_str(), owner, static_cast<gid_t>(-1)) == 0, "chown " + path.string());
  fs::permissions(path, mode);
  return path;
}

// A folder like /tmp: everyone may add names, only owners remove them.
fs::path make_shared_folder(const fs::path& path, uid_t owner = 0) {
  return make_folder(path, fs::perms(01777), owner);
}

fs::path plant_link(const fs::path& target, const fs::path& link, uid_t owner) {
  fs::create_symlink(target, link);
  require(lchown(link.c_str(), owner, static_cast<gid_t>(-1)) == 0, "lchown " + link.string());
  return link;
}

class process_umask {
 public:
  explicit process_umask(mode_t mask) : old_(umask(mask)) {}
  ~process_umask() { umask(old_); }
  process_umask(const process_umask&) = delete;
  process_umask& operator=(const process_umask&) = delete;

 private:
  mode_t old_;
};

int run_in_child(const child_limits& limits, const std::function<save_outcome()>& save) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (limits.unprivileged && !drop_privileges()) _exit(child_setup_failed);
    if (limits.file_size_limit != RLIM_INFINITY) {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{limits.file_size_limit, limits.file_size_limit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(child_setup_failed);
    }
    _exit(static_cast<int>(save()));
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

int outcome_code(save_outcome outcome) { return static_cast<int>(outcome); }

const std::string old_content = "the former report, which must survive\r\n";

class ReportFile : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quarvelline-report-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    fs::permissions(folder, fs::perms::all);  // "nobody" works in it too
  }
  void TearDown() override {
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::all);
    fs::remove_all(folder);
  }

  fs::path folder;
  const std::string report = report_bytes("0", zeros);
};

TEST_F(ReportFile, NewFileHoldsExactlyTheReportAndNothingElseIsLeft) {
  const mode_t old_mask = umask(022);
  EXPECT_EQ(write_report((folder / "Save Quarvelline.txt").string(), "0", zeros), save_outcome::saved);
  umask(old_mask);
  EXPECT_EQ(read_file(folder / "Save Quarvelline.txt"), report);
  EXPECT_EQ(fs::status(folder / "Save Quarvelline.txt").permissions(), fs::perms(0644));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(ReportFile, ReplacesALongerFileCompletelyAndKeepsItsPermissions) {
  const fs::path target = folder / "old.txt";
  write_file(target, std::string(5000, 'x'), fs::perms(0640));
  EXPECT_EQ(write_report(target.string(), "0", zeros), save_outcome::saved);
  EXPECT_EQ(read_file(target), report);
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));

  EXPECT_EQ(write_report(target.string(), "12", zeros), save_outcome::saved);
  EXPECT_EQ(read_file(target), report_bytes("12", zeros));
}

TEST_F(ReportFile, SavingThroughASymbolicLinkReplacesTheFileItPointsTo) {
  fs::create_directory(folder / "real");
  write_file(folder / "real" / "report.txt", "old");
  fs::create_symlink("real/report.txt", folder / "link.txt");
  EXPECT_EQ(write_report((folder / "link.txt").string(), "0", zeros), save_outcome::saved);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "link.txt")));
  EXPECT_EQ(read_file(folder / "real" / "report.txt"), report);
}

TEST_F(ReportFile, UnprivilegedUserSavesWherePermitted) {
  // Shows that the child processes below fail for the reason each one sets up.
  const fs::path target = folder / "open.txt";
  write_file(target, "old", fs::perms(0666));
  EXPECT_EQ(run_in_child({.unprivileged = true}, [&] { return write_report(target.string(), "0", zeros); }),
            outcome_code(save_outcome::saved));
  EXPECT_EQ(read_file(target), report);
}

TEST_F(ReportFile, RootReplacesAnotherUsersWritableFileAndGivesItBack) {
  if (!running_as_root()) GTEST_SKIP() << "needs root to hand a file to another user";
  const fs::path target = folder / "theirs.txt";
  write_file(target, "old", fs::perms(0644));
  const user_ids nobody = nobody_ids();
  ASSERT_EQ(chown(target.c_str(), nobody.uid, nobody.gid), 0);

  EXPECT_EQ(write_report(target.string(), "0", zeros), save_outcome::saved);
  EXPECT_EQ(read_file(target), report);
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

void PrintTo(const link_rule_case& c, std::ostream* out) { *out << c.name; }

class LinkInSharedFolder : public ReportFile, public testing::WithParamInterface<link_rule_case> {
 protected:
  void SetUp() override {
    ReportFile::SetUp();
    if (!running_as_root()) GTEST_SKIP() << "needs root to hand links to other users";
  }
};

TEST_P(LinkInSharedFolder, IsFollowedOnlyWhenItsOwnerMayBeTrusted) {
  const link_rule_case& c = GetParam();
  const fs::path victim = folder / "victim.txt";
  write_file(victim, old_content);
  const fs::path shared = make_folder(folder / "shared", c.folder_mode, c.folder_owner);
  const fs::path link = plant_link(victim, shared / "report.txt", c.link_owner);
  const auto before = snapshot(folder);

  const save_outcome outcome = write_report(link.string(), "0", zeros);
  if (c.followed) {
    EXPECT_EQ(outcome, save_outcome::saved);
    EXPECT_EQ(read_file(victim), report);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  } else {
    EXPECT_EQ(outcome, save_outcome::cannot_create);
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
  fs::perms final_mode;
};

void PrintTo(const mode_case& c, std::ostream* out) { *out << c.name; }

class ReportFileMode : public ReportFile, public testing::WithParamInterface<mode_case> {};

TEST_P(ReportFileMode, IsPrivateWhileWrittenAndThenFinal) {
  const mode_case& c = GetParam();
  const fs::path target = folder / "report.txt";
  if (c.existing) write_file(target, "old", *c.existing);
  std::optional<mode_t> mode_while_written;
  {
    const process_umask mask(c.umask);
    const auto look = [&](int fd) {
      struct stat info {};
      if (fstat(fd, &info) == 0) mode_while_written = info.st_mode & 07777;
    };
    EXPECT_EQ(replace_file_contents(target.string(), report, look), save_outcome::saved);
  }
  EXPECT_EQ(mode_while_written, std::optional<mode_t>(0600));
  EXPECT_EQ(fs::status(target).permissions(), c.final_mode);
  EXPECT_EQ(read_file(target), report);
}

INSTANTIATE_TEST_SUITE_P(Umasks, ReportFileMode,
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
  std::function<fs::path(const fs::path& folder)> prepare;  // returns the target
  child_limits limits;
  save_outcome expected;
  bool needs_root = false;  // to give files and links to other users
};

void PrintTo(const fault_case& c, std::ostream* out) { *out << c.name; }

class ReportFault : public ReportFile, public testing::WithParamInterface<fault_case> {
 protected:
  void SetUp() override {
    ReportFile::SetUp();
    if (GetParam().needs_root && !running_as_root())
      GTEST_SKIP() << "needs root to hand files to other users";
  }
};

TEST_P(ReportFault, ReportsTheFailureAndChangesNothing) {
  const fs::path target = GetParam().prepare(folder);
  const auto before = snapshot(folder);
  EXPECT_EQ(run_in_child(GetParam().limits, [&] { return write_report(target.string(), "0", zeros); }),
            outcome_code(GetParam().expected));
  EXPECT_EQ(snapshot(folder), before);
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, ReportFault,
    testing::Values(fault_case{"write_protected_file",
                               [](const fs::path& folder) {
                                 write_file(folder / "locked.txt", old_content, fs::perms(0444));
                                 return folder / "locked.txt";
                               },
                               {.unprivileged = true},
                               save_outcome::cannot_create},
                    // No write bit for anyone protects the file from root's privilege too.
                    fault_case{"write_protected_file_as_root",
                               [](const fs::path& folder) {
                                 write_file(folder / "locked.txt", old_content, fs::perms(0444));
                                 return folder / "locked.txt";
                               },
                               {},
                               save_outcome::cannot_create},
                    // Another user's links in a shared folder are never followed,
                    // wherever they sit on the way to the file.
                    fault_case{"strangers_dangling_link_in_shared_folder",
                               [](const fs::path& folder) {
                                 const fs::path shared = make_shared_folder(folder / "shared");
                                 return plant_link(folder / "elsewhere.txt", shared / "report.txt", stranger);
                               },
                               {},
                               save_outcome::cannot_create,
                               true},
                    fault_case{"strangers_link_as_a_folder_of_the_path",
                               [](const fs::path& folder) {
                                 fs::create_directory(folder / "private");
                                 write_file(folder / "private" / "victim.txt", old_content);
                                 const fs::path shared = make_shared_folder(folder / "shared");
                                 return plant_link(folder / "private", shared / "docs", stranger) /
                                        "victim.txt";
                               },
                               {},
                               save_outcome::cannot_create,
                               true},
                    fault_case{"strangers_link_further_down_a_chain_of_own_links",
                               [](const fs::path& folder) {
                                 write_file(folder / "victim.txt", old_content);
                                 const fs::path shared = make_shared_folder(folder / "shared");
                                 plant_link(folder / "victim.txt", shared / "planted", stranger);
                                 fs::create_symlink(shared / "planted", folder / "mine.txt");
                                 return folder / "mine.txt";
                               },
                               {},
                               save_outcome::cannot_create,
                               true},
                    fault_case{"file_in_write_protected_folder",
                               [](const fs::path& folder) {
                                 fs::create_directory(folder / "shut");
                                 write_file(folder / "shut" / "open.txt", old_content, fs::perms(0666));
                                 fs::permissions(folder / "shut", fs::perms(0555));
                                 return folder / "shut" / "open.txt";
                               },
                               {.unprivileged = true},
                               save_outcome::cannot_create},
                    fault_case{"new_file_in_write_protected_folder",
                               [](const fs::path& folder) {
                                 fs::create_directory(folder / "shut");
                                 fs::permissions(folder / "shut", fs::perms(0555));
                                 return folder / "shut" / "new.txt";
                               },
                               {.unprivileged = true},
                               save_outcome::cannot_create},
                    fault_case{"missing_folder",
                               [](const fs::path& folder) { return folder / "missing" / "new.txt"; },
                               {},
                               save_outcome::cannot_create},
                    fault_case{"file_where_a_folder_should_be",
                               [](const fs::path& folder) {
                                 write_file(folder / "plain", old_content);
                                 return folder / "plain" / "new.txt";
                               },
                               {},
                               save_outcome::cannot_create},
                    fault_case{"folder_where_the_file_should_be",
                               [](const fs::path& folder) {
                                 fs::create_directory(folder / "report.txt");
                                 write_file(folder / "report.txt" / "inside.txt", old_content);
                                 return folder / "report.txt";
                               },
                               {},
                               save_outcome::cannot_create},
                    fault_case{"fifo_where_the_file_should_be",
                               [](const fs::path& folder) {
                                 mkfifo((folder / "pipe.txt").c_str(), 0666);
                                 return folder / "pipe.txt";
                               },
                               {},
                               save_outcome::cannot_create},
                    fault_case{
                        "name_too_long",
                        [](const fs::path& folder) { return folder / (std::string(300, 'n') + ".txt"); },
                        {},
                        save_outcome::cannot_create},
                    fault_case{"write_fails_midway",
                               [](const fs::path& folder) {
                                 write_file(folder / "old.txt", old_content);
                                 return folder / "old.txt";
                               },
                               {.file_size_limit = 100},
                               save_outcome::cannot_write},
                    fault_case{"write_fails_midway_for_a_new_file",
                               [](const fs::path& folder) { return folder / "new.txt"; },
                               {.file_size_limit = 100},
                               save_outcome::cannot_write}),
    row_name);

}  // namespace
