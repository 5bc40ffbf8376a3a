// SPDX-License-Identifier: MIT
#include "Unit_Quarvelline.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>
#include <QStatusBar>
#include <QUrl>
#include <array>
#include <limits>
#include <variant>

#include "Unit_About_program.h"
#include "application.h"
#include "atomic_file.h"
#include "classic_style.h"
#include "file_names.h"
#include "fonts.h"
#include "help_file.h"
#include "hints.h"
#include "icons.h"
#include "menu_table.h"
#include "named.h"
#include "picture_box.h"
#include "report.h"
#include "single_line_edit.h"
#include "tone_block.h"
#include "utf8_text.h"
#include "window_placement.h"

// Builds the fixed-size main window and carries out its menu commands. The constructor lays out
// the input and result groups, fills the menu from a table of rows and attaches the hint engine to
// the status bar. A changed input hides the results and sets them back to "0". Calculation then
// sends the field text through compute_tone_block and either reports a message or fills the labels
// and reveals them. Saving takes its results from the label texts, so those texts are state that
// the commands share. Files, dialogs and links are reached through desktop_, which must outlive
// the window.
TQuarvelline* Quarvelline = nullptr;

namespace {

using namespace quarvelline;
using namespace quarvelline::ui;

// The layout is drawn for 96 dpi; Qt scales the whole window on denser screens.
constexpr QSize client_size{527, 198};  // above the status bar
constexpr int status_bar_height = 19;
constexpr int label_height = 13;
// Both groups and the picture are placed on the client area: the input group ends at 8 + 41 = 49,
// the results start 8 pixels lower at 57 and end at 192 of 198.
constexpr QRect input_group_area{8, 8, 297, 41};
constexpr QRect result_group_area{8, 57, 297, 135};
constexpr QRect picture_area{311, 13, 208, 178};
// This and the caption positions below count from the corner of the group box, because the field
// and labels are its children.
constexpr QRect input_field_area{240, 13, 49, 21};
constexpr QPoint input_caption_at{8, 16};
constexpr int caption_column = 8;
constexpr int result_column = 208;

const QString window_caption = QStringLiteral("Расчёт кварвеллина");
const QString input_field_caption = from_utf8(input_caption);
const QString clear_question = QStringLiteral("Данные будут стёрты. Продолжить?");
const QString example_question = QStringLiteral("Данные будут заменены на новые. Продолжить?");

// The result rows, in field order: C1, C2, C3, C4, R2, R4, R5. Row i (from 0)
// lies 16 (i + 1) pixels down the group, and its labels are numbered by row:
// caption Quarvelline_Label<i + 3>, value Label<i + 1>.
struct result_row {
  QLabel* window_ui::*caption_label;  // its caption is also the hint of both labels of the row
  QLabel* window_ui::*result_label;
};

// Building and reading both go through this table by index, and the same index picks the entry of
// all_result_fields, so the two orders must agree. A row left out would leave null member pointers
// at the end.
const std::array<result_row, result_field_count> result_rows{{
    {&window_ui::Quarvelline_Label3, &window_ui::Label1},
    {&window_ui::Quarvelline_Label4, &window_ui::Label2},
    {&window_ui::Quarvelline_Label5, &window_ui::Label3},
    {&window_ui::Quarvelline_Label6, &window_ui::Label4},
    {&window_ui::Quarvelline_Label7, &window_ui::Label5},
    {&window_ui::Quarvelline_Label8, &window_ui::Label6},
    {&window_ui::Quarvelline_Label9, &window_ui::Label7},
}};
constexpr int result_row_pitch = 16;

// One instance for every window; it lives as long as the application.
QStyle* shared_classic_style() {
  // The application owns the style, since QWidget::setStyle takes no ownership. QPointer turns
  // null when the application deletes it, so a later call makes a new style instead of returning a
  // dangling pointer.
  static QPointer<classic_style> style;
  if (!style) {
    style = new classic_style;
    style->setParent(qApp);
  }
  return style;
}

// A missing picture just leaves the item without a glyph.
QIcon glyph_of(const char* item_name) {
  return deferred_icon(QStringLiteral(":/raster/glyphs/%1.png").arg(QString::fromLatin1(item_name)));
}

// These labels are in no layout, so nothing resizes them when the text or font changes; call this
// after each change.
void fit_to_text(QLabel* label) { label->resize(label->sizeHint().width(), label_height); }

// The hint starts as the label's own text; a caller whose text is only a value has to set another
// hint afterwards.
QLabel* make_label(const QString& text, const char* name, QPoint at, QWidget* container) {
  auto* label = named(new QLabel(text, container), name);
  label->setFocusPolicy(Qt::NoFocus);
  label->move(at);
  fit_to_text(label);
  set_hint(label, text);
  return label;
}

QGroupBox* make_group(const QString& caption, const QString& hint, const char* name, QRect area,
                      QWidget* container) {
  auto* group = named(new QGroupBox(caption, container), name);
  group->setFocusPolicy(Qt::NoFocus);
  group->setGeometry(area);
  // A style set on a widget does not pass to its children, so only the frame and title are drawn
  // with it.
  group->setStyle(shared_classic_style());
  set_hint(group, hint);
  return group;
}

// The keypad flag is dropped before comparing, so Delete on the keypad matches a row whose
// shortcut is plain Delete. Other modifiers must match exactly.
bool is_menu_shortcut(const QKeyEvent& key) {
  const QKeyCombination pressed(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key()));
  for (const menu_row& row : main_menu_rows)
    if (row.shortcut != no_shortcut && row.shortcut == pressed) return true;
  return false;
}

}  // namespace

