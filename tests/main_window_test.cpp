// SPDX-License-Identifier: MIT
// The main window under the offscreen platform: real widgets, real key
// presses, a fake desktop that records boxes and answers questions.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "Unit_About_program.h"
#include "Unit_Quarvelline.h"
#include "application.h"
#include "fake_platform.h"
#include "hints.h"
#include "named_rows.h"
#include "picture_box.h"
#include "qt_print.h"
#include "single_line_edit.h"
#include "tone_block.h"

using namespace quarvelline;
using namespace quarvelline::ui;

namespace {

// The count as an int, so that comparing it with visible_results() does not mix signed and
// unsigned values.
constexpr int all_results = int(result_field_count);

// The window's texts are compared with these constants as whole strings, so a change of wording in
// the program has to be repeated here.
const QString clear_question = QStringLiteral("Данные будут стёрты. Продолжить?");
const QString example_question = QStringLiteral("Данные будут заменены на новые. Продолжить?");
const QString help_missing = QStringLiteral(
    "Файл справки \"Help for Quarvelline.chm\" в папке с исполняемым файлом не найден. Для исправления "
    "данной "
    "ситуации либо переустановите программу, либо найдите файл \"Help for Quarvelline.chm\" и самостоятельно "
    "поместите его в папку с данной программой.");
// Expected when the help file exists but the desktop reports that no viewer started, unlike
// help_missing, which is about the file itself.
const QString no_viewer = QStringLiteral(
    "Не удалось запустить программу просмотра справки. Установите программу для чтения файлов CHM, "
    "например xCHM.");

// The length is passed along because a string_view need not end in a null character.
QString text_of(calc_message m) {
  const std::string_view text = message_text(m);
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Gives each test its own window on its own fake desktop. Tests set up the desktop's answers and
// state, send keys to the input field, then read the labels and what the desktop recorded.
class MainWindow : public testing::Test {
 protected:
  // Focus checks and menu shortcuts depend on the window being active, so the test body must not
  // start earlier. A failed assertion here makes GoogleTest skip the body.
  void SetUp() override {
    window = std::make_unique<TQuarvelline>(desktop);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  // The window goes first, while the desktop it was built on still exists. The help tests make a
  // temporary folder current, so the old directory is restored for the tests that follow.
  void TearDown() override {
    window.reset();
    QDir::setCurrent(start_directory);
  }

  const TQuarvelline::Ui& ui() const { return window->ui(); }

  // Sends the key to the input field even when it is a menu shortcut, as for a user whose focus is
  // there. A field that swallowed F9 or Delete would therefore show up in the tests.
  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(ui().Edit1, Qt::Key(key), modifiers);
  }
  // Replaces the text through key events, one character at a time, so the window sees the same
  // changes as from a user. With an empty text the Backspace leaves the field empty, which is how
  // the "" input case arises.
  void type_input(const QString& text) {
    ui().Edit1->selectAll();
    QTest::keyClick(ui().Edit1, Qt::Key_Backspace);
    QTest::keyClicks(ui().Edit1, text);
  }
  void calculate(const QString& input) {
    type_input(input);
    press(Qt::Key_F9);
  }

  // Reads hidden labels as well, in the order of result_labels(), so a reset can be checked by
  // text even though nothing is on show.
  QStringList result_texts() const {
    QStringList texts;
    for (const QLabel* label : ui().result_labels()) texts << label->text();
    return texts;
  }
  int visible_results() const {
    int visible = 0;
    // isVisible() also requires visible ancestors, so the count would stay 0 if SetUp had not
    // shown the window.
    for (const QLabel* label : ui().result_labels()) visible += label->isVisible() ? 1 : 0;
    return visible;
  }
  // A reset has two halves: the texts return to "0" and the labels are hidden. Checking one alone
  // would miss stale values waiting behind hidden labels.
  void expect_reset() const {
    EXPECT_EQ(result_texts(), QStringList(qsizetype(result_field_count), QStringLiteral("0")));
    EXPECT_EQ(visible_results(), 0);
  }
  // The hint the status bar shows with the pointer over a control (its middle by default).
  QString status_over(const QWidget* control, std::optional<QPoint> at = std::nullopt) {
    // The position is handed over directly in screen coordinates, so the real pointer plays no
    // part. The point given in at is relative to the control.
    window->hints().update(control->mapToGlobal(at.value_or(control->rect().center())));
    return ui().Quarvelline_StatusBar1->currentMessage();
  }

  // Results for input 120 in label order. Against those for 10 in the locale test, the first four
  // are twelve times smaller (10000 becomes 833) and the last three twelve times larger (0.600
  // becomes 7,2).
  const QStringList shown_120{"833", "0,0125", "0,0183", "0,183", "12,0", "1,2", "7,2"};
  // Taken while the fixture is constructed, before a test can change the current directory.
  const QString start_directory = QDir::currentPath();
  // Declared before the window, so that it is destroyed after it: the window is constructed with a
  // reference to this desktop.
  fake_platform desktop;
  std::unique_ptr<TQuarvelline> window;
};

// ---- Start-up state, layout and keyboard ----

TEST_F(MainWindow, StartsWithZeroSelectedInTheFocusedFieldAndResultsHidden) {
  // The global pointer must name the window that the fixture created.
  EXPECT_EQ(Quarvelline, window.get());
  EXPECT_EQ(window->windowTitle(), "Расчёт кварвеллина");
  EXPECT_EQ(QApplication::focusWidget(), ui().Edit1);
  EXPECT_EQ(ui().Edit1->text(), "0");
  // With the zero selected, the first typed digit replaces it instead of being added to it.
  EXPECT_EQ(ui().Edit1->selectedText(), "0");
  expect_reset();
  EXPECT_TRUE(desktop.messages.isEmpty());
}

TEST_F(MainWindow, TabLeavesTheFocusInTheInputField) {
  // No other control accepts Tab focus, so moving forwards or backwards ends up in the same field.
  press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), ui().Edit1);
  press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), ui().Edit1);
}

