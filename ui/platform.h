// SPDX-License-Identifier: MIT
// The few services of the desktop that the windows use, behind one interface
// so that the window code reads plainly and tests can answer a question box,
// see a message or observe an "open" without a modal dialog or a browser.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <filesystem>
#include <optional>

#include "number_text.h"

class QWidget;

namespace quarvelline::ui {

enum class answer { yes, no };

struct save_dialog_settings {
  QString title;
  QStringList name_filters;  // "Текстовые документы (*.txt)", "Все файлы (*.*)"
  QString selected_filter;   // the first entry
  QString default_suffix;    // "txt"
  QString file_name;         // the proposed name or full path
};

class platform {
 public:
  virtual ~platform() = default;

  // Message box: title "Кварвеллин", no icon, one OK button.
  virtual void show_message(QWidget* owner, const QString& text) = 0;
  // Error message box: title "Кварвеллин", the stop icon, one OK button.
  virtual void show_error(QWidget* owner, const QString& text) = 0;
  // Question box: title "Внимание!", question icon, Yes (default) and No.
  virtual answer ask_question(QWidget* owner, const QString& text) = 0;
  // Save-file dialog; the chosen full path, or nothing when cancelled.
  virtual std::optional<QString> choose_save_file(QWidget* owner, const save_dialog_settings& settings) = 0;

  // Hands a web address to the desktop; the outcome is ignored.
  virtual void open_url(QWidget* owner, const QUrl& address) = 0;
  // Hands a document to the desktop's viewer without waiting for it; false
  // when no viewer could be started at all.
  virtual bool open_document(QWidget* owner, const std::filesystem::path& path) = 0;

  // Paths are the system's bytes, which need not be UTF-8: a QString cannot
  // carry "/opt/app-\xff" back to the same folder.
  // Full path of the running executable: "/usr/lib/quarvelline/quarvelline";
  // empty when it cannot be found.
  virtual std::filesystem::path executable_path() = 0;
  virtual std::filesystem::path current_directory() = 0;
  virtual bool set_current_directory(const std::filesystem::path& folder) = 0;
  // True for an existing file; a folder of that name counts as absent.
  virtual bool file_exists(const std::filesystem::path& path) = 0;
  // The user's documents folder: "/home/u/Documents"; empty when the desktop names none.
  virtual std::filesystem::path documents_folder() = 0;
  // True when this user may create files in the folder:
  // "/usr/lib/quarvelline" -> false for anyone but root.
  virtual bool can_create_files_in(const std::filesystem::path& folder) = 0;

  // The user's locale's decimal separator; "." when the locale's is not one.
  virtual text::decimal_separator decimal_separator() = 0;
};

// The real desktop: Qt's dialogs and QDesktopServices, the C library.
platform& desktop_platform();

}  // namespace quarvelline::ui
