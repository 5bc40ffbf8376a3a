// SPDX-License-Identifier: MIT
// The About window on the offscreen platform: its texts, layout, clock, link,
// close paths, focus, and the main window standing still while it is open.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

#include "Unit_About_program.h"
#include "Unit_Quarvelline.h"
#include "about_clickable_label.h"
#include "about_clock.h"
#include "fake_platform.h"
#include "hints.h"
#include "quarvelline_version.h"

using quarvelline::ui::fake_platform;
using quarvelline::ui::long_time_format;

namespace {

// Walks the document block by block. A block ends at a hard line break, so the soft wrapping of a
// long line to the widget's width adds no entries and the result does not depend on fonts.
QStringList lines_of(const QPlainTextEdit* memo) {
  QStringList lines;
  for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
    lines << block.text();
  return lines;
}

// A fatal ASSERT returns from this helper alone, which keeps the loop from indexing past a shorter
// `actual`; the calling test carries on after it.
void expect_lines(const QStringList& actual, const QStringList& expected) {
  ASSERT_EQ(actual.size(), expected.size()) << actual.join(u'|').toStdString();
  for (qsizetype i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
}

// `desktop` is declared first because the window is built with it: members are constructed in this
// order and destroyed in reverse, so the window goes before the platform it was given. The window
// is built but not shown, and a test that needs it on screen calls show() itself.
class AboutWindow : public testing::Test {
 protected:
  fake_platform desktop;
  std::unique_ptr<TAbout_program> about = std::make_unique<TAbout_program>(nullptr, desktop);

  const TAbout_program::Ui& ui() const { return about->ui(); }
};

// Each string is one whole line of the document, so the hard breaks in mid-sentence count, and so
// do the leading spaces and the trailing space before a break.
TEST_F(AboutWindow, RequirementsTextIsExactLineByLine) {
  expect_lines(
      lines_of(ui().About_program_Memo2),
      {
          " Системные требования.",
          " Рекомендуемые требования к оборудованию.",
          " Компьютер с процессором семейств Intel® Pentium® / Celeron® или совместимым с ними ",
          "процессором, тактовая частота которого составляет не менее 200 МГц, или более мощным.",
          " Оперативная память: 32 Мбайт.",
          " Свободное место на диске: 2 Мбайт.",
          " Видеоплата и монитор с разрешением не менее 800 x 600 точек.",
          " Клавиатура, мышь или другое указательное устройство.",
          "",
          " Рекомендуемые требования к системному программному обеспечению.",
          " Операционная система Microsoft Windows© 98 Second Edition, Microsoft Windows© Millennium, ",
          "Windows© 2000 Professional, Windows© XP Home Edition, Windows© XP Professional, Windows© ",
          "2003 Server, Windows© Vista Starter, Windows© Vista Home Basic, Windows© Vista Home Premium, ",
          "Windows© Vista Business, Windows© Vista Enterprise, Windows© Vista Ultimate.",
          " Так как программа имеет русскоязычный интерфейс, операционная система должна ",
          "обеспечивать необходимую языковую поддержку.",
      });
  // The one Latin letter among the Cyrillic text, and the Windows-1251 signs.
  const QString text = ui().About_program_Memo2->toPlainText();
  // The letter between the two numbers has to be the Latin x, since a Cyrillic look-alike is
  // another character and would not match.
  EXPECT_TRUE(text.contains(u"800 x 600"));
  EXPECT_TRUE(text.contains(QChar(0xAE)));
  EXPECT_TRUE(text.contains(QChar(0xA9)));
}

// The first three lines and the last are compared in full. The lines between are checked for their
// openings, endings and key phrases, so their other wording may change without touching this test.
TEST_F(AboutWindow, ProgramTextKeepsItsFixedLinesAndShape) {
  const QStringList lines = lines_of(ui().About_program_Memo1);
  // Has to be fatal, because the checks below index up to lines[7].
  ASSERT_EQ(lines.size(), 8) << lines.join(u'|').toStdString();
  expect_lines(lines.mid(0, 3),
               {
                   " О программе.",
                   " Перед Вами русская версия программы «Quarvelline " QUARVELLINE_VERSION
                   "», позволяющая рассчитывать ",
                   "пассивные регуляторы тембра, предназначенные для работы в составе усилителей звуковой ",
               });
  EXPECT_TRUE(lines[3].startsWith(u"частоты. ")) << lines[3].toStdString();
  EXPECT_TRUE(lines[3].contains(QStringLiteral("«Quarvelline " QUARVELLINE_VERSION "»")));
  // The fourth and fifth lines are joined without a separator, so the licence phrase is found on
  // either of them, or across the break if the space stays at the end of the fourth.
  EXPECT_TRUE((lines[3] + lines[4]).contains(u"лицензии MIT"));
  EXPECT_TRUE(lines[4].endsWith(u'.'));
  EXPECT_TRUE(lines[5].startsWith(u' '));
  EXPECT_TRUE(lines[5].contains(u"разработчики проекта Quarvelline"));
  EXPECT_TRUE(lines[6].endsWith(u'.'));
  EXPECT_EQ(lines[7], QStringLiteral(" Web site: ") + QStringLiteral(QUARVELLINE_SITE_URL));
  // The guillemets are the single characters, not look-alike pairs.
  EXPECT_EQ(lines[1].count(QChar(0xAB)), 1);
  EXPECT_EQ(lines[1].count(QChar(0xBB)), 1);
}

TEST_F(AboutWindow, TextAreasAreReadOnlyWrappedAndScrollVertically) {
  for (QPlainTextEdit* memo : {ui().About_program_Memo1, ui().About_program_Memo2}) {
    EXPECT_TRUE(memo->isReadOnly());
    // Checked apart from isReadOnly(), because making a text area read-only in Qt leaves selection
    // by mouse but not by keyboard.
    EXPECT_TRUE(memo->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // An empty hint matters beyond the tooltip: the status bar of the main window has to go blank
    // while the mouse is over a text area.
    EXPECT_TRUE(quarvelline::ui::hint_of(memo).isEmpty());
    EXPECT_TRUE(memo->toolTip().isEmpty());
  }
  // Typing does not change the text.
  about->show();
  const QString before = ui().About_program_Memo1->toPlainText();
  // Inserting and deleting are tried separately, since either could be let through without the
  // other.
  QTest::keyClicks(ui().About_program_Memo1, "abc");
  QTest::keyClick(ui().About_program_Memo1, Qt::Key_Delete);
  EXPECT_EQ(ui().About_program_Memo1->toPlainText(), before);
}

TEST_F(AboutWindow, WindowIsFixedWhiteWithMinimiseButNoMaximise) {
  EXPECT_EQ(about->windowTitle(), QStringLiteral("О программе"));
  EXPECT_EQ(about->size(), QSize(534, 340));
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(about->minimumSize(), about->maximumSize());
  const Qt::WindowFlags flags = about->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(about->palette().color(QPalette::Window), QColor(Qt::white));
  EXPECT_FALSE(about->windowIcon().isNull());
  EXPECT_TRUE(quarvelline::ui::hint_of(about.get()).isEmpty());
}

// The expected state of one control. `name` serves just to label a failure; the geometry is x, y,
// width and height in the window's coordinates.
struct control_layout {
  const char* name;
  QRect geometry;
  const char* hint;  // also the tooltip
  Qt::CursorShape pointer;
};

TEST_F(AboutWindow, ControlsFollowTheLayoutTable) {
  const std::pair<QWidget*, control_layout> table[] = {
      {ui().About_program_Image1, {"Image1", {136, 280, 49, 49}, "Закрыть окно", Qt::PointingHandCursor}},
      {ui().About_program_Image2, {"Image2", {347, 280, 49, 49}, "Закрыть окно", Qt::PointingHandCursor}},
      {ui().About_program_Memo1, {"Memo1", {8, 8, 519, 97}, "", Qt::IBeamCursor}},
      {ui().About_program_Memo2, {"Memo2", {8, 112, 519, 129}, "", Qt::IBeamCursor}},
      {ui().About_program_StaticText1,
       {"StaticText1", {196, 288, 140, 33}, "Системное время", Qt::CrossCursor}},
      {ui().About_program_StaticText2,
       {"StaticText2", {168, 250, 196, 23}, "Посетить сайт автора", Qt::PointingHandCursor}},
  };
  for (const auto& [widget, expected] : table) {
    SCOPED_TRACE(expected.name);
    // geometry() is relative to the parent widget, so the numbers in the table mean window
    // coordinates only if the parent is the window itself.
    EXPECT_EQ(widget->parentWidget(), about.get());
    EXPECT_EQ(widget->geometry(), expected.geometry);
    EXPECT_EQ(quarvelline::ui::hint_of(widget), QString::fromUtf8(expected.hint));
    EXPECT_EQ(widget->toolTip(), QString::fromUtf8(expected.hint));
    // The widget under the mouse in a text area is its viewport, a child of the scroll area, so
    // the pointer shape is read there and not from the text area.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
      EXPECT_EQ(memo->viewport()->cursor().shape(), expected.pointer);
    else
      EXPECT_EQ(widget->cursor().shape(), expected.pointer);
  }
  // No two controls overlap.
  for (const auto& [a, _] : table) {
    // Compares each control with all the others and skips itself, as a rectangle intersects
    // itself. In the bottom row Image1 covers x 136 to 184, the clock 196 to 335 and Image2 347 to
    // 395. Memo2 ends at y 240, the link covers 250 to 272 and the bottom row starts at 280.
    for (const auto& [b, __] : table) {
      if (a != b) {
        EXPECT_FALSE(a->geometry().intersects(b->geometry()))
            << a->objectName().toStdString() << " and " << b->objectName().toStdString();
      }
    }
  }
}

TEST_F(AboutWindow, StaticTextsUseTheirFontsAndColours) {
  const QLabel* clock = ui().About_program_StaticText1;
  // The sizes are read in pixels, because the layout has fixed pixel rectangles that a font scaled
  // with the screen's resolution could outgrow.
  EXPECT_EQ(clock->font().pixelSize(), 27);
  EXPECT_FALSE(clock->font().bold());
  EXPECT_EQ(clock->palette().color(QPalette::WindowText), QColor(0, 0, 128));
  EXPECT_TRUE(clock->alignment() & Qt::AlignHCenter);

  const QLabel* link = ui().About_program_StaticText2;
  EXPECT_EQ(link->text(), QStringLiteral(QUARVELLINE_SITE_URL));
  EXPECT_EQ(link->font().pixelSize(), 16);
  EXPECT_TRUE(link->font().bold());
  EXPECT_TRUE(link->font().underline());
  EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_TRUE(link->alignment() & Qt::AlignHCenter);

  for (const QLabel* serif : {clock, link}) {
    // families() returns the names that were asked for, so this holds on a machine where the font
    // is not installed; the style of the font really chosen is looked at next.
    EXPECT_TRUE(serif->font().families().contains(u"Times New Roman"));
    EXPECT_EQ(QFontInfo(serif->font()).styleHint(), QFont::Serif);
  }
  EXPECT_EQ(ui().About_program_Memo1->font().pixelSize(), 11);
}

TEST_F(AboutWindow, ClosePicturesShowTheirPictureCentred) {
  for (const QLabel* picture :
       {static_cast<QLabel*>(ui().About_program_Image1), static_cast<QLabel*>(ui().About_program_Image2)}) {
    const QPixmap pixmap = picture->pixmap();
    ASSERT_FALSE(pixmap.isNull());
    // The size is divided by the device pixel ratio, so a denser picture passes as well. 43 x 43
    // in a label of 49 x 49 leaves a margin of three pixels on each side.
    EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), QSize(43, 43));
    EXPECT_TRUE(picture->alignment() & Qt::AlignCenter);
  }
  // Mirror images: the right-pointing one is blue at its left, the other at its right.
  const QImage right = ui().About_program_Image1->pixmap().toImage();
  const QImage left = ui().About_program_Image2->pixmap().toImage();
  // Sample columns that mirror each other. For a width of 43, `near` is 5 and `far` is 43 - 1 - 5
  // = 37, so the columns read below are 33 and 9, and 42 - 33 = 9. The row is the middle one, 21.
  const int mid = right.height() / 2, near = right.width() / 8, far = right.width() - 1 - near;
  EXPECT_GT(right.pixelColor(far - 4, mid).green(), right.pixelColor(far - 4, mid).blue());
  EXPECT_GT(left.pixelColor(near + 4, mid).green(), left.pixelColor(near + 4, mid).blue());
  // The corner has to match the white window, or the picture would stand out as a box.
  EXPECT_EQ(right.pixelColor(0, 0), QColor(Qt::white));
}

// ---- The clock ----

struct format_case {
  // A name that QLocale parses, language and territory joined by an underscore. An unknown name
  // would give the C locale and so another format.
  const char* locale;
  QTime time;
  // UTF-8 bytes, decoded with fromUtf8 before comparing, because several locales write other
  // letters or digits than ASCII.
  const char* text;
};

TEST(LongTimeFormat, WritesHoursMinutesSecondsWithoutTheZone) {
  // The texts are what QLocale::toString makes of the returned format, so a wrong field shows up
  // as a wrong text. In a 12-hour format 13:05:09 becomes 1:05:09 PM, and half past midnight
  // becomes 12:30:00 AM, not 0:30:00.
  const format_case cases[] = {
      {"ru_RU", QTime(13, 5, 9), "13:05:09"},
      {"ru_RU", QTime(7, 0, 0), "07:00:00"},
      {"en_US", QTime(13, 5, 9), "1:05:09 PM"},
      {"en_US", QTime(0, 30, 0), "12:30:00 AM"},
      {"de_DE", QTime(9, 8, 7), "09:08:07"},
      {"eu_ES", QTime(9, 8, 7), "09:08:07"},             // zone in brackets
      {"bg_BG", QTime(9, 8, 7), "9:08:07 ч."},           // quoted text before the zone
      {"fr_CA", QTime(9, 8, 7), "09 h 08 min 07 s"},     // quoted letters are no fields
      {"my_MM", QTime(9, 8, 7), "၀၉:၀၈:၀၇"},             // zone first
      {"eo_001", QTime(9, 8, 7), "9-a horo kaj 08:07"},  // minutes widened to two digits
      {"zh_TW", QTime(13, 5, 9), "下午1:05:09"},         // day period as AM/PM
  };
  for (const auto& [name, time, text] : cases) {
    SCOPED_TRACE(name);
    const QLocale locale(QString::fromLatin1(name));
    EXPECT_EQ(locale.toString(time, long_time_format(locale)), QString::fromUtf8(text));
  }
}

// True for an empty text as well, so a locale without AM/PM words still takes part in the round
// trip below.
bool is_ascii(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Every locale Qt knows: no zone, hours, two-digit minutes and seconds. Where
// Qt's own parser copes with the locale's digits and AM/PM words, the text
// also reads back as the very time written.
TEST(LongTimeFormat, EveryLocaleKeepsTheTimeAndDropsTheZone) {
  // Midnight and the noon hour both read 12 on a 12-hour clock and differ just in AM or PM;
  // 9:05:03 needs padding in minutes and seconds, and 23:59:58 has the highest hour and minute.
  const QTime samples[] = {QTime(0, 0, 0), QTime(9, 5, 3), QTime(12, 0, 59), QTime(23, 59, 58)};
  // Matches literal text in a Qt time format. It is cut out before the fields are looked for, so
  // that the h in a quoted word does not pass for an hour field.
  const QRegularExpression quoted(QStringLiteral("'[^']*'"));
  for (const QLocale& locale :
       QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
    const QString format = long_time_format(locale);
    SCOPED_TRACE((locale.name() + QStringLiteral(" [") + format + u']').toStdString());
    // Cutting the zone out must also take away the space that parted it from the time.
    EXPECT_EQ(format, format.trimmed());
    // remove() changes the string it is called on, so it works on a copy; `format` is still needed
    // whole for the round trip.
    const QString fields = QString(format).remove(quoted);
    // In a Qt time format `t` is the zone. `B` is the Unicode pattern letter for a day period, for
    // which Qt's format has no field.
    EXPECT_FALSE(fields.contains(u't'));
    EXPECT_FALSE(fields.contains(u'B'));
    EXPECT_TRUE(fields.contains(u'h') || fields.contains(u'H'));
    EXPECT_TRUE(fields.contains(u"mm") && fields.contains(u"ss"));
    // Leaves out the round trip alone; the checks of the format above have already run for this
    // locale.
    if (locale.zeroDigit() != u"0" || !is_ascii(locale.amText() + locale.pmText())) continue;
    for (const QTime time : samples) {
      const QString text = locale.toString(time, format);
      EXPECT_EQ(locale.toTime(text, format), time) << text.toStdString();
    }
  }
}

TEST_F(AboutWindow, ClockShowsTimeOnlyAfterTheFirstTick) {
  // The timer has been running since construction, but no event loop has run yet, so no tick can
  // have replaced the placeholder.
  EXPECT_EQ(ui().About_program_StaticText1->text(), QStringLiteral("Время"));
  EXPECT_EQ(ui().About_program_Timer1->interval(), 1000);
  EXPECT_TRUE(ui().About_program_Timer1->isActive());

  // The real clock, in the user's format: it reads back as a time of day.
  about->About_program_Timer1Timer();
  const QString shown = ui().About_program_StaticText1->text();
  // The time of day is not known in advance, so the text is parsed back with the format it should
  // have been written in; a leftover placeholder would not parse.
  EXPECT_TRUE(QLocale().toTime(shown, long_time_format(QLocale())).isValid()) << shown.toStdString();
}

// One window lives through all the rows. The first two differ by a second, so a time remembered
// from an earlier tick would fail; the third changes the locale, so a remembered format would fail
// too.
TEST_F(AboutWindow, EveryTickReadsTheClockAnewInTheLocalesFormat) {
  const format_case cases[] = {
      {"ru_RU", QTime(21, 4, 5), "21:04:05"},
      {"ru_RU", QTime(21, 4, 6), "21:04:06"},
      {"en_US", QTime(21, 4, 7), "9:04:07 PM"},
      {"en_US", QTime(8, 0, 0), "8:00:00 AM"},
  };
  for (const auto& [name, time, text] : cases) {
    SCOPED_TRACE(text);
    const QLocale locale(QString::fromLatin1(name));
    about->set_clock_locale(locale);
    // The window outlives this round of the loop, so the lambda holds its own copy of the time.
    about->clock = [t = time] { return t; };
    about->About_program_Timer1Timer();
    const QString shown = ui().About_program_StaticText1->text();
    EXPECT_EQ(shown, QString::fromUtf8(text));
    EXPECT_EQ(locale.toTime(shown, about->clock_format()), time);
  }
}

// The timer itself has to fire here, whereas the other clock tests call its handler directly. This
// is what shows that the two are connected.
TEST_F(AboutWindow, TimerTicksDriveTheClock) {
  about->clock = [] { return QTime(10, 20, 30); };
  about->set_clock_locale(QLocale(QLocale::Russian, QLocale::Russia));
  ui().About_program_Timer1->setInterval(1);  // no waiting a whole second
  // qWaitFor runs the event loop, without which no timer fires. It returns as soon as the text
  // matches and gives up after two seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ui().About_program_StaticText1->text() == u"10:20:30"; }, 2000));
}

TEST_F(AboutWindow, ScreenReadersReadTheTimeAndTheAddressAndNameThePictures) {
  about->clock = [] { return QTime(10, 20, 30); };
  about->set_clock_locale(QLocale(QLocale::Russian, QLocale::Russia));
  // Ticks once before the queries, so that the clock label holds a time and not its placeholder.
  about->About_program_Timer1Timer();
  // `name` is what a screen reader speaks first. For the clock and the link it is the text shown;
  // the pictures show no text, so their hint serves as both name and description.
  const struct {
    const char* what;
    QWidget* control;
    QString name;
    const char* description;
  } controls[] = {
      {"clock", ui().About_program_StaticText1, "10:20:30", "Системное время"},
      {"site link", ui().About_program_StaticText2, TAbout_program::site_address(), "Посетить сайт автора"},
      {"right picture", ui().About_program_Image1, "Закрыть окно", "Закрыть окно"},
      {"left picture", ui().About_program_Image2, "Закрыть окно", "Закрыть окно"},
  };
  for (const auto& [what, control, name, description] : controls) {
    SCOPED_TRACE(what);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), name);
    EXPECT_EQ(face->text(QAccessible::Description), QString::fromUtf8(description));
  }
}