TEST_F(MainWindow, ClientAreaAndControlsSitWhereTheLayoutPutsThem) {
  const QWidget* client = window->centralWidget();
  EXPECT_EQ(client->size(), QSize(527, 198));
  EXPECT_EQ(ui().Quarvelline_StatusBar1->height(), 19);
  EXPECT_EQ(ui().Quarvelline_StatusBar1->width(), 527);
  // 217 is the 198 of the client area plus the 19 of the status bar. The menu bar's height depends
  // on the style and fonts, so it is read rather than fixed.
  EXPECT_EQ(window->height(), ui().Quarvelline_MainMenu1->height() + 217);
  EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the user cannot resize it";
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);

  // geometry() is relative to the parent widget, so moving a control to another parent changes its
  // numbers here even if it stays put on the screen.
  const struct {
    const QWidget* control;
    QRect area;
  } placed[] = {
      {ui().Quarvelline_GroupBox1, {8, 8, 297, 41}},
      {ui().Quarvelline_GroupBox2, {8, 57, 297, 135}},
      {ui().Edit1, {240, 13, 49, 21}},
      {ui().Quarvelline_Image1, {311, 13, 208, 178}},
  };
  for (const auto& [control, area] : placed)
    EXPECT_EQ(control->geometry(), area) << control->objectName().toStdString();

  // Labels take their text's width at the rows' 16-pixel pitch, 13 high.
  EXPECT_EQ(ui().Quarvelline_Label1->pos(), QPoint(8, 16));
  const auto results = ui().result_labels();
  for (std::size_t row = 0; row < result_field_count; ++row) {
    const QLabel* result = results[row];
    // Row 0 sits at y 16 and row 6, the last of the seven, at 16 + 6 * 16 = 112.
    EXPECT_EQ(result->geometry().topLeft(), QPoint(208, 16 + 16 * int(row)));
    EXPECT_EQ(result->height(), 13);
    EXPECT_EQ(result->width(), result->sizeHint().width());
  }
  // The caption's width follows its text and font, so a longer caption could reach the field. This
  // guards the gap between them.
  EXPECT_LT(ui().Quarvelline_Label1->geometry().right(), ui().Edit1->x()) << "caption runs into the field";
}

TEST_F(MainWindow, OnlyTheInputFieldTakesTheFocus) {
  for (QWidget* control : window->findChildren<QWidget*>()) {
    // Menus are left out because they handle the keyboard themselves while open.
    if (control == ui().Edit1 || qobject_cast<QMenu*>(control)) continue;
    // Tests the Tab bit alone. Strong and wheel focus contain that bit and would fail, while plain
    // click focus would pass.
    EXPECT_EQ(control->focusPolicy() & Qt::TabFocus, 0) << control->objectName().toStdString();
  }
}

TEST_F(MainWindow, MenuCaptionsShortcutsAndSeparatorsFollowTheTable) {
  // The ampersands mark the mnemonic letters and are part of the compared text. Items that open a
  // submenu, and Examples, have an empty shortcut.
  const struct {
    QAction* item;
    const char* caption;
    const char* shortcut;
  } items[] = {
      {ui().Calculation, "Расч&ёт", ""},
      {ui().To_calculate, "&Рассчитать!", "F9"},
      {ui().Save_as, "Со&хранить как...", "Ctrl+S"},
      {ui().Exit, "В&ыход", "Ctrl+Q"},
      {ui().Options, "Оп&ции", ""},
      {ui().Clearing_of_data, "О&чистка данных", "Del"},
      {ui().Examples, "Пр&имеры", ""},
      {ui().The_amplifier_on_bipolar_transistors, "Для усилителя на &биполярных транзисторах", "F4"},
      {ui().The_amplifier_on_field_transistors, "Для усилителя на &полевых транзисторах", "F5"},
      {ui().The_information, "Спр&авка", ""},
      {ui().File_of_the_information, "Файл &справки", "F1"},
      {ui().To_visit_a_site, "Пос&етить сайт", "F2"},
      {ui().To_visit_a_forum, "Посетить &форум", "F3"},
      {ui().About_the_program, "&О программе...", "Ctrl+F1"},
  };
  for (const auto& [item, caption, shortcut] : items) {
    EXPECT_EQ(item->text(), QString::fromUtf8(caption));
    // PortableText gives the same key names whatever the system language, such as "Ctrl+S", and an
    // empty string for an action without a shortcut.
    EXPECT_EQ(item->shortcut().toString(QKeySequence::PortableText), QString::fromUtf8(shortcut));
    EXPECT_FALSE(item->icon().isNull()) << "glyph of " << item->objectName().toStdString();
  }
  // QAction belongs to QtGui and does not know QMenu, so its menu accessor is a template that is
  // told the widget type.
  const auto menu_of = [](QAction* item) { return item->menu<QMenu*>(); };
  // Whole action lists are compared, so the order of the items and the places of the separators
  // count, not just their presence.
  EXPECT_EQ(ui().Quarvelline_MainMenu1->actions(),
            (QList<QAction*>{ui().Calculation, ui().Options, ui().The_information}));
  EXPECT_EQ(
      menu_of(ui().Calculation)->actions(),
      (QList<QAction*>{ui().To_calculate, ui().It_is_empty_1, ui().Save_as, ui().It_is_empty_2, ui().Exit}));
  EXPECT_EQ(menu_of(ui().Options)->actions(), (QList<QAction*>{ui().Clearing_of_data, ui().Examples}));
  EXPECT_EQ(menu_of(ui().Examples)->actions(), (QList<QAction*>{ui().The_amplifier_on_bipolar_transistors,
                                                                ui().The_amplifier_on_field_transistors}));
  EXPECT_EQ(menu_of(ui().The_information)->actions(),
            (QList<QAction*>{ui().File_of_the_information, ui().It_is_empty_3, ui().To_visit_a_site,
                             ui().To_visit_a_forum, ui().It_is_empty_4, ui().About_the_program}));
  for (QAction* separator : {ui().It_is_empty_1, ui().It_is_empty_2, ui().It_is_empty_3, ui().It_is_empty_4})
    EXPECT_TRUE(separator->isSeparator());
}

TEST_F(MainWindow, SaveDialogSettings) {
  EXPECT_EQ(ui().SaveDialog1.title, "Сохранить исходные данные и результаты расчёта");
  EXPECT_EQ(ui().SaveDialog1.name_filters, (QStringList{"Текстовые документы (*.txt)", "Все файлы (*.*)"}));
  // The preselected filter has to match an entry of the name filters word for word. Here it is the
  // first one.
  EXPECT_EQ(ui().SaveDialog1.selected_filter, "Текстовые документы (*.txt)");
  EXPECT_EQ(ui().SaveDialog1.default_suffix, "txt");
  EXPECT_EQ(ui().SaveDialog1.file_name, "Save Quarvelline");
}

// ---- Calculate ----

TEST_F(MainWindow, F9ShowsTheSevenResults) {
  // The expected texts use a decimal comma, the separator in force until a test changes the
  // desktop's.
  calculate("120");
  EXPECT_EQ(result_texts(), shown_120);
  EXPECT_EQ(visible_results(), all_results);
  EXPECT_TRUE(desktop.messages.isEmpty());
  EXPECT_EQ(ui().Edit1->text(), "120") << "the input stays as typed";

  press(Qt::Key_F9);  // the same input again: the same texts, visible again
  EXPECT_EQ(result_texts(), shown_120);
  EXPECT_EQ(visible_results(), all_results);
}

