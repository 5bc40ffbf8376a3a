// SPDX-License-Identifier: MIT
// The main window: input group, result group, schematic, status bar and the
// menu with every command of the program.
#pragma once

#include <QMainWindow>
#include <QString>
#include <array>
#include <memory>

#include "platform.h"
#include "tone_block.h"

class QAction;
class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QStatusBar;

namespace quarvelline::ui {
class hint_engine;
class picture_box;
}  // namespace quarvelline::ui

class TQuarvelline : public QMainWindow {
  Q_OBJECT

 public:
  // Components. Menu items are actions; an item that opens a menu carries it
  // as its action's menu. These names, odd ones such as Label1 and
  // It_is_empty_3 included, are the window's published interface (object
  // names, tests, accessibility tools) and stay as they are.
  struct Ui {
    QMenuBar* Quarvelline_MainMenu1 = nullptr;
    QAction* To_calculate = nullptr;
    QAction* Clearing_of_data = nullptr;
    QAction* Examples = nullptr;
    QAction* Exit = nullptr;
    QAction* The_information = nullptr;
    QStatusBar* Quarvelline_StatusBar1 = nullptr;
    QAction* About_the_program = nullptr;
    QGroupBox* Quarvelline_GroupBox1 = nullptr;
    QGroupBox* Quarvelline_GroupBox2 = nullptr;
    QLabel* Quarvelline_Label1 = nullptr;
    QLabel* Quarvelline_Label3 = nullptr;
    QLabel* Quarvelline_Label4 = nullptr;
    QLabel* Quarvelline_Label5 = nullptr;
    QLabel* Quarvelline_Label6 = nullptr;
    QLabel* Quarvelline_Label7 = nullptr;
    QLabel* Quarvelline_Label8 = nullptr;
    QLabel* Quarvelline_Label9 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    quarvelline::ui::picture_box* Quarvelline_Image1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QAction* Calculation = nullptr;
    QAction* It_is_empty_2 = nullptr;
    QAction* Save_as = nullptr;
    QAction* It_is_empty_1 = nullptr;
    QAction* Options = nullptr;
    QAction* The_amplifier_on_bipolar_transistors = nullptr;
    QAction* The_amplifier_on_field_transistors = nullptr;
    QAction* File_of_the_information = nullptr;
    QAction* It_is_empty_3 = nullptr;
    QAction* It_is_empty_4 = nullptr;
    QAction* To_visit_a_site = nullptr;
    QAction* To_visit_a_forum = nullptr;
    quarvelline::ui::save_dialog_settings SaveDialog1;

    // The result labels in field order (C1, C2, C3, C4, R2, R4, R5).
    std::array<QLabel*, quarvelline::result_field_count> result_labels() const;
  };

  explicit TQuarvelline(quarvelline::ui::platform& desktop, QWidget* owner = nullptr);
  ~TQuarvelline() override;

  const Ui& ui() const { return ui_; }
  quarvelline::ui::platform& desktop() const;
  // Keeps the status bar showing the hint under the pointer, for every window.
  quarvelline::ui::hint_engine& hints() const;

 public slots:
  void To_calculateClick(QObject* Sender = nullptr);
  void Clearing_of_dataClick(QObject* Sender = nullptr);
  void ExitClick(QObject* Sender = nullptr);
  void About_the_programClick(QObject* Sender = nullptr);
  void Edit1Change(QObject* Sender = nullptr);
  void The_amplifier_on_bipolar_transistorsClick(QObject* Sender = nullptr);
  void The_amplifier_on_field_transistorsClick(QObject* Sender = nullptr);
  void To_visit_a_siteClick(QObject* Sender = nullptr);
  void To_visit_a_forumClick(QObject* Sender = nullptr);
  void File_of_the_informationClick(QObject* Sender = nullptr);
  void Save_asClick(QObject* Sender = nullptr);

  // Hides the results and sets them back to "0".
  void reset_results();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void build_window();
  void build_input_group();
  void build_result_group();
  void build_menu();
  void replace_input(const QString& question, const QString& text);
  void set_result_text(QLabel* label, const QString& text);
  bool show_result_texts(const quarvelline::component_values& values);
  void show_message(quarvelline::calc_message message);
  void show_stage_message(quarvelline::calc_message message);
  void read_decimal_separator();

  Ui ui_;
  quarvelline::ui::platform& desktop_;
  std::unique_ptr<quarvelline::ui::hint_engine> hints_;
  quarvelline::text::decimal_separator decimal_separator_ = U',';
  QString last_input_;
  bool shown_once_ = false;
};

// The one main window, while it exists.
extern TQuarvelline* Quarvelline;
