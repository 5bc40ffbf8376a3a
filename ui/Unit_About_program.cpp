// SPDX-License-Identifier: MIT
#include "Unit_About_program.h"

#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUrl>
#include <iterator>

#include "about_clickable_label.h"
#include "about_clock.h"
#include "fonts.h"
#include "hints.h"
#include "icons.h"
#include "named.h"
#include "quarvelline_version.h"
#include "window_placement.h"

// Builds a fixed-size dialog from hand-placed widgets and keeps the clock label in it up to date.
// The constructor sets up the window itself, then the pictures, the two text areas, the clock with
// the link, and last the timer, whose tick writes to the clock label and so needs it to exist. The
// widgets and the timer are Qt children of the dialog, which deletes them; ui_ just points to
// them. Clicks and ticks pass through lambdas to the public slots, which can also be called
// directly. This pointer is set and cleared by the main window's About_the_programClick, not by
// the dialog.
TAbout_program* About_program = nullptr;

namespace {

using quarvelline::ui::centre_on_screen;
using quarvelline::ui::render_svg;
using quarvelline::ui::serif_font;
using quarvelline::ui::window_font;
using quarvelline::ui::window_icon;

using quarvelline::ui::clickable_label;
using quarvelline::ui::named;

// Lines 1 to 7 of the program text; the eighth is the site line.
const QString program_text[] = {
    QStringLiteral(" О программе."),
    QStringLiteral(" Перед Вами русская версия программы «Quarvelline " QUARVELLINE_VERSION
                   "», позволяющая рассчитывать "),
    QStringLiteral("пассивные регуляторы тембра, предназначенные для работы в составе усилителей звуковой "),
    QStringLiteral("частоты. Программа «Quarvelline " QUARVELLINE_VERSION
                   "» распространяется свободно на условиях "),
    QStringLiteral("лицензии MIT."),
    QStringLiteral(" Автор программы: разработчики проекта Quarvelline, открытое сообщество, "),
    QStringLiteral("которое создаёт и развивает программу совместно."),
};

// Each entry becomes one line of the second text area, so long sentences run on from one entry to
// the next and keep their trailing space. The QString() entry gives the blank line between the
// hardware and the software part.
const QString requirements_text[] = {
    QStringLiteral(" Системные требования."),
    QStringLiteral(" Рекомендуемые требования к оборудованию."),
    QStringLiteral(" Компьютер с процессором семейств Intel® Pentium® / Celeron® или совместимым с ними "),
    QStringLiteral("процессором, тактовая частота которого составляет не менее 200 МГц, или более мощным."),
    QStringLiteral(" Оперативная память: 32 Мбайт."),
    QStringLiteral(" Свободное место на диске: 2 Мбайт."),
    QStringLiteral(" Видеоплата и монитор с разрешением не менее 800 x 600 точек."),
    QStringLiteral(" Клавиатура, мышь или другое указательное устройство."),
    QString(),
    QStringLiteral(" Рекомендуемые требования к системному программному обеспечению."),
    QStringLiteral(
        " Операционная система Microsoft Windows© 98 Second Edition, Microsoft Windows© Millennium, "),
    QStringLiteral(
        "Windows© 2000 Professional, Windows© XP Home Edition, Windows© XP Professional, Windows© "),
    QStringLiteral(
        "2003 Server, Windows© Vista Starter, Windows© Vista Home Basic, Windows© Vista Home Premium, "),
    QStringLiteral("Windows© Vista Business, Windows© Vista Enterprise, Windows© Vista Ultimate."),
    QStringLiteral(" Так как программа имеет русскоязычный интерфейс, операционная система должна "),
    QStringLiteral("обеспечивать необходимую языковую поддержку."),
};

const QColor navy(0, 0, 128);
const QColor blue(0, 0, 255);

// The compiler takes n from the array, so a line can be added to a table without updating a count.
// The result is a copy, which lets build_texts append the site line without touching the table.
template <std::size_t n>
QStringList lines_of(const QString (&table)[n]) {
  return QStringList(std::begin(table), std::end(table));
}

// Changes a copy of the palette and sets it back, because palette() gives read-only access.
// WindowText is the role in which a QLabel draws its text.
void set_text_colour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  widget->setPalette(palette);
}

