// SPDX-License-Identifier: MIT
// A platform for widget tests: records every box and "open" instead of
// showing or launching anything, and answers questions and the save dialog
// from queues that the test fills.
#pragma once

#include <QFile>
#include <QStringList>
#include <deque>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <vector>

#include "platform.h"

namespace quarvelline::ui {

// The system's bytes of a test's own path, which Qt names in UTF-8.
inline std::filesystem::path on_disk(const QString& path) { return QFile::encodeName(path).toStdString(); }

class fake_platform : public platform {
 public:
  // What the windows did.
  QStringList messages, errors, questions;
  std::vector<std::filesystem::path> opened_documents;
  std::vector<QUrl> opened_urls;
  std::vector<save_dialog_settings> save_dialogs;

  // What the "user" answers, in order; an unexpected question fails the test.
  std::deque<answer> answers;
  std::deque<std::optional<QString>> save_choices;

  // A program run from a folder of the user's, wherever the tests run.
  std::filesystem::path executable = "/home/user/quarvelline/quarvelline";
  std::filesystem::path documents = "/nowhere/Documents";
  text::decimal_separator separator = U',';
  bool viewer_starts = true;  // what open_document answers
  // Folders that answer can_create_files_in as given; others as the real file system does.
  std::map<std::filesystem::path, bool> writable_folders;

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
  bool open_document(QWidget*, const std::filesystem::path& path) override {
    opened_documents.push_back(path);
    return viewer_starts;
  }
  std::filesystem::path executable_path() override { return executable; }
  // The real file system's answers: the windows' files lie there.
  std::filesystem::path current_directory() override { return desktop_platform().current_directory(); }
  bool set_current_directory(const std::filesystem::path& folder) override {
    return desktop_platform().set_current_directory(folder);
  }
  bool file_exists(const std::filesystem::path& path) override {
    return desktop_platform().file_exists(path);
  }
  std::filesystem::path documents_folder() override { return documents; }
  bool can_create_files_in(const std::filesystem::path& folder) override {
    const auto given = writable_folders.find(folder);
    return given != writable_folders.end() ? given->second : desktop_platform().can_create_files_in(folder);
  }
  text::decimal_separator decimal_separator() override { return separator; }
};

}  // namespace quarvelline::ui
