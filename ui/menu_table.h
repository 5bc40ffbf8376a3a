// SPDX-License-Identifier: MIT
// The main menu as data: one row per item, in menu order. The window builds
// the menu bar from it.
#pragma once

#include <QKeyCombination>
#include <array>

#include "Unit_Quarvelline.h"

namespace quarvelline::ui {

// Flattens the main menu's tree into an array: a row names its QAction by pointer to member and
// its parent the same way, so nesting needs no depth field. A parent's row stands before those of
// its children, so one forward pass meets the parent first. The rows hold no window or action
// themselves; their member pointers mean something only when applied to a window_ui object, and
// the handlers to a TQuarvelline.
enum class menu_kind { menu, command, separator };

using window_ui = TQuarvelline::Ui;

struct menu_row {
  QAction* window_ui::*item;
  const char* name;             // object name; the glyph is :/raster/glyphs/<name>.png
  // Examples has Options here and is itself the parent of the two amplifier rows, which makes a
  // third level.
  QAction* window_ui::*parent;  // nullptr: the menu bar
  menu_kind kind;
  // Cyrillic text, which the Latin-1 conversion in named() would garble; that one suits only the
  // ASCII object names.
  const char* caption;  // "&" marks the accelerator letter
  const char* hint;
  // Keep these distinct: Qt treats a key sequence shared by two enabled actions as ambiguous and
  // triggers neither.
  QKeyCombination shortcut;  // Qt::Key_unknown: none
  // Set for command rows only; it is nullptr for menus and separators, so test it before
  // connecting or calling.
  void (TQuarvelline::*handler)(QObject*);
};

// Qt::Key_unknown is a nonzero code, so a QKeySequence built from it is not empty: compare with
// this constant first.
inline constexpr QKeyCombination no_shortcut{Qt::Key_unknown};

// Change the count together with the rows. Too many rows fail to compile, but too few compile
// silently: with 17 rows the last element would have null pointers and kind menu, the enumerator
// with value 0.
inline const std::array<menu_row, 18> main_menu_rows{{
    {&window_ui::Calculation, "Calculation", nullptr, menu_kind::menu, "Расч&ёт", "Расчёт", no_shortcut,
     nullptr},
    {&window_ui::To_calculate, "To_calculate", &window_ui::Calculation, menu_kind::command, "&Рассчитать!",
     "Рассчитать!", Qt::Key_F9, &TQuarvelline::To_calculateClick},
    {&window_ui::It_is_empty_1, "It_is_empty_1", &window_ui::Calculation, menu_kind::separator, "-", "",
     no_shortcut, nullptr},
    {&window_ui::Save_as, "Save_as", &window_ui::Calculation, menu_kind::command, "Со&хранить как...",
     "Сохранить исходные данные и результаты расчёта в текстовый файл", Qt::CTRL | Qt::Key_S,
     &TQuarvelline::Save_asClick},
    {&window_ui::It_is_empty_2, "It_is_empty_2", &window_ui::Calculation, menu_kind::separator, "-", "",
     no_shortcut, nullptr},
    {&window_ui::Exit, "Exit", &window_ui::Calculation, menu_kind::command, "В&ыход", "Выход",
     Qt::CTRL | Qt::Key_Q, &TQuarvelline::ExitClick},
    {&window_ui::Options, "Options", nullptr, menu_kind::menu, "Оп&ции", "Опции", no_shortcut, nullptr},
    {&window_ui::Clearing_of_data, "Clearing_of_data", &window_ui::Options, menu_kind::command,
     "О&чистка данных", "Очистка данных", Qt::Key_Delete, &TQuarvelline::Clearing_of_dataClick},
    {&window_ui::Examples, "Examples", &window_ui::Options, menu_kind::menu, "Пр&имеры", "Примеры",
     no_shortcut, nullptr},
    {&window_ui::The_amplifier_on_bipolar_transistors, "The_amplifier_on_bipolar_transistors",
     &window_ui::Examples, menu_kind::command, "Для усилителя на &биполярных транзисторах",
     "Для усилителя на биполярных транзисторах", Qt::Key_F4,
     &TQuarvelline::The_amplifier_on_bipolar_transistorsClick},
    {&window_ui::The_amplifier_on_field_transistors, "The_amplifier_on_field_transistors",
     &window_ui::Examples, menu_kind::command, "Для усилителя на &полевых транзисторах",
     "Для усилителя на полевых транзисторах (или для лампового усилителя)", Qt::Key_F5,
     &TQuarvelline::The_amplifier_on_field_transistorsClick},
    {&window_ui::The_information, "The_information", nullptr, menu_kind::menu, "Спр&авка", "Справка",
     no_shortcut, nullptr},
    {&window_ui::File_of_the_information, "File_of_the_information", &window_ui::The_information,
     menu_kind::command, "Файл &справки", "Открыть файл справки", Qt::Key_F1,
     &TQuarvelline::File_of_the_informationClick},
    {&window_ui::It_is_empty_3, "It_is_empty_3", &window_ui::The_information, menu_kind::separator, "-", "",
     no_shortcut, nullptr},
    {&window_ui::To_visit_a_site, "To_visit_a_site", &window_ui::The_information, menu_kind::command,
     "Пос&етить сайт", "Посетить сайт автора", Qt::Key_F2, &TQuarvelline::To_visit_a_siteClick},
    {&window_ui::To_visit_a_forum, "To_visit_a_forum", &window_ui::The_information, menu_kind::command,
     "Посетить &форум", "Посетить форум (ответы на вопросы)", Qt::Key_F3,
     &TQuarvelline::To_visit_a_forumClick},
    {&window_ui::It_is_empty_4, "It_is_empty_4", &window_ui::The_information, menu_kind::separator, "-", "",
     no_shortcut, nullptr},
    {&window_ui::About_the_program, "About_the_program", &window_ui::The_information, menu_kind::command,
     "&О программе...", "О программе", Qt::CTRL | Qt::Key_F1, &TQuarvelline::About_the_programClick},
}};

}  // namespace quarvelline::ui