// The owner becomes the Qt parent and deletes the text area, so the caller must not.
QPlainTextEdit* make_memo(QWidget* owner, const QRect& geometry, const QStringList& lines) {
  auto* memo = new QPlainTextEdit(owner);
  memo->setGeometry(geometry);
  memo->setFont(window_font());
  // The text areas keep the system's colours on the white window.
  memo->setPalette(QGuiApplication::palette());
  // Read-only, yet the text can be selected and copied from the keyboard too.
  memo->setReadOnly(true);
  // Must follow setReadOnly, which picks interaction flags of its own and would overwrite these.
  memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  memo->setFocusPolicy(Qt::StrongFocus);
  memo->setTabChangesFocus(true);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Lines break between words where possible and inside a word that is wider than the area. With
  // the horizontal scroll bar off, text running past the right edge would be out of reach.
  memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  memo->setPlainText(lines.join(u'\n'));
  return memo;
}

// A static text: fixed size, centred, with its own font, colour and pointer;
// its hint is also its tooltip.
template <class label_type>
label_type* make_static_text(label_type* label, const QRect& geometry, const QFont& font,
                             const QColor& colour, Qt::CursorShape pointer, const QString& hint) {
  label->setGeometry(geometry);
  label->setFont(font);
  set_text_colour(label, colour);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // Keeps QLabel from guessing the format and reading a text with markup characters as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setCursor(pointer);
  label->setToolTip(hint);
  quarvelline::ui::set_hint(label, hint);
  // Returned with the type it came in with, so the link stays a clickable_label and its clicked
  // signal can be connected without a cast.
  return label;
}

// The picture is drawn at 43 x 43 and centred in a 49 x 49 label, which leaves a margin of (49 -
// 43) / 2 = 3 pixels on each side. The pixel ratio comes from the owner, as the new label is not
// on a screen yet.
clickable_label* make_close_picture(QWidget* owner, QPoint position, const QString& svg) {
  const QString hint = QStringLiteral("Закрыть окно");
  auto* picture = new clickable_label(owner);
  picture->setGeometry(QRect(position, QSize(49, 49)));
  picture->setAlignment(Qt::AlignCenter);
  picture->setAutoFillBackground(true);
  picture->setPixmap(render_svg(svg, QSize(43, 43), owner->devicePixelRatioF()));
  picture->setCursor(Qt::PointingHandCursor);
  picture->setToolTip(hint);
  quarvelline::ui::set_hint(picture, hint);
  picture->setAccessibleName(hint);  // it has no text of its own to be named by
  return picture;
}

}  // namespace

// clock_format_ is worked out from clock_locale_ in the initialiser list, so the header must keep
// clock_locale_ declared first. The platform is held by reference and has to outlive the dialog.
TAbout_program::TAbout_program(QWidget* owner, quarvelline::ui::platform& desktop)
    : QDialog(owner), desktop_(desktop), clock_format_(quarvelline::ui::long_time_format(clock_locale_)) {
  build_window();
  build_close_pictures();
  build_texts();
  build_clock_and_link();
  start_clock();
}

// The one source for the line in the text area, the caption of the link and the address it opens,
// so the three cannot differ.
QString TAbout_program::site_address() { return QStringLiteral(QUARVELLINE_SITE_URL); }

// Locale and format change together because a tick uses both. The label itself is not redrawn
// here; the new format appears at the next tick.
void TAbout_program::set_clock_locale(const QLocale& locale) {
  clock_locale_ = locale;
  clock_format_ = quarvelline::ui::long_time_format(locale);
}

void TAbout_program::build_window() {
  named(this, "About_program");
  setWindowTitle(QStringLiteral("О программе"));
  // Replaces the whole set of flags. CustomizeWindowHint switches off the default title bar
  // buttons, so what is not listed, such as maximise, is left out.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowIcon(window_icon(QStringLiteral("about_window")));
  // Set before centre_on_screen, since the centred position depends on the final size.
  setFixedSize(534, 340);
  QPalette white = palette();
  // Child widgets inherit this white background; make_memo gives the text areas the application's
  // palette back.
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);
  setFont(window_font());

  centre_on_screen(this);  // on the desktop, not over the main window
}