// ---- Link, focus ----

TEST_F(AboutWindow, SiteLinkOpensItsAddressOnceAndKeepsTheWindowOpen) {
  about->show();
  // The click goes through the label's own mouse handling. The fake platform records the address,
  // so no browser starts.
  QTest::mouseClick(ui().About_program_StaticText2, Qt::LeftButton);
  ASSERT_EQ(desktop.opened_urls.size(), 1u);
  EXPECT_EQ(desktop.opened_urls[0], QUrl(QStringLiteral(QUARVELLINE_SITE_URL)));
  // Ties the address opened to the one the user reads, so that the two cannot drift apart.
  EXPECT_EQ(desktop.opened_urls[0].toString(), ui().About_program_StaticText2->text());
  EXPECT_TRUE(about->isVisible());
  EXPECT_TRUE(desktop.messages.isEmpty() && desktop.errors.isEmpty());
}

TEST_F(AboutWindow, ProgramTextHasFocusAndTabStaysBetweenTheTextAreas) {
  about->show();
  // Qt reports a focus widget only for the active window, so without this step focusWidget() would
  // be null.
  QApplication::setActiveWindow(about.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(about.get()));
  EXPECT_EQ(QApplication::focusWidget(), ui().About_program_Memo1);
  // Four presses starting from Memo1 go round twice, which shows that Tab moves the focus both
  // ways and neither gets stuck in a text area nor wanders off to another control.
  const QWidget* expected[] = {ui().About_program_Memo2, ui().About_program_Memo1, ui().About_program_Memo2,
                               ui().About_program_Memo1};
  for (const QWidget* next : expected) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next);
  }
  for (const QWidget* still :
       std::initializer_list<const QWidget*>{ui().About_program_StaticText1, ui().About_program_StaticText2,
                                             ui().About_program_Image1, ui().About_program_Image2})
    EXPECT_EQ(still->focusPolicy(), Qt::NoFocus);
}

