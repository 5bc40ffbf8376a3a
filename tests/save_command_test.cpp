// SPDX-License-Identifier: MIT
// The save command on a real main window, with the dialog and the question
// answered through the test platform.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include "Unit_Quarvelline.h"
#include "fake_platform.h"
#include "file_names.h"
#include "first_save_folder.h"
#include "named_rows.h"
#include "qt_print.h"
#include "report.h"

namespace {

using quarvelline::report_bytes;
using quarvelline::result_texts;
using quarvelline::ui::answer;
using quarvelline::ui::on_disk;

// What a fresh window shows in every result.
const result_texts zeros = [] {
  // Filled in a lambda run once, so that the constant can stay const.
  result_texts texts;
  texts.fill("0");
  return texts;
}();
// The texts are spelled out here and not taken from the program, so a changed wording there makes
// the tests fail.
const QString cannot_create =
    "Невозможно создать файл. Возможно, Вы пытаетесь перезаписать файл, защищённый от записи.";
const QString cannot_write =
    "Невозможно записать содержимое файла. Возможно, Вы пытаетесь записать файл на полностью заполненный "
    "носитель информации.";
const QString unrepresentable_path =
    "Невозможно сохранить файл по выбранному пути: в имени одной из папок на нём есть знаки не в кодировке "
    "UTF-8. Переименуйте папку или выберите другую.";

// A file that cannot be opened gives a marker instead of empty bytes, so it cannot pass for an
// empty file in a comparison.
QByteArray read_file(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// ASSERT_TRUE leaves only this function, which must return void for it; the calling test goes on.
// The destructor of QFile closes the file, so the bytes are written out by the time this returns.
void write_file(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray bytes_of(const std::string& text) { return QByteArray::fromStdString(text); }

namespace fs = std::filesystem;

// By the bytes of the path: Qt would read another file for a name that is not UTF-8.
QByteArray read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  // These iterators read the stream's buffer directly, and reaching the end does not mark the
  // stream as failed. The check of file below therefore still tells whether it was opened, and an
  // empty file gives empty bytes.
  const std::string bytes{std::istreambuf_iterator<char>(file), {}};
  return file ? QByteArray::fromStdString(bytes) : QByteArray("<unreadable>");
}

// Lowers the file-size limit of this process for one save, so that writing
// fails partway as on a full medium.
class file_size_limit {
 public:
  // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored the write fails with an error instead, which the save can report. The former handler
  // is kept for the destructor.
  explicit file_size_limit(rlim_t bytes) : old_handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &old_);
    // Only the soft limit goes down. The hard limit stays, because a process without privileges
    // could not raise it again afterwards.
    const rlimit lowered{bytes, old_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~file_size_limit() {
    // The limit goes back before the handler does, so no write can meet the low limit while the
    // signal is deadly again.
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  void (*old_handler_)(int);
};

// Each test gets its own temporary folder, scripted desktop and window. The current folder belongs
// to the whole process, and a save moves it, so it has to be put back between tests.
class SaveCommand : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }
  // Runs before the members are destroyed, so the process has left the temporary folder by the
  // time that is removed, and the next test reads the right start directory.
  void TearDown() override { QDir::setCurrent(start_directory); }

  // Runs the command with the user choosing path (or cancelling) and giving
  // the listed answers.
  void save(std::optional<QString> path, std::initializer_list<answer> answers = {}) {
    desktop.save_choices.push_back(std::move(path));
    // Replaces the list instead of adding to it, so answers left from an earlier save in the same
    // test cannot serve this one.
    desktop.answers.assign(answers);
    window.Save_asClick();
    EXPECT_TRUE(desktop.answers.empty()) << "a question expected by the test was not asked";
  }
  QString in_folder(const QString& name) const { return folder.filePath(name); }

  // Read while the fixture is constructed, before a save can move the current folder.
  const QString start_directory = QDir::currentPath();
  QTemporaryDir folder;
  // Must be declared before window, which is constructed with it; members are destroyed in reverse
  // order, so it also outlives the window.
  quarvelline::ui::fake_platform desktop;
  TQuarvelline window{desktop};
};

TEST_F(SaveCommand, FirstSaveOffersTheDialogSettingsAndWritesTheWindowsTexts) {
  const QString path = in_folder("Save Quarvelline.txt");  // the dialog has appended ".txt"
  save(path);

  ASSERT_EQ(desktop.save_dialogs.size(), 1u);
  const auto& dialog = desktop.save_dialogs.front();
  EXPECT_EQ(dialog.title, "Сохранить исходные данные и результаты расчёта");
  EXPECT_EQ(dialog.name_filters, QStringList({"Текстовые документы (*.txt)", "Все файлы (*.*)"}));
  EXPECT_EQ(dialog.selected_filter, "Текстовые документы (*.txt)");
  EXPECT_EQ(dialog.default_suffix, "txt");
  EXPECT_EQ(dialog.file_name, "Save Quarvelline");

  // An untouched window has "0" as its input and in every result, and the file must match the
  // report byte for byte.
  EXPECT_EQ(read_file(path), bytes_of(report_bytes("0", zeros)));
  EXPECT_TRUE(desktop.questions.isEmpty());
  EXPECT_TRUE(desktop.messages.isEmpty());
  // The temporary folder's path may lead through a link, while the current folder is given with
  // links resolved, hence canonicalPath.
  EXPECT_EQ(QDir::currentPath(), QDir(folder.path()).canonicalPath());
  EXPECT_EQ(window.ui().SaveDialog1.file_name, path);
}

TEST_F(SaveCommand, CancelledDialogChangesNothing) {
  // No path stands for a cancelled dialog. Neither the remembered name nor the current folder may
  // move then.
  save(std::nullopt);
  EXPECT_TRUE(desktop.questions.isEmpty());
  EXPECT_TRUE(desktop.messages.isEmpty());
  EXPECT_EQ(window.ui().SaveDialog1.file_name, "Save Quarvelline");
  EXPECT_EQ(QDir::currentPath(), start_directory);
  EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(SaveCommand, ExistingFileIsReplacedOnlyOnYes) {
  const QString path = in_folder("old.txt");
  // With old content longer than the new one, a save that overwrote without cutting the file would
  // leave a tail of x behind and fail the last comparison.
  const QByteArray old_content(3000, 'x');  // longer than a report
  write_file(path, old_content);

  save(path, {answer::no});
  EXPECT_EQ(desktop.questions, QStringList("Перезаписать существующий файл " + path + " ?"));
  EXPECT_EQ(read_file(path), old_content);
  EXPECT_EQ(window.ui().SaveDialog1.file_name, path);  // proposed again although given up
  // The folder is entered once a path is chosen, even if the answer then keeps the file from being
  // written.
  EXPECT_EQ(QDir::currentPath(), QDir(folder.path()).canonicalPath());

  save(path, {answer::yes});
  EXPECT_EQ(desktop.save_dialogs.back().file_name, path);
  EXPECT_EQ(read_file(path), bytes_of(report_bytes("0", zeros)));
  EXPECT_TRUE(desktop.messages.isEmpty());
}

TEST_F(SaveCommand, SavingTwiceAsksTheSecondTimeAndWritesTheCurrentTexts) {
  const QString path = in_folder("twice.txt");
  save(path);
  EXPECT_TRUE(desktop.questions.isEmpty());

  window.ui().Edit1->setText("15");
  // The texts differ from each other, so two results swapped in the report would show. They are
  // put straight on the labels: the report must carry what the window displays, including text
  // such as "менее 0,0001".
  const result_texts shown = {"2700", "0,150", "менее 0,0001", "0,0047", "10", "1,5", "33,3"};
  const auto labels = window.ui().result_labels();
  for (std::size_t i = 0; i < shown.size(); ++i) labels.at(i)->setText(QString::fromStdString(shown[i]));

  save(path, {answer::yes});
  // One question over both saves: the first found no file at the path, the second found the file
  // written by the first.
  EXPECT_EQ(desktop.questions.size(), 1);
  EXPECT_EQ(desktop.save_dialogs.back().file_name, path);
  EXPECT_EQ(read_file(path), bytes_of(report_bytes("15", shown)));
}

TEST_F(SaveCommand, FolderInTheFilesPlaceIsReportedWithoutAQuestion) {
  const QString path = in_folder("taken.txt");
  // The folder bears the very name the report should get, so the file cannot be created there.
  ASSERT_TRUE(QDir(folder.path()).mkdir("taken.txt"));
  save(path);
  EXPECT_TRUE(desktop.questions.isEmpty());
  EXPECT_EQ(desktop.messages, QStringList(cannot_create));
  EXPECT_TRUE(QFileInfo(path).isDir());
  // The chosen path is remembered even when the save fails.
  EXPECT_EQ(window.ui().SaveDialog1.file_name, path);
}

TEST_F(SaveCommand, FailedWriteIsReportedAndKeepsTheOldFile) {
  const QString path = in_folder("full.txt");
  const QByteArray old_content = "the former report";
  write_file(path, old_content);
  {
    // The limit of 100 bytes lets the 17 bytes of old content stand but stops the longer report
    // partway. It holds for the whole process, so the block ends it before anything else is
    // written or checked.
    const file_size_limit limit(100);
    save(path, {answer::yes});
  }
  EXPECT_EQ(desktop.messages, QStringList(cannot_write));
  EXPECT_EQ(read_file(path), old_content);
  // Hidden entries are listed too, so a partly written temporary file left beside the old one
  // would be found.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList("full.txt"));
}

// Qt shows a byte that is not UTF-8 in a folder's name as U+FFFD, and so
// does the dialog; the report goes into the folder the user chose, or nowhere
// with a message when another name on disk reads the same.
struct odd_folder_case {
  // Also serves as the test's name, so it keeps to letters, digits and underscores.
  const char* name;
  std::vector<const char*> folders;  // made beside each other, bytes
  const char* saved_in;              // nullptr: nowhere
};

// GoogleTest finds this by the argument's type and prints the name in place of the raw contents of
// the row.
void PrintTo(const odd_folder_case& c, std::ostream* out) { *out << c.name; }

class SaveIntoOddFolder : public SaveCommand, public testing::WithParamInterface<odd_folder_case> {};

TEST_P(SaveIntoOddFolder, WritesWhereTheUserChoseOrNowhere) {
  const odd_folder_case& c = GetParam();
  const fs::path root = on_disk(folder.path());
  // Made through std::filesystem, which passes the bytes on unchanged; a QString could not carry a
  // byte such as 0xFF.
  for (const char* made : c.folders) ASSERT_TRUE(fs::create_directory(root / made));
  // Encoded as UTF-8, U+FFFD becomes the bytes EF BF BD. Taken literally, this path therefore
  // names only the folder spelled with those bytes, and never "bad\xff", though both look the same
  // in the dialog.
  const QString chosen = folder.path() + QStringLiteral("/bad\uFFFD/report.txt");  // as the dialog gives it

  save(chosen);

  for (const char* made : c.folders) {
    SCOPED_TRACE(made);
    // Compares the characters, not the pointers, and checks for nullptr first, since a string_view
    // cannot be compared with that. For a row saved nowhere this is false for every folder.
    const bool chosen_folder = c.saved_in && std::string_view(made) == c.saved_in;
    // Checked in each folder made, so a report put into the wrong one of two lookalikes fails as
    // well.
    EXPECT_EQ(fs::exists(root / made / "report.txt"), chosen_folder);
    if (chosen_folder) {
      EXPECT_EQ(read_file(root / made / "report.txt"), bytes_of(report_bytes("0", zeros)));
      EXPECT_EQ(fs::current_path(), root / made);
    }
  }
  EXPECT_EQ(desktop.messages, c.saved_in ? QStringList{} : QStringList{unrepresentable_path});
  EXPECT_TRUE(desktop.questions.isEmpty());
}

// In the last two rows both folders read as "bad" and U+FFFD, so the choice is ambiguous and
// nothing is written, even where one of them has exactly the bytes that Qt would encode.
INSTANTIATE_TEST_SUITE_P(
    Folders, SaveIntoOddFolder,
    testing::Values(odd_folder_case{"byte_not_utf8", {"bad\xff"}, "bad\xff"},
                    odd_folder_case{"replacement_character_itself", {"bad\xef\xbf\xbd"}, "bad\xef\xbf\xbd"},
                    odd_folder_case{"both_read_alike", {"bad\xff", "bad\xef\xbf\xbd"}, nullptr},
                    odd_folder_case{"two_bytes_read_alike", {"bad\xff", "bad\xfe"}, nullptr}),
    row_name);

using quarvelline::testing_folders::first_save_case;

class FirstSaveFolder : public SaveCommand, public testing::WithParamInterface<first_save_case> {};

TEST_P(FirstSaveFolder, SuitsWhereTheProgramRunsFrom) {
  const QString documents = in_folder("Документы");
  quarvelline::testing_folders::arrange(desktop, GetParam(), documents);
  // Cancelled, because only the name proposed to the dialog matters here.
  save(std::nullopt);
  ASSERT_EQ(desktop.save_dialogs.size(), 1u);
  EXPECT_EQ(desktop.save_dialogs[0].file_name,
            quarvelline::testing_folders::proposed_name(GetParam(), documents, "Save Quarvelline"));
  EXPECT_EQ(window.ui().SaveDialog1.file_name, "Save Quarvelline") << "only the dialog is told";
}

INSTANTIATE_TEST_SUITE_P(Folders, FirstSaveFolder,
                         testing::ValuesIn(quarvelline::testing_folders::first_save_cases), row_name);

// Installed: under a folder the system's packages own, named by whole names.
struct installed_case {
  const char* name;
  const char* executable;
  bool installed;
};

void PrintTo(const installed_case& c, std::ostream* out) { *out << c.executable; }

class InstalledProgram : public testing::TestWithParam<installed_case> {};

TEST_P(InstalledProgram, IsOneUnderASystemFolder) {
  // Decided from the path's text: "/usr/../home/u/quarvelline" leads back out and counts as not
  // installed, "/usrdata" merely begins with the same letters, and an empty path, for an unknown
  // executable, gives false.
  EXPECT_EQ(quarvelline::ui::is_installed_program(GetParam().executable), GetParam().installed);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, InstalledProgram,
    testing::Values(installed_case{"usr_lib", "/usr/lib/quarvelline/quarvelline", true},
                    installed_case{"usr_local", "/usr/local/lib/quarvelline/quarvelline", true},
                    installed_case{"opt", "/opt/quarvelline/quarvelline", true},
                    installed_case{"snap", "/snap/quarvelline/12/usr/lib/quarvelline/quarvelline", true},
                    installed_case{"bin", "/bin/quarvelline", true},
                    installed_case{"build_tree", "/home/u/build/ui/quarvelline", false},
                    installed_case{"usr_inside_home", "/home/u/usr/lib/quarvelline", false},
                    installed_case{"name_starting_like_usr", "/usrdata/quarvelline", false},
                    installed_case{"back_out_of_usr", "/usr/../home/u/quarvelline", false},
                    installed_case{"tmp", "/tmp/quarvelline", false}, installed_case{"unknown", "", false}),
    row_name);

// After a save the dialog proposes that file again, wherever it is.
TEST_F(SaveCommand, LaterSavesProposeTheLastFileEvenInAProtectedFolder) {
  const QString path = in_folder("report.txt");
  save(path);
  // The save has made the report's folder the current one, so this marks that very folder as not
  // writable. The second dialog must still offer the full path there.
  desktop.writable_folders[fs::current_path()] = false;
  save(std::nullopt);
  ASSERT_EQ(desktop.save_dialogs.size(), 2u);
  EXPECT_EQ(desktop.save_dialogs[1].file_name, path);
}

// The real check, with real permission bits: as "nobody" in a child, since
// root may write anywhere.
bool child_can_create_files_in(const fs::path& folder) {
  // Changing the user cannot be undone, so it happens in a child process and the test itself stays
  // root. The answer comes back as the exit status: 0 for yes, 1 for no.
  const pid_t child = fork();
  if (child == 0) {
    const passwd* nobody = getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    // The groups go first and the user last, since after setuid the process no longer has the
    // right to change its groups. Status 90 reports a failed change, so it is not mistaken for an
    // answer.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) _exit(90);
    // _exit skips the exit handlers and buffered output copied from the parent, which would
    // otherwise run or appear twice.
    _exit(quarvelline::ui::desktop_platform().can_create_files_in(folder) ? 0 : 1);
  }
  int status = 0;
  // A failed fork, a child ended by a signal or a status above 1, such as 90, is no answer, so it
  // throws instead of returning false.
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
    throw std::runtime_error("the unprivileged child did not run");
  return WEXITSTATUS(status) == 0;
}

TEST(CanCreateFilesIn, FollowsThePermissionBitsForAnUnprivilegedUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  const QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const fs::path root = on_disk(dir.path());
  // A temporary folder is open to its owner only. Without the right to pass through it, the other
  // user would be refused in "shared" too, whatever its own bits say.
  fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  ASSERT_TRUE(fs::create_directory(root / "installed"));
  ASSERT_TRUE(fs::create_directory(root / "shared"));
  // Set explicitly, because the mode of a newly created folder depends on the process's umask.
  fs::permissions(root / "installed", fs::perms(0755));
  fs::permissions(root / "shared", fs::perms(01777));
  EXPECT_FALSE(child_can_create_files_in(root / "installed"));
  EXPECT_TRUE(child_can_create_files_in(root / "shared"));
  // A folder that does not exist gives a plain no; an exception in the child would end it and make
  // the helper throw.
  EXPECT_FALSE(child_can_create_files_in(root / "missing"));
}

// Whether a name counts as an existing file for the overwrite question, on
// the real file system: anything there but a folder does.
struct existence_case {
  const char* name;
  std::function<void(const QDir& folder)> make;  // makes "name" in the folder, or nothing
  bool exists;
};

void PrintTo(const existence_case& c, std::ostream* out) { *out << c.name; }

class FileExists : public testing::TestWithParam<existence_case> {};

TEST_P(FileExists, CountsEverythingButAFolder) {
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QDir dir(folder.path());
  GetParam().make(dir);
  const std::filesystem::path name = on_disk(dir.filePath("name"));
  // Asks the real desktop platform, not the scripted one used by the save tests.
  EXPECT_EQ(quarvelline::ui::desktop_platform().file_exists(name), GetParam().exists);
}

void make_file(const QDir& dir, const QString& name) { write_file(dir.filePath(name), "x"); }
// The target is turned into a full path in the same folder and need not exist. With "name" as the
// target the link points to itself.
void make_link(const QDir& dir, const QString& target) {
  ASSERT_TRUE(QFile::link(dir.filePath(target), dir.filePath("name")));
}

// A link is judged by where it leads: to a folder it does not count, to a file it does. One that
// leads nowhere, or round to itself, counts as existing.
INSTANTIATE_TEST_SUITE_P(
    Names, FileExists,
    testing::Values(existence_case{"missing", [](const QDir&) {}, false},
                    existence_case{"file", [](const QDir& d) { make_file(d, "name"); }, true},
                    existence_case{"folder", [](const QDir& d) { d.mkdir("name"); }, false},
                    existence_case{"link_to_a_file",
                                   [](const QDir& d) {
                                     make_file(d, "real");
                                     make_link(d, "real");
                                   },
                                   true},
                    // Saving would follow the link and create its target.
                    existence_case{"link_to_nothing", [](const QDir& d) { make_link(d, "missing"); }, true},
                    existence_case{"link_to_itself", [](const QDir& d) { make_link(d, "name"); }, true},
                    existence_case{"link_to_a_folder",
                                   [](const QDir& d) {
                                     d.mkdir("real");
                                     make_link(d, "real");
                                   },
                                   false},
                    existence_case{"fifo",
                                   [](const QDir& d) {
                                     // A check that opened the name for reading would hang here
                                     // until a writer appeared.
                                     ASSERT_EQ(
                                         mkfifo(QFile::encodeName(d.filePath("name")).constData(), 0666), 0);
                                   },
                                   true}),
    row_name);

// A link whose target is missing: the question names what the user chose,
// and only a link the user may trust is followed to create its target.
struct dangling_case {
  const char* name;
  // Such rows need root, since only root can give the link to another user.
  bool planted;  // by another user in a folder that everyone writes to, like /tmp
  answer reply;
  // What the user must be told after the reply; empty when the save succeeds or is given up.
  QStringList messages;
  bool target_created;
};

void PrintTo(const dangling_case& c, std::ostream* out) { *out << c.name; }

class SaveThroughDanglingLink : public SaveCommand, public testing::WithParamInterface<dangling_case> {};

TEST_P(SaveThroughDanglingLink, AsksWithTheChosenName) {
  const dangling_case& c = GetParam();
  if (c.planted && geteuid() != 0) GTEST_SKIP() << "needs root to hand a link to another user";
  const QString target = in_folder("elsewhere.txt");
  QString link = in_folder("report.txt");
  if (c.planted) {
    const QString shared = in_folder("shared");
    ASSERT_TRUE(QDir(folder.path()).mkdir("shared"));
    // mkdir is subject to the umask, so the mode is set afterwards: writable by everyone, with the
    // sticky bit.
    ASSERT_EQ(chmod(QFile::encodeName(shared).constData(), 01777), 0);
    link = shared + "/report.txt";
  }
  // The target is never created beforehand, so the link dangles until a save makes the file.
  ASSERT_TRUE(QFile::link(target, link));
  if (c.planted) {
    const passwd* nobody = getpwnam("nobody");
    // lchown changes the link itself, where chown would follow it and fail on the missing target.
    // A group of -1 leaves the group alone.
    ASSERT_EQ(lchown(QFile::encodeName(link).constData(), nobody ? nobody->pw_uid : 65534, gid_t(-1)), 0);
  }

  save(link, {c.reply});
  // The question shows the link's path, not the target's.
  EXPECT_EQ(desktop.questions, QStringList("Перезаписать существующий файл " + link + " ?"));
  EXPECT_EQ(desktop.messages, c.messages);
  EXPECT_EQ(QFileInfo::exists(target), c.target_created);
  if (c.target_created) {
    EXPECT_EQ(read_file(target), bytes_of(report_bytes("0", zeros)));
  }
  // The link must survive: a save writes through it and does not put a regular file in its place.
  EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// The last two rows give the same answer and differ in the link's owner and folder: the user's own
// link leads to a new file, the other's to the message that the file cannot be created, with no
// target made.
INSTANTIATE_TEST_SUITE_P(
    Links, SaveThroughDanglingLink,
    testing::Values(dangling_case{"own_link_answered_no", false, answer::no, {}, false},
                    dangling_case{"own_link_answered_yes", false, answer::yes, {}, true},
                    dangling_case{"planted_link_answered_yes", true, answer::yes, {cannot_create}, false}),
    row_name);

}  // namespace
