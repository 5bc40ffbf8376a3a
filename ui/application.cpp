// SPDX-License-Identifier: MIT
#include "application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "icons.h"
#include "quarvelline_version.h"

namespace quarvelline::ui {

// Starts the program and keeps it running when a handler throws. run_program builds the
// application object first, then the main window, and enters the message loop. Exceptions from
// events are caught in notify, those from directly called handlers in run_guarded, and those from
// start-up in run_program; each catch goes through show_escaped_error to one message box.
QString application_title() { return QStringLiteral("Кварвеллин"); }

QString error_box_text(const QString& message) {
  // Compares character codes: "Disk full" gains a full stop, while "Done!" stays as it is because
  // "!" sorts before ".".
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

void show_escaped_error(platform& desktop, QWidget* owner, std::exception_ptr error) {
  QString message;
  try {
    // Rethrowing is the way to get at the type behind the pointer, so error must not be null.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    message = QString::fromUtf8(e.what());
  } catch (...) {
    // Not a standard error: nothing to say about it.
  }
  desktop.show_error(owner, error_box_text(message));
}

void run_guarded(platform& desktop, QWidget* owner, const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    show_escaped_error(desktop, owner, std::current_exception());
  }
}

application::application(int& argc, char** argv, platform& desktop)
    : QApplication(argc, argv), desktop_(desktop) {}

bool application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    show_escaped_error(desktop_, activeWindow(), std::current_exception());
    // Qt is told the event was not handled, and the loop goes on to the next one.
    return false;
  }
}

namespace {

// Qt's own Russian texts, so that the standard dialogs and buttons match.
void install_qt_translations(QApplication& app) {
  auto* translator = new QTranslator(&app);
  if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(translator);
}

void set_application_identity(QApplication& app, const QString& desktop_id) {
  // The name, not the display name: Qt would add a display name to every window title.
  QApplication::setApplicationName(application_title());
  QApplication::setApplicationVersion(QStringLiteral(QUARVELLINE_VERSION));
  QGuiApplication::setDesktopFileName(desktop_id);
  install_qt_translations(app);
}

}  // namespace

int run_program(int& argc, char** argv, const QString& desktop_id, const window_maker& make_window) {
  platform& desktop = desktop_platform();
  application app(argc, argv, desktop);
  QApplication::setStyle(style_with_deferred_pictures());
  try {
    set_application_identity(app, desktop_id);
    const program_window program = make_window(desktop);
    program.window->show();
    // Decoding the icon's pictures need not hold up the window's mapping.
    QApplication::setWindowIcon(window_icon(QStringLiteral("application")));
    if (program.once_shown) program.once_shown(QApplication::arguments());
    QApplication::exec();
  } catch (...) {
    show_escaped_error(desktop, nullptr, std::current_exception());
  }
  return 0;
}

}  // namespace quarvelline::ui
