// SPDX-License-Identifier: MIT
// Start-up of the program and the error message box for errors that escape a
// handler: the application object catches them, shows them and goes on.
#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

#include "platform.h"

namespace quarvelline::ui {

// "Кварвеллин": the program's title for the taskbar and its message boxes.
QString application_title();

// The text of the error message box: the message with a full stop added when
// it is not empty and does not already end in a character up to ".".
QString error_box_text(const QString& message);

// Shows an escaped error: its message for a standard exception, else nothing.
void show_escaped_error(platform& desktop, QWidget* owner, std::exception_ptr error);

// Runs a handler; an error that escapes it is shown and swallowed.
void run_guarded(platform& desktop, QWidget* owner, const std::function<void()>& handler);

class application : public QApplication {
 public:
  application(int& argc, char** argv, platform& desktop);

  // Every event goes through here, so no error escapes the message loop.
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  platform& desktop_;
};

// Start-up: title, translations, the main window, the message loop. Always 0.
int run_program(int& argc, char** argv);

}  // namespace quarvelline::ui
