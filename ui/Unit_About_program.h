// SPDX-License-Identifier: MIT
// The About window: what the program is, who makes it and what it needs, with
// a live clock, a link to the site and two close pictures.
#pragma once

#include <QDialog>
#include <QLocale>
#include <QString>
#include <QTime>
#include <functional>

#include "platform.h"

class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QTimer;

namespace quarvelline::ui {
class clickable_label;
}  // namespace quarvelline::ui

class TAbout_program : public QDialog {
  Q_OBJECT

 public:
  // Components.
  struct Ui {
    QPlainTextEdit* About_program_Memo1 = nullptr;
    QPlainTextEdit* About_program_Memo2 = nullptr;
    QLabel* About_program_StaticText1 = nullptr;
    quarvelline::ui::clickable_label* About_program_StaticText2 = nullptr;
    quarvelline::ui::clickable_label* About_program_Image1 = nullptr;
    quarvelline::ui::clickable_label* About_program_Image2 = nullptr;
    QTimer* About_program_Timer1 = nullptr;
  };

  TAbout_program(QWidget* owner, quarvelline::ui::platform& desktop);

  const Ui& ui() const { return ui_; }

  // Where each tick reads the time of day; tests put a fixed clock here.
  std::function<QTime()> clock = &QTime::currentTime;
  // The locale whose long time format the clock uses (the user's by default).
  void set_clock_locale(const QLocale& locale);
  QString clock_format() const { return clock_format_; }

  // The address that the site link shows and opens.
  static QString site_address();

 public slots:
  void About_program_Timer1Timer(QObject* Sender = nullptr);
  void About_program_StaticText2Click(QObject* Sender = nullptr);
  void About_program_Image1Click(QObject* Sender = nullptr);
  void About_program_Image2Click(QObject* Sender = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void build_window();
  void build_close_pictures();
  void build_texts();
  void build_clock_and_link();
  void start_clock();

  Ui ui_;
  quarvelline::ui::platform& desktop_;
  QLocale clock_locale_;
  QString clock_format_;
};

// The About window that the About command has opened, while it exists.
extern TAbout_program* About_program;