// The global pointer is set first, so code called during construction can already find the window.
// build_window must come before the hint engine, which takes the status bar made there.
TQuarvelline::TQuarvelline(platform& desktop, QWidget* owner) : QMainWindow(owner), desktop_(desktop) {
  Quarvelline = this;
  ui_.SaveDialog1 = {QStringLiteral("Сохранить исходные данные и результаты расчёта"),
                     {QStringLiteral("Текстовые документы (*.txt)"), QStringLiteral("Все файлы (*.*)")},
                     QStringLiteral("Текстовые документы (*.txt)"),
                     QStringLiteral("txt"),
                     QStringLiteral("Save Quarvelline")};
  read_decimal_separator();
  build_window();
  build_menu();
  hints_ = std::make_unique<hint_engine>(ui_.Quarvelline_StatusBar1);
  // An application-wide filter sees the events of other objects too, not just the application's
  // own, which is why eventFilter checks the watched object.
  qApp->installEventFilter(this);  // locale changes
}

TQuarvelline::~TQuarvelline() {
  // If a later window has taken over the pointer, it is left alone.
  if (Quarvelline == this) Quarvelline = nullptr;
}

platform& TQuarvelline::desktop() const { return desktop_; }

// Valid only once the constructor has finished: hints_ is still null while the window and menu are
// being built.
hint_engine& TQuarvelline::hints() const { return *hints_; }

// Gives null pointers until build_result_group has run.
std::array<QLabel*, result_field_count> TQuarvelline::Ui::result_labels() const {
  std::array<QLabel*, result_field_count> labels{};
  for (std::size_t i = 0; i < result_field_count; ++i) labels[i] = this->*result_rows[i].result_label;
  return labels;
}

