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
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quarvelline::report_bytes;
using quarvelline::result_texts;
using quarvelline::save_outcome;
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

std::vector<std::u32string> default_lines() {
  const std::u32string stars(67, U'*'), dashes(67, U'-');
  return {
      stars,
      U"*                       Quarvelline 4.0.0.0                       *",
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
                                                    U"5?6"}),
                         [](const auto& info) { return std::string(info.param.name); });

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

bool drop_privileges() {
  if (geteuid() != 0) return true;
  const passwd* nobody = getpwnam("nobody");
  const uid_t uid = nobody ? nobody->pw_uid : 65534;
  const gid_t gid = nobody ? nobody->pw_gid : 65534;
  return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
}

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

struct fault_case {
  const char* name;
  std::function<fs::path(const fs::path& folder)> prepare;  // returns the target
  child_limits limits;
  save_outcome expected;
};

void PrintTo(const fault_case& c, std::ostream* out) { *out << c.name; }

class ReportFault : public ReportFile, public testing::WithParamInterface<fault_case> {};

TEST_P(ReportFault, ReportsTheFailureAndChangesNothing) {
  const fs::path target = GetParam().prepare(folder);
  const auto before = snapshot(folder);
  EXPECT_EQ(run_in_child(GetParam().limits, [&] { return write_report(target.string(), "0", zeros); }),
            outcome_code(GetParam().expected));
  EXPECT_EQ(snapshot(folder), before);
}

const std::string old_content = "the former report, which must survive\r\n";

INSTANTIATE_TEST_SUITE_P(
    Matrix, ReportFault,
    testing::Values(fault_case{"write_protected_file",
                               [](const fs::path& folder) {
                                 write_file(folder / "locked.txt", old_content, fs::perms(0444));
                                 return folder / "locked.txt";
                               },
                               {.unprivileged = true},
                               save_outcome::cannot_create},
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
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