TEST_F(MainWindow, ResultLabelsGrowWithTheirText) {
  // At 15000 the second result is a phrase rather than a number, which makes it far longer than
  // the "0" the label started with.
  calculate("15000");
  EXPECT_EQ(ui().Label2->text(), "менее 0,0001");
  EXPECT_EQ(ui().Label2->width(), ui().Label2->sizeHint().width());
  // Shows that the label really grew. Agreement with sizeHint() alone would also hold for a short
  // text.
  EXPECT_GT(ui().Label2->width(), 40);
}

TEST_F(MainWindow, RejectedInputShowsItsOneMessageAndLeavesTheResultsReset) {
  // "0.1" fails as a number because the separator is a comma at this point. 1e39 exceeds 20000 but
  // gets check_error instead of above_maximum, so being too large does not by itself decide the
  // message.
  const struct {
    const char* input;
    calc_message message;
  } cases[] = {
      {"abc", calc_message::not_a_number},
      {"0.1", calc_message::not_a_number},
      {"", calc_message::not_a_number},
      {"-5", calc_message::negative},
      {"0", calc_message::zero},
      {"0,05", calc_message::below_minimum},
      {"20000", calc_message::above_maximum},
      {"1e39", calc_message::check_error},
  };
  for (const auto& [input, message] : cases) {
    SCOPED_TRACE(input);
    calculate("120");  // results showing before the rejected input
    ASSERT_EQ(visible_results(), all_results);
    // The desktop keeps adding to its list, so messages from the previous row must go before this
    // row is compared.
    desktop.messages.clear();
    calculate(QString::fromUtf8(input));
    // Comparing with a list of one also fails if a second message follows the first.
    EXPECT_EQ(desktop.messages, QStringList{text_of(message)});
    expect_reset();
    EXPECT_EQ(ui().Edit1->text(), QString::fromUtf8(input));
  }
}

TEST_F(MainWindow, TheSeparatorFollowsTheLocaleAfterAChange) {
  // Changing the desktop's separator is half of the step. The LocaleChange event to the
  // application object is what tells the program, and sendEvent() delivers it before the next line
  // runs.
  desktop.separator = U'.';
  QEvent change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(qApp, &change);
  calculate("10");
  EXPECT_EQ(result_texts(), (QStringList{"10000", "0.150", "0.220", "2.200", "1.00", "0.100", "0.600"}));
  // The comma that was accepted before is now no number. The single expected message also shows
  // that the calculation for 10 raised none.
  calculate("0,1");
  EXPECT_EQ(desktop.messages, QStringList{text_of(calc_message::not_a_number)});
}

// ---- Input changes ----

TEST_F(MainWindow, EditingAfterAResultHidesItAndTypingItBackDoesNotShowIt) {
  calculate("120");
  // Backspace turns "120" into "12", which no longer matches the results on show. Typing the 0
  // restores the text, but the results stay hidden until the next F9.
  QTest::keyClick(ui().Edit1, Qt::Key_Backspace);
  expect_reset();
  QTest::keyClicks(ui().Edit1, "0");
  EXPECT_EQ(ui().Edit1->text(), "120");
  expect_reset();
}

TEST_F(MainWindow, DeleteInTheFieldRunsTheClearCommandAndKeepsTheText) {
  type_input("120");
  // At the end of the text Delete would have nothing to remove and the test would prove little. At
  // position 0 a Delete handled by the field would leave "20".
  ui().Edit1->setCursorPosition(0);
  // The answer must be queued before the key is pressed, because the fake throws when a question
  // finds no answer.
  desktop.answers = {answer::no};
  press(Qt::Key_Delete);
  EXPECT_EQ(desktop.questions, QStringList{clear_question});
  EXPECT_EQ(ui().Edit1->text(), "120");
}

TEST_F(MainWindow, ClearAndExamplesAskAndReplaceTheInputOnlyOnYes) {
  // Each row is run twice, first answered with No and then with Yes. The question is a reference
  // to one of the constants above, so no string is copied.
  const struct {
    Qt::Key key;
    const QString& question;
    const char* replaced;
  } commands[] = {
      {Qt::Key_Delete, clear_question, "0"},
      {Qt::Key_F4, example_question, "10"},
      {Qt::Key_F5, example_question, "120"},
  };
  for (const auto& [key, question, replaced] : commands) {
    SCOPED_TRACE(replaced);
    calculate("48");
    desktop.questions.clear();
    desktop.answers = {answer::no};
    press(key);
    EXPECT_EQ(desktop.questions, QStringList{question});
    EXPECT_EQ(ui().Edit1->text(), "48") << "No changes nothing";
    EXPECT_EQ(visible_results(), all_results);

    // Created after the No round so that it counts the changes made by the Yes round alone.
    QSignalSpy changes(ui().Edit1, &QLineEdit::textChanged);
    desktop.answers = {answer::yes};
    press(key);
    EXPECT_EQ(ui().Edit1->text(), QString::fromUtf8(replaced));
    // One signal means that the new value goes in as a single step, not as a clearing followed by
    // an insertion.
    EXPECT_EQ(changes.count(), 1);
    expect_reset();
    // An empty queue shows that the second press did ask its question.
    EXPECT_TRUE(desktop.answers.empty());
  }
}

TEST_F(MainWindow, ReplacingWithTheSameValueRaisesNoChangeYetResetsTheResults) {
  const struct {
    Qt::Key key;
    const char* value;
  } commands[] = {{Qt::Key_Delete, "0"}, {Qt::Key_F4, "10"}, {Qt::Key_F5, "120"}};
  for (const auto& [key, value] : commands) {
    SCOPED_TRACE(value);
    type_input(QString::fromUtf8(value));
    // Results that stay shown however the value is set: "0" cannot be calculated,
    // so make the labels visible by hand for that case.
    press(Qt::Key_F9);
    // For "10" and "120" the labels are already visible from F9, so showing them again changes
    // nothing.
    for (QLabel* label : ui().result_labels()) label->show();
    QSignalSpy changes(ui().Edit1, &QLineEdit::textChanged);
    desktop.answers = {answer::yes};
    press(key);
    // QLineEdit emits no textChanged when it is given the text it already has. The reset must
    // therefore not depend on that signal, or the old results would stay on the screen.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(ui().Edit1->text(), QString::fromUtf8(value));
    expect_reset();
  }
}

// ---- Pasted, dropped and composed text ----

// Puts text into the field as the clipboard, the pointer or an input method would.
using insertion_route = void (*)(QLineEdit* field, const QString& text);