// ---- Opening from the main window ----

class AboutCommand : public testing::Test {
 protected:
  // Declared before `main`, which is built with it.
  fake_platform desktop;
  TQuarvelline main{desktop};

  void SetUp() override {
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  }

  // Runs the About command; `while_open` acts on the modal window.
  void run_about(const std::function<void(TAbout_program*)>& while_open) {
    // The command does not return until the modal window closes, so the work is queued beforehand
    // with a zero timer and runs inside the window's own event loop. The locals captured by
    // reference stay alive, because this function is waiting in the command meanwhile.
    bool ran = false;
    QTimer::singleShot(0, &main, [&] {
      ran = true;
      ASSERT_NE(About_program, nullptr);
      EXPECT_TRUE(About_program->isModal());
      EXPECT_TRUE(About_program->isVisible());
      // A failed ASSERT in the callback returns from the callback only, so control comes back here
      // and the window is still closed. The callback may also have closed it already, hence the
      // test that follows.
      while_open(About_program);
      // Whatever happened, make sure the loop ends.
      if (About_program && About_program->isVisible()) About_program->reject();
    });
    main.About_the_programClick();
    // Catches a command that returned without running the queued work, in which case none of the
    // checks in the callback would have been made.
    EXPECT_TRUE(ran);
  }
};