void TAbout_program::build_close_pictures() {
  ui_.About_program_Image1 =
      named(make_close_picture(this, {136, 280}, QStringLiteral(":/about/close_right.svg")),
            "About_program_Image1");
  ui_.About_program_Image2 = named(
      make_close_picture(this, {347, 280}, QStringLiteral(":/about/close_left.svg")), "About_program_Image2");
  // The lambda hands the picture over as the sender, since the clicked signal is connected to a
  // slot that expects a QObject pointer.
  connect(ui_.About_program_Image1, &clickable_label::clicked, this,
          [this] { About_program_Image1Click(ui_.About_program_Image1); });
  connect(ui_.About_program_Image2, &clickable_label::clicked, this,
          [this] { About_program_Image2Click(ui_.About_program_Image2); });
}

void TAbout_program::build_texts() {
  QStringList program = lines_of(program_text);
  // The eighth line is added here because the address comes from site_address, not from the
  // constant table.
  program << QStringLiteral(" Web site: ") + site_address();
  ui_.About_program_Memo1 = named(make_memo(this, {8, 8, 519, 97}, program), "About_program_Memo1");
  ui_.About_program_Memo2 =
      named(make_memo(this, {8, 112, 519, 129}, lines_of(requirements_text)), "About_program_Memo2");
  setTabOrder(ui_.About_program_Memo1, ui_.About_program_Memo2);
  // With the focus in the first text area, the keyboard can scroll and select there as soon as the
  // window opens.
  ui_.About_program_Memo1->setFocus();
}

void TAbout_program::build_clock_and_link() {
  // The word given here is a placeholder, which stays until the first tick replaces it with the
  // time.
  ui_.About_program_StaticText1 = make_static_text(
      named(new QLabel(QStringLiteral("Время"), this), "About_program_StaticText1"), {196, 288, 140, 33},
      serif_font(27), navy, Qt::CrossCursor, QStringLiteral("Системное время"));

  QFont link_font = serif_font(16);
  link_font.setBold(true);
  link_font.setUnderline(true);
  ui_.About_program_StaticText2 = make_static_text(
      named(new clickable_label(site_address(), this), "About_program_StaticText2"), {168, 250, 196, 23},
      link_font, blue, Qt::PointingHandCursor, QStringLiteral("Посетить сайт автора"));
  connect(ui_.About_program_StaticText2, &clickable_label::clicked, this,
          [this] { About_program_StaticText2Click(ui_.About_program_StaticText2); });
}

void TAbout_program::start_clock() {
  ui_.About_program_Timer1 = named(new QTimer(this), "About_program_Timer1");
  // In milliseconds. A QTimer does not fire when started, so the first tick comes about one second
  // after the dialog is built.
  ui_.About_program_Timer1->setInterval(1000);
  connect(ui_.About_program_Timer1, &QTimer::timeout, this,
          [this] { About_program_Timer1Timer(ui_.About_program_Timer1); });
  ui_.About_program_Timer1->start();
}

// Goes through the replaceable clock function, so a new one takes effect at the next tick. It must
// not be left empty: calling an empty std::function throws.
void TAbout_program::About_program_Timer1Timer(QObject*) {
  // Read anew on every tick: the clock shows the time, not a count of ticks.
  ui_.About_program_StaticText1->setText(clock_locale_.toString(clock(), clock_format_));
}

void TAbout_program::About_program_StaticText2Click(QObject*) {
  desktop_.open_url(this, QUrl(site_address()));
}

// Tests for the standard Cancel key, as QDialog does, rather than for Escape alone, so a
// platform's second cancel shortcut is held back too. Other keys keep their usual dialog
// behaviour.
void TAbout_program::keyPressEvent(QKeyEvent* event) {
  // QDialog closes on Escape; this window closes only by its pictures, its
  // close button, the system menu and Alt+F4.
  if (event->matches(QKeySequence::Cancel)) return event->ignore();
  QDialog::keyPressEvent(event);
}

// Closing the dialog ends the exec() call in About_the_programClick, which then destroys the
// window.
void TAbout_program::About_program_Image1Click(QObject*) { close(); }

void TAbout_program::About_program_Image2Click(QObject*) { close(); }
