// The About window (placeholder until the window itself lands).
#pragma once

#include <QDialog>

#include "platform.h"

class TAbout_program : public QDialog {
  Q_OBJECT

 public:
  TAbout_program(QWidget* owner, quarvelline::ui::platform& desktop);
};

// The About window that the About command has opened, while it exists.
extern TAbout_program* About_program;