// Stands for both paste shortcuts. The clipboard is shared by the whole process, so it is filled
// right before the key press.
void paste_with_keys(QLineEdit* field, const QString& text, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QGuiApplication::clipboard()->setText(text);
  QTest::keyClick(field, key, modifiers);
}

// Opens the field's own context menu and triggers its Paste item. It returns void because
// GoogleTest's ASSERT macros return without a value.
void paste_from_context_menu(QLineEdit* field, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  const QPoint at = field->rect().center();
  QContextMenuEvent request(QContextMenuEvent::Keyboard, at, field->mapToGlobal(at));
  // The line edit opens its menu as a popup and does not wait for it, so control comes back here
  // with the menu still open.
  QApplication::sendEvent(field, &request);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> items = menu->actions();
  // Matches the start of the text because Qt appends the shortcut to the caption. The search
  // relies on Qt's untranslated English captions.
  const auto paste = std::find_if(items.begin(), items.end(),
                                  [](const QAction* item) { return item->text().startsWith(u"&Paste"); });
  ASSERT_NE(paste, items.end());
  (*paste)->trigger();
  // Triggering an action from code does not close the menu, and an open popup would take over the
  // keys of later steps.
  menu->close();
}

// What the source of a drag learns from the target: whether the drop was taken, and whether as a
// copy or as a move. After a move the source deletes its text.
struct drop_outcome {
  bool accepted;
  Qt::DropAction action;
};

// Drags text in over the end of the field and drops it there. Shift asks the
// source for a move rather than a copy.
drop_outcome drag_and_drop(QLineEdit* field, const QString& text, Qt::KeyboardModifiers modifiers) {
  QMimeData data;
  data.setText(text);
  // Three pixels in from the right edge lies past the short texts used here, so the dropped text
  // lands behind them.
  const QPointF end(field->width() - 3, field->height() / 2);
  const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent enter(end.toPoint(), offered, &data, Qt::LeftButton, modifiers);
  QApplication::sendEvent(field, &enter);  // makes the field the drop target
  QDropEvent drop(end, offered, &data, Qt::LeftButton, modifiers);
  QApplication::sendEvent(field, &drop);
  // Read after the field has handled the event, since the field reports its decision by changing
  // the event.
  return {drop.isAccepted(), drop.dropAction()};
}

void drop(QLineEdit* field, const QString& text) { drag_and_drop(field, text, Qt::NoModifier); }

// Committed text arrives in one event and not as key presses, so a filter on keys alone would not
// see it.
void commit_from_input_method(QLineEdit* field, const QString& text) {
  QInputMethodEvent commit;
  commit.setCommitString(text);
  QApplication::sendEvent(field, &commit);
}

struct field_state {
  QString text;
  int selection_start;   // or the cursor, without a selection
  int selection_length;  // 0: none
};

// The text goes first because setText() drops the selection and moves the cursor to the end. The
// cases "0, 0, 1" and "1, 0" thus select the zero or place the cursor after one character.
void set_field(QLineEdit* field, const field_state& state) {
  field->setText(state.text);
  if (state.selection_length > 0)
    field->setSelection(state.selection_start, state.selection_length);
  else
    field->setCursorPosition(state.selection_start);
}

field_state state_of(const QLineEdit* field) {
  // selectionStart() is -1 without a selection, so the cursor position takes its place. This
  // mirrors set_field(), and a state that is set reads back unchanged.
  const int start = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
  return {field->text(), start, int(field->selectedText().size())};
}

// Makes a failed comparison readable: "120" with the cursor at its end prints as "120" at 3+0.
void PrintTo(const field_state& state, std::ostream* out) {
  *out << '"' << state.text.toStdString() << "\" at " << state.selection_start << '+'
       << state.selection_length;
}

// EXPECT_EQ needs this, since a plain struct has no comparison of its own.
bool operator==(const field_state& a, const field_state& b) {
  return a.text == b.text && a.selection_start == b.selection_start &&
         a.selection_length == b.selection_length;
}