void TQuarvelline::build_window() {
  named(this, "Quarvelline");
  setWindowTitle(window_caption);
  set_hint(this, window_caption);
  setWindowIcon(window_icon(QStringLiteral("main_window")));
  // Set before any label is made: children inherit this font, and make_label measures their width
  // with it straight away.
  setFont(window_font());
  // Fixed single border: system menu and minimise, no maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

  auto* client = new QWidget(this);
  client->setFixedSize(client_size);
  // Must precede the group builders, which use centralWidget() as their parent.
  setCentralWidget(client);

  ui_.Quarvelline_Image1 =
      named(new picture_box(QStringLiteral(":/raster/schematic.png"), client), "Quarvelline_Image1");
  ui_.Quarvelline_Image1->setGeometry(picture_area);
  set_hint(ui_.Quarvelline_Image1, QStringLiteral("Принципиальная схема кварвеллина"));
  // A picture has no text of its own to be named by.
  ui_.Quarvelline_Image1->setAccessibleName(hint_of(ui_.Quarvelline_Image1));

  ui_.Quarvelline_StatusBar1 = named(new QStatusBar(this), "Quarvelline_StatusBar1");
  ui_.Quarvelline_StatusBar1->setSizeGripEnabled(false);
  ui_.Quarvelline_StatusBar1->setFixedHeight(status_bar_height);
  ui_.Quarvelline_StatusBar1->setFont(system_font("QStatusBar"));
  setStatusBar(ui_.Quarvelline_StatusBar1);

  build_input_group();
  build_result_group();
  // Holds the window to its size hint: the 527 by 198 client area, the 19-pixel status bar and
  // whatever height the menu bar needs.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TQuarvelline::build_input_group() {
  ui_.Quarvelline_GroupBox1 =
      make_group(QStringLiteral("  Исходные данные  "), QStringLiteral("Исходные данные"),
                 "Quarvelline_GroupBox1", input_group_area, centralWidget());
  ui_.Quarvelline_Label1 =
      make_label(input_field_caption, "Quarvelline_Label1", input_caption_at, ui_.Quarvelline_GroupBox1);

  QLineEdit* field = ui_.Edit1 =
      named(new single_line_edit(QStringLiteral("0"), ui_.Quarvelline_GroupBox1), "Edit1");
  widen_font_when_needed(field);
  field->setGeometry(input_field_area);
  field->setFocusPolicy(Qt::StrongFocus);
  field->setMaxLength(std::numeric_limits<int>::max());  // no limit of its own
  field->setToolTip(input_field_caption);
  set_hint(field, input_field_caption);
  ui_.Quarvelline_Label1->setBuddy(field);  // screen readers name the field by its caption
  field->installEventFilter(this);          // menu shortcuts come first
  // Records the starting "0" before the signal is connected, so the first comparison has a true
  // previous text.
  last_input_ = field->text();
  // A signal that repeats the known text is dropped and keeps the results. The new text is stored
  // before the handler runs, so a nested signal with the same text stops here.
  connect(field, &QLineEdit::textChanged, this, [this, field](const QString& text) {
    if (text == last_input_) return;
    last_input_ = text;
    run_guarded(desktop_, this, [this, field] { Edit1Change(field); });
  });
  field->setFocus();
  // The first typed digit replaces the "0" instead of being added to it.
  field->selectAll();
}

void TQuarvelline::build_result_group() {
  QGroupBox* group = ui_.Quarvelline_GroupBox2 =
      make_group(QStringLiteral("  Результаты расчёта  "), QStringLiteral("Результаты расчёта"),
                 "Quarvelline_GroupBox2", result_group_area, centralWidget());
  // For i = 2 the row number is 3, so the labels lie 48 pixels down and are named
  // Quarvelline_Label5 and Label3. The last row starts at 112 and ends at 125, inside the group's
  // 135; an eighth would start at 128 and be cut off.
  for (std::size_t i = 0; i < result_field_count; ++i) {
    const result_row& row = result_rows[i];
    const int row_number = int(i) + 1;
    const int top = result_row_pitch * row_number;
    const QString caption = QString::fromStdString(field_caption(all_result_fields[i]));
    const QByteArray caption_name = "Quarvelline_Label" + QByteArray::number(row_number + 2);
    ui_.*row.caption_label = make_label(caption, caption_name.constData(), {caption_column, top}, group);

    const QByteArray result_name = "Label" + QByteArray::number(row_number);
    QLabel* label = make_label(QStringLiteral("0"), result_name.constData(), {result_column, top}, group);
    // Replaces the hint "0" that make_label took from the text.
    set_hint(label, caption);
    label->setToolTip(caption);
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::Button);
    label->hide();
    ui_.*row.result_label = label;
  }
}

// The row order of the table matters: a menu must come before the rows that name it as parent,
// because its action is looked up in ui_ while the loop runs. Separators and commands need a
// parent; only a menu may sit directly on the bar.
void TQuarvelline::build_menu() {
  QMenuBar* menu_bar = ui_.Quarvelline_MainMenu1 = named(new QMenuBar(this), "Quarvelline_MainMenu1");
  menu_bar->setFont(system_font("QMenuBar"));
  menu_bar->setStyle(shared_classic_style());
  setMenuBar(menu_bar);

  for (const menu_row& row : main_menu_rows) {
    const QString caption = QString::fromUtf8(row.caption);
    QMenu* parent_menu = row.parent ? (ui_.*row.parent)->menu<QMenu*>() : nullptr;
    QWidget* container = parent_menu ? static_cast<QWidget*>(parent_menu) : menu_bar;
    QAction* item = nullptr;
    switch (row.kind) {
      case menu_kind::menu: {
        // The menu gets the same object name as its action, so a search by name has to give the
        // type as well.
        auto* menu = named(new QMenu(caption, container), row.name);
        item = parent_menu ? parent_menu->addMenu(menu) : menu_bar->addMenu(menu);
        break;
      }
      case menu_kind::separator: item = parent_menu->addSeparator(); break;
      case menu_kind::command: {
        item = new QAction(caption, this);
        parent_menu->addAction(item);
        // The item and handler are copied into the lambda, because the loop variables are gone by
        // the time the command is triggered.
        connect(item, &QAction::triggered, this, [this, item, handler = row.handler] {
          run_guarded(desktop_, this, [&] { (this->*handler)(item); });
        });
        break;
      }
    }
    named(item, row.name);
    if (row.kind != menu_kind::separator) {
      item->setIcon(glyph_of(row.name));
      set_hint(item, QString::fromUtf8(row.hint));
    }
    if (row.shortcut != no_shortcut) {
      item->setShortcut(QKeySequence(row.shortcut));
      // A submenu is sized before Qt knows it hangs off the menu bar and would drop the key text.
      item->setShortcutVisibleInContextMenu(true);
    }
    // From here on, later rows can find this item as their parent.
    ui_.*row.item = item;
  }
}

