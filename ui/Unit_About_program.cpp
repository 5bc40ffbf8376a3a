#include "Unit_About_program.h"

TAbout_program* About_program = nullptr;

TAbout_program::TAbout_program(QWidget* owner, quarvelline::ui::platform&) : QDialog(owner) {
  setWindowTitle(QStringLiteral("О программе"));
}
