// SPDX-License-Identifier: MIT
// Start-up of the programs and the error message box for errors that escape a
// handler: the application object catches them, shows them and goes on.
#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>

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

// A program's window, and what it does once the window is shown: the
// response window takes R from the command line then.
struct program_window {
  std::unique_ptr<QWidget> window;
  std::function<void(const QStringList& arguments)> once_shown = {};
};
using window_maker = std::function<program_window(platform& desktop)>;

// Start-up of every program: title, version, the desktop entry's id
// ("io.github.quarvelline.Quarvelline"), Qt's Russian texts, the window
// shown, then the icon, whose decoding need not hold up its mapping, and the
// message loop. Always 0.
int run_program(int& argc, char** argv, const QString& desktop_id, const window_maker& make_window);

}  // namespace quarvelline::ui
