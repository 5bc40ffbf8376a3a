// SPDX-License-Identifier: MIT
// A platform for widget tests: records every box and "open" instead of
// showing or launching anything, and answers questions and the save dialog
// from queues that the test fills.
#pragma once

#include <QDir>
#include <QStringList>
#include <deque>
#include <stdexcept>
#include <vector>

#include "platform.h"

namespace quarvelline::ui {

class fake_platform : public platform {
 public:
  // What the windows did.
  QStringList messages, errors, questions, opened_documents;
  std::vector<QUrl> opened_urls;
  std::vector<save_dialog_settings> save_dialogs;

  // What the "user" answers, in order; an unexpected question fails the test.
  std::deque<answer> answers;
  std::deque<std::optional<QString>> save_choices;

  QString executable = QDir::current().absoluteFilePath(QStringLiteral("quarvelline"));
  char32_t separator = U',';

  void show_message(QWidget*, const QString& text) override { messages << text; }
  void show_error(QWidget*, const QString& text) override { errors << text; }
  answer ask_question(QWidget*, const QString& text) override {
    questions << text;
    if (answers.empty()) throw std::logic_error("unexpected question: " + text.toStdString());
    const answer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::optional<QString> choose_save_file(QWidget*, const save_dialog_settings& settings) override {
    save_dialogs.push_back(settings);
    if (save_choices.empty()) throw std::logic_error("unexpected save dialog");
    std::optional<QString> choice = save_choices.front();
    save_choices.pop_front();
    return choice;
  }
  void open_url(QWidget*, const QUrl& address) override { opened_urls.push_back(address); }
  void open_document(QWidget*, const QString& path) override { opened_documents << path; }
  QString executable_path() override { return executable; }
  QString current_directory() override { return QDir::currentPath(); }
  bool set_current_directory(const QString& folder) override { return QDir::setCurrent(folder); }
  // The real file system's answer: the save command's question depends on it.
  bool file_exists(const QString& path) override { return desktop_platform().file_exists(path); }
  char32_t decimal_separator() override { return separator; }
};

}  // namespace quarvelline::ui
