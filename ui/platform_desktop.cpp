// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardPaths>
#include <system_error>

#include "application.h"
#include "file_names.h"
#include "platform.h"
#include "window_placement.h"

namespace quarvelline::ui {

namespace {

// A modal box owned by its window, so it stays above it, yet centred on the
// screen rather than over the owner as Qt places a dialog.
class screen_centred_box : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);  // sizes the box and puts it over the owner
    if (!event->spontaneous()) centre_on_screen(this);
  }
};

// A Yes/No box that only its two buttons close: Escape and the title bar's
// close button would otherwise answer for the user.
class question_box : public screen_centred_box {
 public:
  question_box(QWidget* owner, const QString& text)
      : screen_centred_box(QMessageBox::Question, QStringLiteral("Внимание!"), text,
                           QMessageBox::Yes | QMessageBox::No, owner) {
    setDefaultButton(QMessageBox::Yes);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) return;
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    if (!clickedButton()) return event->ignore();
    QMessageBox::closeEvent(event);
  }
};

void show_box(QWidget* owner, QMessageBox::Icon icon, const QString& text) {
  screen_centred_box box(icon, application_title(), text, QMessageBox::Ok, owner);
  box.exec();
}

class desktop : public platform {
 public:
  void show_message(QWidget* owner, const QString& text) override {
    show_box(owner, QMessageBox::NoIcon, text);
  }
  void show_error(QWidget* owner, const QString& text) override {
    show_box(owner, QMessageBox::Critical, text);
  }

  answer ask_question(QWidget* owner, const QString& text) override {
    question_box box(owner, text);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Yes) ? answer::yes : answer::no;
  }

  std::optional<QString> choose_save_file(QWidget* owner, const save_dialog_settings& settings) override {
    QFileDialog dialog(owner, settings.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The save command asks about overwriting itself.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setSizeGripEnabled(true);
    dialog.setNameFilters(settings.name_filters);
    dialog.selectNameFilter(settings.selected_filter);
    dialog.setDefaultSuffix(settings.default_suffix);
    dialog.selectFile(settings.file_name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
  }

  void open_url(QWidget*, const QUrl& address) override { QDesktopServices::openUrl(address); }
  // False when Qt found no launcher (no xdg-open) or could not start it.
  bool open_document(QWidget*, const std::filesystem::path& path) override {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return !error && QDesktopServices::openUrl(file_url(absolute));
  }

  // From the kernel's link, byte for byte: Qt's own answer is empty for a
  // folder whose name is not UTF-8.
  std::filesystem::path executable_path() override {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
  }
  std::filesystem::path current_directory() override {
    std::error_code error;
    std::filesystem::path path = std::filesystem::current_path(error);
    return error ? std::filesystem::path() : path;
  }
  bool set_current_directory(const std::filesystem::path& folder) override {
    std::error_code error;
    std::filesystem::current_path(folder, error);
    return !error;
  }
  // A name counts as taken unless it leads to a folder: a link whose target
  // is missing is still there, and saving would replace or follow it, so the
  // user is asked first. A link to a folder is a folder and counts as absent.
  bool file_exists(const std::filesystem::path& path) override {
    std::error_code error;
    if (std::filesystem::is_directory(std::filesystem::status(path, error))) return false;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
  }
  std::filesystem::path documents_folder() override {
    return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .toStdString();
  }
  bool can_create_files_in(const std::filesystem::path& folder) override {
    return !folder.empty() && access(folder.c_str(), W_OK | X_OK) == 0;
  }

  text::decimal_separator decimal_separator() override {
    return text::separator_or_point(QLocale::system().decimalPoint().toStdString());
  }
};

}  // namespace

platform& desktop_platform() {
  static desktop the_desktop;
  return the_desktop;
}

}  // namespace quarvelline::ui