// Returning true keeps the field from seeing the override and claiming the key, so Qt goes on to
// match it as a menu shortcut. Keys without a menu row pass through and edit the field as usual.
bool TQuarvelline::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::LocaleChange && watched == qApp) read_decimal_separator();
  // QLineEdit claims Delete and other keys before the menu sees them; the menu's keys win here.
  if (watched == ui_.Edit1 && event->type() == QEvent::ShortcutOverride &&
      is_menu_shortcut(*static_cast<QKeyEvent*>(event))) {
    event->ignore();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// Covers a locale change sent to the window itself; the one sent to the application arrives
// through eventFilter.
void TQuarvelline::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) read_decimal_separator();
  QMainWindow::changeEvent(event);
}

void TQuarvelline::showEvent(QShowEvent* event) {
  // Later shows keep the place to which the user has moved the window.
  if (!shown_once_) {
    shown_once_ = true;
    centre_on_screen(this);
  }
  QMainWindow::showEvent(event);
}

// Only later calculations use the new separator; texts already in the labels are not rewritten.
void TQuarvelline::read_decimal_separator() { decimal_separator_ = desktop_.decimal_separator(); }

void TQuarvelline::set_result_text(QLabel* label, const QString& text) {
  label->setText(text);
  // Without this, a longer value would be cut at the width of the old text.
  fit_to_text(label);  // grows to the right
}

// ---- Commands ----

void TQuarvelline::reset_results() {
  // All labels are hidden before any text changes, so the zeros are not seen. The texts still
  // matter while hidden, as Save_asClick reads them.
  const auto labels = ui_.result_labels();
  for (QLabel* label : labels) label->hide();
  for (QLabel* label : labels) set_result_text(label, QStringLiteral("0"));
}

void TQuarvelline::Edit1Change(QObject*) { reset_results(); }

void TQuarvelline::show_message(calc_message message) {
  desktop_.show_message(this, from_utf8(message_text(message)));
}

// A check-stage message box is shown within that stage's guard: should it
// fail, the check error is reported instead.
void TQuarvelline::show_stage_message(calc_message message) {
  if (!is_check_stage_message(message)) return show_message(message);
  // Only the first box is guarded. If the replacement message fails too, its exception goes on to
  // the caller.
  try {
    show_message(message);
  } catch (...) {
    show_message(calc_message::check_error);
  }
}

// Display stage: each label gets its text before the next value is rounded.
// False on a fault, with the labels left hidden.
bool TQuarvelline::show_result_texts(const component_values& values) {
  // A fault at index 3 leaves new texts in the first three labels and "0" in the rest. The caller
  // must therefore reveal the labels only when this returns true.
  try {
    const auto labels = ui_.result_labels();
    for (std::size_t i = 0; i < result_field_count; ++i) {
      const result_field field = all_result_fields[i];
      const std::optional<std::string> text =
          display_text(field, values[field], decimal_separator_.character());
      if (!text) return false;
      set_result_text(labels[i], from_utf8(*text));
    }
    return true;
  } catch (...) {
    return false;
  }
}

void TQuarvelline::To_calculateClick(QObject*) {
  // Clears first, so an older result is not on view beside a message about the new input.
  reset_results();

  // Check and calculation stages.
  tone_block_result outcome = calc_message::check_error;
  try {
    outcome = compute_tone_block(ui_.Edit1->text().toStdString(), decimal_separator_.character());
  } catch (...) {
    outcome = calc_message::check_error;
  }
  // The outcome holds either a message or the values; once a message is ruled out, the std::get
  // below can rely on the values.
  if (const auto* message = std::get_if<calc_message>(&outcome)) return show_stage_message(*message);

  if (!show_result_texts(std::get<component_values>(outcome)))
    return show_message(calc_message::display_error);
  // Runs after every text is in place, so the user sees the full set or nothing.
  for (QLabel* label : ui_.result_labels()) label->show();
}

