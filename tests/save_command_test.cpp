// The save command on a real main window, with the dialog and the question
// answered through the test platform.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <csignal>

#include "Unit_Quarvelline.h"
#include "fake_platform.h"
#include "report.h"

// Readable failures: texts as text rather than as lists of characters.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
void PrintTo(const QStringList& texts, std::ostream* out) {
  *out << '{';
  for (const QString& text : texts) {
    PrintTo(text, out);
    *out << ' ';
  }
  *out << '}';
}

namespace {

using quarvelline::report_bytes;
using quarvelline::result_texts;
using quarvelline::ui::answer;

const result_texts zeros = {"0", "0", "0", "0", "0", "0", "0"};
const QString cannot_create =
    "Невозможно создать файл. Возможно, Вы пытаетесь перезаписать файл, защищённый от записи.";
const QString cannot_write =
    "Невозможно записать содержимое файла. Возможно, Вы пытаетесь записать файл на полностью заполненный "
    "носитель информации.";

QByteArray read_file(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void write_file(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray bytes_of(const std::string& text) { return QByteArray::fromStdString(text); }

// Lowers the file-size limit of this process for one save, so that writing
// fails partway as on a full medium.
class file_size_limit {
 public:
  explicit file_size_limit(rlim_t bytes) : old_handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &old_);
    const rlimit lowered{bytes, old_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~file_size_limit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  void (*old_handler_)(int);
};

class SaveCommand : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }
  void TearDown() override { QDir::setCurrent(start_directory); }

  // Runs the command with the user choosing path (or cancelling) and giving
  // the listed answers.
  void save(std::optional<QString> path, std::initializer_list<answer> answers = {}) {
    desktop.save_choices.push_back(std::move(path));
    desktop.answers.assign(answers);
    window.Save_asClick();
    EXPECT_TRUE(desktop.answers.empty()) << "a question expected by the test was not asked";
  }
  QString in_folder(const QString& name) const { return folder.filePath(name); }

  const QString start_directory = QDir::currentPath();
  QTemporaryDir folder;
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

  EXPECT_EQ(read_file(path), bytes_of(report_bytes("0", zeros)));
  EXPECT_TRUE(desktop.questions.isEmpty());
  EXPECT_TRUE(desktop.messages.isEmpty());
  EXPECT_EQ(QDir::currentPath(), QDir(folder.path()).canonicalPath());
  EXPECT_EQ(window.SaveDialog1.file_name, path);
}

TEST_F(SaveCommand, CancelledDialogChangesNothing) {
  save(std::nullopt);
  EXPECT_TRUE(desktop.questions.isEmpty());
  EXPECT_TRUE(desktop.messages.isEmpty());
  EXPECT_EQ(window.SaveDialog1.file_name, "Save Quarvelline");
  EXPECT_EQ(QDir::currentPath(), start_directory);
  EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(SaveCommand, ExistingFileIsReplacedOnlyOnYes) {
  const QString path = in_folder("old.txt");
  const QByteArray old_content(3000, 'x');  // longer than a report
  write_file(path, old_content);

  save(path, {answer::no});
  EXPECT_EQ(desktop.questions, QStringList("Перезаписать существующий файл " + path + " ?"));
  EXPECT_EQ(read_file(path), old_content);
  EXPECT_EQ(window.SaveDialog1.file_name, path);  // proposed again although given up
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

  window.Edit1->setText("15");
  const result_texts shown = {"2700", "0,150", "менее 0,0001", "0,0047", "10", "1,5", "33,3"};
  QLabel* const labels[] = {window.Label1, window.Label2, window.Label3, window.Label4,
                            window.Label5, window.Label6, window.Label7};
  for (std::size_t i = 0; i < shown.size(); ++i) labels[i]->setText(QString::fromStdString(shown[i]));

  save(path, {answer::yes});
  EXPECT_EQ(desktop.questions.size(), 1);
  EXPECT_EQ(desktop.save_dialogs.back().file_name, path);
  EXPECT_EQ(read_file(path), bytes_of(report_bytes("15", shown)));
}

TEST_F(SaveCommand, FolderInTheFilesPlaceIsReportedWithoutAQuestion) {
  const QString path = in_folder("taken.txt");
  ASSERT_TRUE(QDir(folder.path()).mkdir("taken.txt"));
  save(path);
  EXPECT_TRUE(desktop.questions.isEmpty());
  EXPECT_EQ(desktop.messages, QStringList(cannot_create));
  EXPECT_TRUE(QFileInfo(path).isDir());
  EXPECT_EQ(window.SaveDialog1.file_name, path);
}

TEST_F(SaveCommand, FailedWriteIsReportedAndKeepsTheOldFile) {
  const QString path = in_folder("full.txt");
  const QByteArray old_content = "the former report";
  write_file(path, old_content);
  {
    const file_size_limit limit(100);
    save(path, {answer::yes});
  }
  EXPECT_EQ(desktop.messages, QStringList(cannot_write));
  EXPECT_EQ(read_file(path), old_content);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList("full.txt"));
}

}  // namespace
