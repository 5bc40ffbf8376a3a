// SPDX-License-Identifier: MIT
// quarvelline-response [R]: the response of the tone network, live.
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "application.h"
#include "icons.h"
#include "quarvelline_version.h"
#include "response_window.h"

namespace {

using namespace quarvelline;

void install_qt_translations(QApplication& app) {
  auto* translator = new QTranslator(&app);
  if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(translator);
}

}  // namespace

int main(int argc, char** argv) {
  ui::platform& desktop = ui::desktop_platform();
  ui::application app(argc, argv, desktop);
  try {
    QApplication::setApplicationName(ui::application_title());
    QApplication::setApplicationVersion(QStringLiteral(QUARVELLINE_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(QUARVELLINE_APP_ID ".Response"));
    install_qt_translations(app);
    response::response_window window(desktop, response::real_window_desktop(), nullptr,
                                     response::response_window::first_calculation::after_shown);
    window.show();
    // Decoding the icon's pictures need not hold up the window's mapping.
    QApplication::setWindowIcon(ui::window_icon(QStringLiteral("application")));
    // R on the command line replaces the remembered one.
    if (const QStringList arguments = QApplication::arguments(); arguments.size() > 1)
      window.calculate(arguments.at(1));
    QApplication::exec();
  } catch (...) {
    ui::show_escaped_error(desktop, nullptr, std::current_exception());
  }
  return 0;
}