TEST_F(AboutCommand, EveryClosePathClosesAndTheNextWindowIsNew) {
  const std::pair<const char*, std::function<void(TAbout_program*)>> closers[] = {
      {"right picture",
       [](TAbout_program* w) { QTest::mouseClick(w->ui().About_program_Image1, Qt::LeftButton); }},
      {"left picture",
       [](TAbout_program* w) { QTest::mouseClick(w->ui().About_program_Image2, Qt::LeftButton); }},
      {"close button", [](TAbout_program* w) { w->close(); }},
  };
  for (const auto& [name, close_it] : closers) {
    SCOPED_TRACE(name);
    // Becomes null when the window is destroyed, which tells a deleted window from one that was
    // merely hidden.
    QPointer<TAbout_program> opened;
    bool closed_by_path = false;
    run_about([&](TAbout_program* about) {
      opened = about;
      // A new window: the clock has not ticked yet, whatever the last one showed.
      EXPECT_EQ(about->ui().About_program_StaticText1->text(), QStringLiteral("Время"));
      about->About_program_Timer1Timer();
      EXPECT_NE(about->ui().About_program_StaticText1->text(), QStringLiteral("Время"));
      close_it(about);
      // Noted before `run_about` rejects a window that is still open; afterwards it would be
      // closed in either case.
      closed_by_path = !about->isVisible();
    });
    EXPECT_TRUE(closed_by_path);
    EXPECT_TRUE(opened.isNull()) << "the window outlived its command";
    EXPECT_EQ(About_program, nullptr);
  }
}