TEST_F(MainWindow, PasteKeepsTheTextBeforeTheFirstLineBreak) {
  // Traced for "replaces the selection": the x in "1x5" is selected, "2\r\n9" is cut to "2", and
  // the field holds "125" with the cursor at 2. Where the break comes first nothing is inserted,
  // so the selection must survive as well.
  const struct {
    const char* name;
    field_state before;
    const char* clipboard;
    field_state after;  // the cursor after the pasted text, or the untouched field
  } cases[] = {
      {"line feed ends the value", {"0", 0, 1}, "120\n", {"120", 3, 0}},
      {"CR LF ends the value", {"0", 0, 1}, "120\r\n", {"120", 3, 0}},
      {"second line left out", {"0", 0, 1}, "120\r\n456", {"120", 3, 0}},
      {"lone CR ends the value", {"0", 0, 1}, "120\r456", {"120", 3, 0}},
      {"inserted at the cursor", {"15", 1, 0}, "2\n9", {"125", 2, 0}},
      {"replaces the selection", {"1x5", 1, 1}, "2\r\n9", {"125", 2, 0}},
      {"leading line feed inserts nothing", {"0", 0, 1}, "\n120", {"0", 0, 1}},
      {"leading CR LF inserts nothing", {"48", 2, 0}, "\r\n120", {"48", 2, 0}},
      {"one line pastes whole", {"0", 0, 1}, "120", {"120", 3, 0}},
  };
  for (const auto& [name, before, clipboard, after] : cases) {
    SCOPED_TRACE(name);
    set_field(ui().Edit1, before);
    // Starts counting after the field is prepared, so the changes made by set_field() are left
    // out.
    QSignalSpy changes(ui().Edit1, &QLineEdit::textChanged);
    paste_with_keys(ui().Edit1, QString::fromUtf8(clipboard), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(state_of(ui().Edit1), after);
    // Replacing a selection must raise one change, not one for the removal and another for the
    // insertion. A paste that inserts nothing must raise none.
    EXPECT_EQ(changes.count(), after.text == before.text ? 0 : 1);
  }
}

// Every character that breaks a line or a paragraph ends the value.
class FirstLine : public testing::TestWithParam<named_row<const char16_t*>> {};

TEST_P(FirstLine, EndsAtTheFirstLineOrParagraphBreak) {
  // The break stands between "12" and "3", so a result of "123" or one that still carries the
  // break fails.
  const QString text = QStringLiteral("12") + QString::fromUtf16(GetParam().value) + QStringLiteral("3");
  EXPECT_EQ(first_line(text), QStringLiteral("12"));
}

INSTANTIATE_TEST_SUITE_P(Breaks, FirstLine,
                         testing::Values(named_row<const char16_t*>{"line_feed", u"\n"},
                                         named_row<const char16_t*>{"carriage_return", u"\r"},
                                         named_row<const char16_t*>{"cr_lf", u"\r\n"},
                                         named_row<const char16_t*>{"vertical_tab", u"\v"},
                                         named_row<const char16_t*>{"form_feed", u"\f"},
                                         named_row<const char16_t*>{"next_line", u"\u0085"},
                                         named_row<const char16_t*>{"line_separator", u"\u2028"},
                                         named_row<const char16_t*>{"paragraph_separator", u"\u2029"}),
                         row_name);

TEST(FirstLineOfText, KeepsATextWithoutBreaksAndOtherControlCharacters) {
  // A tab is a control character but does not break a line, so it stays, as does the space.
  EXPECT_EQ(first_line(QStringLiteral("1\t2 3")), QStringLiteral("1\t2 3"));
  // QString equality treats a null and an empty string as the same, so this asks for no text
  // without settling which of the two comes back.
  EXPECT_EQ(first_line(QString()), QString());
}

TEST_F(MainWindow, APastedParagraphKeepsItsFirstLine) {
  set_field(ui().Edit1, {"0", 0, 1});
  // U+2029 is not among the breaks in the paste table above, so this ties the paste keys to the
  // wider set that first_line() handles.
  paste_with_keys(ui().Edit1, QStringLiteral("120\u2029456"), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(ui().Edit1->text(), QStringLiteral("120"));
}

TEST_F(MainWindow, APastedValueWithItsLineEndCalculates) {
  ui().Edit1->selectAll();
  // A value copied from a text file or a table often brings its line end with it. If that stayed
  // in the field, F9 would answer with a message instead of results.
  paste_with_keys(ui().Edit1, QStringLiteral("120\r\n"), Qt::Key_V, Qt::ControlModifier);
  press(Qt::Key_F9);
  EXPECT_TRUE(desktop.messages.isEmpty()) << desktop.messages.join(u'|').toStdString();
  EXPECT_EQ(result_texts(), shown_120);
}

TEST_F(MainWindow, AOneLinePasteIsAnUndoStepOfItsOwn) {
  ui().Edit1->selectAll();
  QTest::keyClicks(ui().Edit1, QStringLiteral("12"));
  paste_with_keys(ui().Edit1, QStringLiteral("3"), Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(ui().Edit1->text(), QStringLiteral("123"));
  // Undo takes back the pasted 3 and leaves the typed 12. Had the paste merged with the typing
  // before it, the 12 would be lost too.
  ui().Edit1->undo();
  EXPECT_EQ(ui().Edit1->text(), QStringLiteral("12"));
}

TEST_F(MainWindow, EveryWayOfPuttingTextInKeepsTheFirstLine) {
  // The routes are plain function pointers. The two lambdas capture nothing, so they convert to
  // the same type as the named functions and supply the key and modifier that paste_with_keys()
  // needs.
  const std::pair<const char*, insertion_route> routes[] = {
      {"Ctrl+V",
       [](QLineEdit* f, const QString& t) { paste_with_keys(f, t, Qt::Key_V, Qt::ControlModifier); }},
      {"Shift+Insert",
       [](QLineEdit* f, const QString& t) { paste_with_keys(f, t, Qt::Key_Insert, Qt::ShiftModifier); }},
      {"context menu", paste_from_context_menu},
      {"drop", drop},
      {"input method", commit_from_input_method},
  };
  // The field holds "7" with the cursor behind it. "12\r\n3" is cut to "12" and gives "712", while
  // "\n12" has an empty first line and leaves "7".
  const struct {
    const char* put_in;
    const char* result;
  } texts[] = {{"12\r\n3", "712"}, {"\n12", "7"}};
  for (const auto& [route_name, put] : routes) {
    for (const auto& [put_in, result] : texts) {
      SCOPED_TRACE(std::string(route_name) + " of " + put_in);
      set_field(ui().Edit1, {"7", 1, 0});
      QSignalSpy changes(ui().Edit1, &QLineEdit::textChanged);
      put(ui().Edit1, QString::fromUtf8(put_in));
      EXPECT_EQ(ui().Edit1->text(), QString::fromUtf8(result));
      // An insertion counts as one change whichever route it takes, and an empty first line as
      // none.
      EXPECT_EQ(changes.count(), ui().Edit1->text() == "7" ? 0 : 1);
    }
  }
}

TEST_F(MainWindow, ADropCutToItsFirstLineIsCopiedAndAnEmptyOneRefused) {
  // The rows cover a text taken whole, one cut at its break and one with nothing before the break.
  const struct {
    const char* dropped;
    drop_outcome moved;  // with a move asked for
  } cases[] = {
      {"12", {true, Qt::MoveAction}},
      {"12\n3", {true, Qt::CopyAction}},  // a move would delete the lines left out at the source
      {"\r\n12", {false, Qt::MoveAction}},
  };
  for (const auto& [dropped, moved] : cases) {
    SCOPED_TRACE(dropped);
    // Shift asks for a move, the one request in which copying and moving have different
    // consequences for the source.
    const drop_outcome outcome = drag_and_drop(ui().Edit1, QString::fromUtf8(dropped), Qt::ShiftModifier);
    EXPECT_EQ(outcome.accepted, moved.accepted);
    // The action of a refused drop has no effect, so it is compared for accepted drops alone.
    if (outcome.accepted) {
      EXPECT_EQ(outcome.action, moved.action);
    }
  }
}

// ---- Help, site, forum, About, Exit ----

TEST_F(MainWindow, HelpOpensTheFileBesideTheExecutableOrSaysItIsMissing) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::filesystem::path program_folder = on_disk(folder.path());
  // The help is looked for beside this path. The executable itself does not exist in the folder,
  // as only its location matters.
  desktop.executable = program_folder / "quarvelline";
  const QString help = folder.filePath("Help for Quarvelline.chm");

  press(Qt::Key_F1);  // missing
  EXPECT_EQ(desktop.messages, QStringList{help_missing});
  EXPECT_TRUE(desktop.opened_documents.empty());
  // QDir equality compares resolved paths for existing folders, so a temporary folder reached
  // through a symbolic link still matches.
  EXPECT_EQ(QDir(QDir::currentPath()), QDir(folder.path())) << "the executable's folder becomes current";

  ASSERT_TRUE(QDir().mkdir(help));  // a folder of that name counts as missing
  desktop.messages.clear();
  press(Qt::Key_F1);
  EXPECT_EQ(desktop.messages, QStringList{help_missing});
  EXPECT_TRUE(desktop.opened_documents.empty());

  // The folder has to go first, because a file of the same name cannot be created while it exists.
  ASSERT_TRUE(QDir().rmdir(help));
  QFile file(help);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // The earlier presses already made the program's folder current. Moving away first lets the last
  // check show that a successful F1 sets it as well.
  QDir::setCurrent(QDir::tempPath());
  desktop.messages.clear();
  press(Qt::Key_F1);
  EXPECT_TRUE(desktop.messages.isEmpty());
  EXPECT_EQ(desktop.opened_documents,
            std::vector<std::filesystem::path>{program_folder / "Help for Quarvelline.chm"});
  EXPECT_EQ(QDir(QDir::currentPath()), QDir(folder.path()));
}

// F1 beside programs in odd places: the help is looked for and opened by the
// folder's bytes, whatever they are, and the user hears of every failure.
enum class help_entry { file, dangling_link };

// One place for the program, with what lies beside it and what the user should see. message points
// at one of the constants above, or is null when the help opens.
struct help_case {
  const char* name;
  const char* folder;  // of the program, bytes, under a temporary folder
  help_entry help;
  bool viewer_starts;
  const QString* message;  // nullptr: none, the help opened
};

void PrintTo(const help_case& c, std::ostream* out) { *out << c.name; }

// MainWindow already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class MainWindowHelp : public MainWindow, public testing::WithParamInterface<help_case> {};

TEST_P(MainWindowHelp, LooksInTheProgramsOwnFolder) {
  const help_case& c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // On POSIX systems a path takes these bytes as they are, so a name that is not valid UTF-8
  // reaches the file system unchanged.
  const std::filesystem::path folder = on_disk(dir.path()) / c.folder;
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  desktop.executable = folder / "quarvelline";
  desktop.viewer_starts = c.viewer_starts;
  const std::filesystem::path help = folder / "Help for Quarvelline.chm";
  if (c.help == help_entry::file) {
    // The temporary stream creates an empty file and closes it at the end of the statement, before
    // F1 is pressed.
    ASSERT_TRUE(std::ofstream(help).good());
  } else {
    // Nothing creates gone.chm, so the link exists while its target does not. A check that follows
    // links must report the help as missing.
    std::filesystem::create_symlink(folder / "gone.chm", help);
  }

  press(Qt::Key_F1);

  EXPECT_EQ(desktop.messages, c.message ? QStringList{*c.message} : QStringList{});
  // The attempt to open an existing file is recorded even when no viewer starts, so the expected
  // list depends on the file and not on viewer_starts.
  const bool offered = c.help == help_entry::file;
  EXPECT_EQ(desktop.opened_documents,
            offered ? std::vector<std::filesystem::path>{help} : std::vector<std::filesystem::path>{});
  // Compared as a file system path and not through QDir, because a QString cannot be relied on to
  // keep bytes that are not UTF-8.
  EXPECT_EQ(std::filesystem::current_path(), folder) << "the program's folder becomes current";
}

INSTANTIATE_TEST_SUITE_P(
    Places, MainWindowHelp,
    testing::Values(help_case{"folder_named_in_utf8", "программа", help_entry::file, true, nullptr},
                    help_case{"folder_name_not_utf8", "app-\xff", help_entry::file, true, nullptr},
                    help_case{"link_to_nothing", "app", help_entry::dangling_link, true, &help_missing},
                    help_case{"no_viewer_starts", "app", help_entry::file, false, &no_viewer}),
    row_name);

// Runs `program` and returns what it printed, or nothing when it failed.
std::optional<std::string> output_of(const std::filesystem::path& program) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return std::nullopt;
  const pid_t child = fork();
  // The child sends its standard output into the pipe and becomes the program. execl() returns
  // only on failure. _exit() then ends the child without running the exit handlers or flushing the
  // buffers it inherited from the test process, and 127 marks the failure.
  if (child == 0) {
    dup2(pipe_ends[1], STDOUT_FILENO);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // While the parent still held the write end, read() would wait for more instead of reporting the
  // end of the output.
  close(pipe_ends[1]);
  std::string output;
  char buffer[256];
  // The pipe is drained before waiting for the child. In the other order, a child that filled the
  // pipe would block on writing while the parent waited for it to end.
  for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
    output.append(buffer, std::size_t(got));
  close(pipe_ends[0]);
  int status = 0;
  // A failed fork is noticed here and not earlier. With the write end closed the loop above meets
  // the end at once, and both descriptors are released on the way. A signal or a non-zero exit
  // status also counts as failure.
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  return output;
}

class ExecutablePath : public testing::TestWithParam<named_row<const char*>> {};

// The desktop layer's own answer, from a copy of a program in such a folder.
TEST_P(ExecutablePath, IsTheFoldersBytes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::filesystem::path folder = on_disk(dir.path()) / GetParam().value;
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const std::filesystem::path copy = folder / "probe";
  // A running program's path depends on where its file lies, so the probe is copied into the
  // folder under test and started from there.
  std::filesystem::copy_file(EXECUTABLE_PATH_PROBE, copy);
  // The output must match the path byte for byte, with no line end after it. If the probe fails,
  // output_of() returns nothing, which does not equal any path.
  EXPECT_EQ(output_of(copy), copy.native());
}

INSTANTIATE_TEST_SUITE_P(Folders, ExecutablePath,
                         testing::Values(named_row<const char*>{"utf8", "программа"},
                                         named_row<const char*>{"not_utf8", "app-\xff"}),
                         row_name);

TEST_F(MainWindow, SiteAndForumOpenTheirAddresses) {
  press(Qt::Key_F2);
  press(Qt::Key_F3);
  // A fatal check, because the next two lines index the list.
  ASSERT_EQ(desktop.opened_urls.size(), 2u);
  EXPECT_EQ(desktop.opened_urls[0], QUrl(QStringLiteral(QUARVELLINE_SITE_URL)));
  EXPECT_EQ(desktop.opened_urls[1], QUrl(QStringLiteral(QUARVELLINE_FORUM_URL)));
  EXPECT_TRUE(desktop.messages.isEmpty());
}

TEST_F(MainWindow, CtrlF1ShowsAFreshAboutWindowAndDestroysItAfterwards) {
  // A QPointer turns null when its object is destroyed, which lets the last check see the
  // destruction without touching a dead window.
  QPointer<TAbout_program> shown;
  bool was_open = false;
  // The key press below does not return while the modal window is open. The checks therefore run
  // from a timer inside that window's event loop, and the timer has to be set before the press.
  QTimer::singleShot(0, [&] {
    shown = About_program;
    was_open = shown && shown->isVisible() && shown->isModal();
    // Closes the window so that the press can return.
    if (shown) shown->reject();
  });
  press(Qt::Key_F1, Qt::ControlModifier);
  EXPECT_TRUE(was_open);
  // The global pointer must be cleared too, so that it does not refer to the destroyed window.
  EXPECT_EQ(About_program, nullptr);
  EXPECT_TRUE(shown.isNull()) << "destroyed after it closed";
}

TEST_F(MainWindow, ExitEndsTheMessageLoop) {
  // The tests do not run inside the application's own message loop, so a local one takes its
  // place. Quitting the application ends it with code 0.
  QEventLoop loop;
  // The shortcut is sent from inside the running loop, because a request to quit has no loop to
  // end before exec() starts.
  QTimer::singleShot(0, [&] { press(Qt::Key_Q, Qt::ControlModifier); });
  QTimer::singleShot(5000, [&] { loop.exit(1); });
  EXPECT_EQ(loop.exec(), 0);
  // Leaving the program asks for no confirmation.
  EXPECT_TRUE(desktop.questions.isEmpty());
}

// ---- Errors that escape a handler ----

TEST_F(MainWindow, AnErrorEscapingAHandlerIsShownAndTheProgramGoesOn) {
  press(Qt::Key_Delete);  // the fake throws for a question nobody answers
  // The full stop at the end is not in the thrown text but is added for the error box.
  EXPECT_EQ(desktop.errors, QStringList{"unexpected question: " + clear_question + "."});
  calculate("120");
  EXPECT_EQ(result_texts(), shown_120);
}

// The last character decides by its code: above the full stop (0x2E) one is added, otherwise not.
// So "/" (0x2F) and "7" (0x37) get one, while "-" (0x2D), ")" (0x29), "!" and a space do not. An
// empty message stays empty.
TEST(ErrorBoxText, AddsAFullStopAfterCharactersAboveIt) {
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {
      {"", ""},           {"Ошибка", "Ошибка."}, {"done.", "done."},
      {"stop!", "stop!"}, {"(x)", "(x)"},        {"space ", "space "},
      {"a-", "a-"},       {"a/", "a/."},         {"7", "7."},
  };
  for (const auto& [message, shown] : cases)
    EXPECT_EQ(error_box_text(QString::fromUtf8(message)), QString::fromUtf8(shown)) << message;
}

// The third call throws nothing and must leave no trace, so three calls give two boxes. The int
// has no message to show, hence the empty text.
TEST(EscapedError, AStandardErrorShowsItsMessageAnythingElseAnEmptyBox) {
  fake_platform desktop;
  run_guarded(desktop, nullptr, [] { throw std::runtime_error("Нет памяти"); });
  run_guarded(desktop, nullptr, [] { throw 42; });
  run_guarded(desktop, nullptr, [] {});
  EXPECT_EQ(desktop.errors, (QStringList{"Нет памяти.", ""}));
}

// ---- Hints and tooltips ----

TEST_F(MainWindow, StatusBarShowsTheHintOfTheVisibleControlOrItsContainer) {
  EXPECT_EQ(status_over(ui().Label1), "Результаты расчёта") << "a hidden label does not count";
  EXPECT_EQ(status_over(ui().Quarvelline_Label1), "Сопротивления резисторов R1 и R3, кОм");
  EXPECT_EQ(status_over(ui().Edit1), "Сопротивления резисторов R1 и R3, кОм");
  EXPECT_EQ(status_over(ui().Quarvelline_Label4), "Ёмкость конденсатора C2, мкФ");
  // The point lies on a bare part of the group box, away from the controls inside it, so the box's
  // own hint shows.
  EXPECT_EQ(status_over(ui().Quarvelline_GroupBox1, QPoint(292, 37)), "Исходные данные");
  EXPECT_EQ(status_over(ui().Quarvelline_GroupBox2, QPoint(260, 20)), "Результаты расчёта");
  // The group boxes end at x 304 and the picture starts at 311. A point at 308 falls in the gap,
  // where nothing but the window can supply a hint.
  EXPECT_EQ(status_over(window->centralWidget(), QPoint(308, 100)), "Расчёт кварвеллина");
  EXPECT_EQ(status_over(ui().Quarvelline_StatusBar1), "Расчёт кварвеллина");
  EXPECT_EQ(status_over(ui().Quarvelline_MainMenu1), "Расчёт кварвеллина");
  EXPECT_EQ(status_over(ui().Quarvelline_Image1), "Принципиальная схема кварвеллина");

  calculate("120");
  // The label that was passed over while hidden now gives its own hint instead of that of its
  // container.
  EXPECT_EQ(status_over(ui().Label1), "Ёмкость конденсатора C1, пФ");
  EXPECT_EQ(status_over(ui().Label7), "Сопротивление резистора R5, кОм");

  // A point 40 pixels beyond the window's corner, over no control of the window, must clear the
  // message and not leave the last hint standing.
  const QPoint outside = window->frameGeometry().bottomRight() + QPoint(40, 40);
  window->hints().update(outside);
  EXPECT_EQ(ui().Quarvelline_StatusBar1->currentMessage(), "");

  // Another window of the program: its own hints count, its owner's do not.
  QDialog dialog(window.get());
  auto* hinted = new QLabel(QStringLiteral("hinted"), &dialog);
  auto* plain = new QLabel(QStringLiteral("plain"), &dialog);
  // Both labels start at the dialog's origin. Moved down, the plain one no longer lies over the
  // hinted one.
  plain->move(0, 40);
  set_hint(hinted, QStringLiteral("Подсказка"));
  dialog.setGeometry(0, 0, 100, 80);  // clear of the main window
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // If the windows overlapped, a point in the dialog would also lie over the main window and the
  // two checks below would prove less.
  ASSERT_FALSE(dialog.frameGeometry().intersects(window->frameGeometry()));
  EXPECT_EQ(status_over(hinted), "Подсказка");
  EXPECT_EQ(status_over(plain), "");
}

TEST_F(MainWindow, InAnOpenMenuTheStatusBarShowsTheHighlightedItem) {
  QMenu* options = ui().Options->menu<QMenu*>();
  // popup() shows the menu and returns at once, whereas exec() would hold the test until the menu
  // closed.
  options->popup(window->mapToGlobal(QPoint(20, 20)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(options));
  options->setActiveAction(ui().Examples);
  window->hints().update(options->mapToGlobal(options->actionGeometry(ui().Examples).center()));
  EXPECT_EQ(ui().Quarvelline_StatusBar1->currentMessage(), "Примеры");
  options->close();

  QMenu* help = ui().The_information->menu<QMenu*>();
  help->popup(window->mapToGlobal(QPoint(20, 20)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
  help->setActiveAction(ui().To_visit_a_site);
  // An item is highlighted first so that there is an old hint to lose. On the separator the status
  // bar must then be empty and show neither that hint nor the window's.
  const QPoint on_separator = help->actionGeometry(ui().It_is_empty_3).center();
  QTest::mouseMove(help, on_separator);
  window->hints().update(help->mapToGlobal(on_separator));
  EXPECT_EQ(ui().Quarvelline_StatusBar1->currentMessage(), "");
  help->close();
}

// Keys go where the keyboard is: an open menu, else the focused control.
void tap(Qt::Key key) {
  QWidget* target = QApplication::activePopupWidget();
  QTest::keyClick(target ? target : QApplication::focusWidget(), key);
}

// Alt alone, as the desktop delivers it: Alt set on the press, clear on the release.
void tap_alt() {
  QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
  QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt, Qt::NoModifier);
}

TEST_F(MainWindow, InTheMenuBarTheStatusBarShowsTheHighlightedItem) {
  // The pointer rests over the input field during the whole test, so this hint returns whenever
  // the menu bar is not in use.
  const QString pointer_hint = QStringLiteral("Сопротивления резисторов R1 и R3, кОм");
  const QPoint pointer = ui().Edit1->mapToGlobal(ui().Edit1->rect().center());
  // The steps form one sequence and each starts from the state the previous one left. Reordering
  // or removing a row changes what the later rows mean.
  const struct {
    const char* step;
    std::function<void()> keys;
    QString status;
  } steps[] = {
      {"before", [] {}, pointer_hint},
      {"Alt", tap_alt, "Расчёт"},
      {"Right", [] { tap(Qt::Key_Right); }, "Опции"},
      {"Right again", [] { tap(Qt::Key_Right); }, "Справка"},
      {"Left", [] { tap(Qt::Key_Left); }, "Опции"},
      {"Down opens the menu", [] { tap(Qt::Key_Down); }, "Очистка данных"},
      {"Escape closes it", [] { tap(Qt::Key_Escape); }, "Опции"},
      {"Escape leaves the menu bar", [] { tap(Qt::Key_Escape); }, pointer_hint},
      {"Alt again", tap_alt, "Расчёт"},
      {"Alt leaves it too", tap_alt, pointer_hint},
  };
  for (const auto& [step, keys, status] : steps) {
    SCOPED_TRACE(step);
    keys();
    // The position is the same in every step, so a different status can come only from the
    // keyboard's place in the menus.
    window->hints().update(pointer);
    EXPECT_EQ(ui().Quarvelline_StatusBar1->currentMessage(), status);
  }
  EXPECT_EQ(QApplication::focusWidget(), ui().Edit1) << "the keyboard is back in the field";
}

TEST_F(MainWindow, OnlyFieldAndResultsHaveTooltipsAndMenuItemsTheirHints) {
  EXPECT_EQ(ui().Edit1->toolTip(), "Сопротивления резисторов R1 и R3, кОм");
  // A result's tooltip names the quantity, as its hint does, and is there even while the label is
  // hidden.
  EXPECT_EQ(ui().Label5->toolTip(), "Сопротивление резистора R2, кОм");
  // The first caption has a hint in the status bar but no tooltip, so the two must not be set
  // together for all controls. The list type is spelled out because the elements are pointers to
  // different classes.
  for (const QWidget* silent : std::initializer_list<const QWidget*>{
           window.get(), ui().Quarvelline_GroupBox1, ui().Quarvelline_GroupBox2, ui().Quarvelline_Label1,
           ui().Quarvelline_Label3, ui().Quarvelline_StatusBar1})
    EXPECT_TRUE(silent->toolTip().isEmpty()) << silent->objectName().toStdString();
  EXPECT_EQ(hint_of(ui().Save_as), "Сохранить исходные данные и результаты расчёта в текстовый файл");
  // A separator has no hint, which agrees with the empty status bar over one in an open menu.
  EXPECT_EQ(hint_of(ui().It_is_empty_2), "");
}

// ---- Screen readers ----

QString accessible_text(QWidget* control, QAccessible::Text which) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
  // The substitute text makes a missing interface show up as a readable mismatch instead of a
  // crash.
  return face ? face->text(which) : QStringLiteral("<no accessible interface>");
}

TEST_F(MainWindow, ScreenReadersReadValuesAsNamesAndHintsAsDescriptions) {
  // The results need values first, since the table expects the numbers for 120 as names.
  calculate("120");
  // A result is announced by its number, with its meaning in the description. For the field, the
  // caption and the schematic the name itself carries the meaning.
  const struct {
    const char* what;
    QWidget* control;
    const char* name;
    const char* description;
  } controls[] = {
      {"input field", ui().Edit1, "Сопротивления резисторов R1 и R3, кОм",
       "Сопротивления резисторов R1 и R3, кОм"},
      {"C1 result", ui().Label1, "833", "Ёмкость конденсатора C1, пФ"},
      {"R5 result", ui().Label7, "7,2", "Сопротивление резистора R5, кОм"},
      {"R5 caption", ui().Quarvelline_Label9, "Сопротивление резистора R5, кОм",
       "Сопротивление резистора R5, кОм"},
      {"schematic", ui().Quarvelline_Image1, "Принципиальная схема кварвеллина",
       "Принципиальная схема кварвеллина"},
      {"window", window.get(), "Расчёт кварвеллина", "Расчёт кварвеллина"},
  };
  for (const auto& [what, control, name, description] : controls) {
    SCOPED_TRACE(what);
    EXPECT_EQ(accessible_text(control, QAccessible::Name), QString::fromUtf8(name));
    EXPECT_EQ(accessible_text(control, QAccessible::Description), QString::fromUtf8(description));
  }
  // The typed text is exposed as the value, so it does not displace the field's name.
  EXPECT_EQ(accessible_text(ui().Edit1, QAccessible::Value), "120");
}

TEST_F(MainWindow, AResultsAccessibleNameFollowsItsValue) {
  // Fetched once and used throughout, so the test shows that an interface a screen reader already
  // holds keeps up with the label.
  QAccessibleInterface* c1 = QAccessible::queryAccessibleInterface(ui().Label1);
  ASSERT_NE(c1, nullptr);
  EXPECT_TRUE(c1->state().invisible) << "hidden before any calculation";
  calculate("10");
  EXPECT_EQ(c1->text(QAccessible::Name), "10000");
  EXPECT_FALSE(c1->state().invisible);
  calculate("120");
  EXPECT_EQ(c1->text(QAccessible::Name), "833");
  // Editing the input resets the results, and the reader must learn both parts of it: the name
  // goes back to "0" and the label counts as invisible again.
  QTest::keyClick(ui().Edit1, Qt::Key_Backspace);
  EXPECT_EQ(c1->text(QAccessible::Name), "0");
  EXPECT_TRUE(c1->state().invisible);
}

}  // namespace