void TQuarvelline::Save_asClick(QObject*) {
  // Works on a copy, so a name proposed by first_save_name is not remembered when the user
  // cancels.
  save_dialog_settings dialog = ui_.SaveDialog1;
  dialog.file_name = first_save_name(desktop_, dialog.file_name);
  const std::optional<QString> chosen = desktop_.choose_save_file(this, dialog);
  if (!chosen) return;
  const QString file_name = *chosen;
  // The dialog proposes this path next time, whatever happens to this save,
  // and leaves the current directory where the user's browsing ended.
  ui_.SaveDialog1.file_name = file_name;
  const std::optional<std::filesystem::path> path = system_path(file_name);
  if (!path) return desktop_.show_message(this, unrepresentable_path_text);
  // The path is made absolute while the old current directory still applies, since a relative path
  // would resolve differently after the change.
  desktop_.set_current_directory(std::filesystem::absolute(*path).parent_path());

  if (desktop_.file_exists(*path) &&
      desktop_.ask_question(this, overwrite_question(file_name)) != answer::yes)
    return;

  // Ties the size of the report's array to the number of labels, so the loop fills every element
  // and stays within bounds.
  static_assert(std::tuple_size_v<result_texts> == result_field_count);
  result_texts results;
  const auto labels = ui_.result_labels();
  // Hidden labels are read as well: saving before any calculation passes "0" for each result.
  for (std::size_t i = 0; i < result_field_count; ++i) results[i] = labels[i]->text().toStdString();
  const replace_outcome outcome =
      replace_file_contents(path->native(), report_bytes(ui_.Edit1->text().toStdString(), results));
  if (!outcome.replaced()) desktop_.show_message(this, save_failure_text(outcome.status));
}

void TQuarvelline::replace_input(const QString& question, const QString& text) {
  // Any answer but yes, a dismissed question included, leaves input and results as they were.
  if (desktop_.ask_question(this, question) != answer::yes) return;
  ui_.Edit1->setText(text);  // runs Edit1Change only when the text differs
  // Needed when the text is the same: with "10" already in the field, setting "10" does not run
  // Edit1Change, and the old results would stay visible.
  reset_results();
}

void TQuarvelline::Clearing_of_dataClick(QObject*) { replace_input(clear_question, QStringLiteral("0")); }

// The examples only load an input, here 10 and below 120; the results stay hidden until the user
// calculates.
void TQuarvelline::The_amplifier_on_bipolar_transistorsClick(QObject*) {
  replace_input(example_question, QStringLiteral("10"));
}

void TQuarvelline::The_amplifier_on_field_transistorsClick(QObject*) {
  replace_input(example_question, QStringLiteral("120"));
}

void TQuarvelline::ExitClick(QObject*) {
  // Posted, so the loop ends once this handler and the waiting messages are done.
  QMetaObject::invokeMethod(
      qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void TQuarvelline::To_visit_a_siteClick(QObject*) {
  desktop_.open_url(this, QUrl(QStringLiteral(QUARVELLINE_SITE_URL)));
}

void TQuarvelline::To_visit_a_forumClick(QObject*) {
  desktop_.open_url(this, QUrl(QStringLiteral(QUARVELLINE_FORUM_URL)));
}

void TQuarvelline::File_of_the_informationClick(QObject*) {
  const std::filesystem::path folder = desktop_.executable_path().parent_path();
  // The program's folder becomes current, as it always has; the help itself
  // is found by its full path, so a refused change does not mislead it.
  if (!folder.empty()) desktop_.set_current_directory(folder);
  open_help(desktop_, this);
}

void TQuarvelline::About_the_programClick(QObject*) {
  // Declared before the window, so it runs after the window is destroyed, and also when building
  // or running it throws.
  const auto forget = qScopeGuard([] { About_program = nullptr; });
  const auto window = std::make_unique<TAbout_program>(this, desktop_);
  About_program = window.get();
  // Blocks in its own event loop until the window closes; the unique_ptr then deletes it, which
  // also removes it from this window's children.
  window->exec();
}