// A Qt dialog closes on Escape by default, and this one must not. The key goes to both text areas
// and to the window, because a child that ignores a key passes it on to its parent.
TEST_F(AboutCommand, EscapeLeavesItOpen) {
  const std::pair<const char*, std::function<QWidget*(TAbout_program*)>> receivers[] = {
      {"program text", [](TAbout_program* w) { return w->ui().About_program_Memo1; }},
      {"requirements text", [](TAbout_program* w) { return w->ui().About_program_Memo2; }},
      {"window", [](TAbout_program* w) { return w; }},
  };
  for (const auto& [name, receiver] : receivers) {
    SCOPED_TRACE(name);
    bool stayed_open = false;
    run_about([&](TAbout_program* about) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(about));
      QWidget* target = receiver(about);
      target->setFocus();
      QTest::keyClick(target, Qt::Key_Escape);
      QCoreApplication::processEvents();
      // Read inside the callback, because `run_about` closes the window right after it. If the
      // wait above fails, the flag stays false and the check outside fails as well.
      stayed_open = about->isVisible();
    });
    EXPECT_TRUE(stayed_open);
  }
}

TEST_F(AboutCommand, HintsReachTheMainStatusBarAndEmptyOverTheTextAreas) {
  run_about([&](TAbout_program* about) {
    struct place_hint {
      const char* where;
      QWidget* place;
      const char* hint;
    };
    // Places with and without a hint take turns, so each empty one has to clear the message left
    // by the one before it.
    const place_hint places[] = {
        {"clock", about->ui().About_program_StaticText1, "Системное время"},
        {"program text", about->ui().About_program_Memo1->viewport(), ""},
        {"right picture", about->ui().About_program_Image1, "Закрыть окно"},
        {"requirements text", about->ui().About_program_Memo2->viewport(), ""},
        {"site link", about->ui().About_program_StaticText2, "Посетить сайт автора"},
        {"scroll bar", about->ui().About_program_Memo2->verticalScrollBar(), ""},
        {"left picture", about->ui().About_program_Image2, "Закрыть окно"},
        {"free part of the window", about, ""},
    };
    for (const auto& [where, place, hint] : places) {
      SCOPED_TRACE(where);
      // The centre of the window, about (266, 169), lies under Memo2. The point (4, 260) is left
      // of the controls, which start at x 8, and so belongs to the window itself.
      const QPoint local = place == about ? QPoint(4, 260) : place->rect().center();
      // Makes sure the point really falls on the intended widget; otherwise the hint of a
      // neighbour would be tested.
      ASSERT_EQ(QApplication::widgetAt(place->mapToGlobal(local)), place);
      main.hints().update(place->mapToGlobal(local));
      EXPECT_EQ(main.ui().Quarvelline_StatusBar1->currentMessage(), QString::fromUtf8(hint));
    }
  });
}

TEST_F(AboutCommand, MainWindowShortcutsDoNothingWhileItIsOpen) {
  // Gives the shortcuts something to act on, so that a key getting through to the main window can
  // leave a trace.
  main.ui().Edit1->setText(QStringLiteral("120"));
  bool second_opened = false;
  run_about([&](TAbout_program* about) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(about));
    // Should Ctrl+F1 get through, close the extra window rather than hang.
    QTimer guard;
    // A second modal window would hold up the key click that opened it. Its event loop still
    // serves timers, so this one can find the extra window, note it and close it, which lets the
    // click return.
    QObject::connect(&guard, &QTimer::timeout, [&] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != about && qobject_cast<TAbout_program*>(window) && window->isVisible()) {
          second_opened = true;
          window->close();
        }
      }
    });
    guard.start(20);
    // The keys are sent to the main window's QWindow, the level at which a modal window shuts out
    // input to the others.
    QWindow* blocked = main.windowHandle();
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_F9), QKeyCombination(Qt::Key_Delete),
                                      QKeyCombination(Qt::Key_F4), QKeyCombination(Qt::CTRL | Qt::Key_F1)}) {
      QTest::keyClick(blocked, key.key(), key.keyboardModifiers());
      QCoreApplication::processEvents();
    }
    EXPECT_FALSE(second_opened) << "a second About window opened";
    EXPECT_TRUE(about->isVisible());
  });
  EXPECT_FALSE(main.ui().Label1->isVisible()) << "F9 calculated";
  EXPECT_EQ(main.ui().Edit1->text(), QStringLiteral("120"));
  EXPECT_TRUE(desktop.questions.isEmpty()) << desktop.questions.join(u'|').toStdString();
  EXPECT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join(u'|').toStdString();

  // The same keys work again once it is closed.
  QApplication::setActiveWindow(&main);
  // The counterpart to the checks above: F9 does calculate now, so its silence came from the open
  // window and not from a dead shortcut.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  QTest::keyClick(main.windowHandle(), Qt::Key_F9);
  EXPECT_TRUE(main.ui().Label1->isVisible());
}

}  // namespace
