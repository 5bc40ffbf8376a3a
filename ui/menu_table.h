// The main menu as data: one row per item, in menu order. The window builds
// the menu bar from it.
#pragma once

#include <QKeyCombination>
#include <array>

#include "Unit_Quarvelline.h"

namespace quarvelline::ui {

enum class menu_kind { menu, command, separator };

struct menu_row {
  QAction* TQuarvelline::*item;
  const char* name;                // object name; the glyph is :/glyphs/<name>.svg
  QAction* TQuarvelline::*parent;  // nullptr: the menu bar
  menu_kind kind;
  const char* caption;  // "&" marks the accelerator letter
  const char* hint;
  QKeyCombination shortcut;  // Qt::Key_unknown: none
  void (TQuarvelline::*handler)(QObject*);
};

#define QUARVELLINE_ITEM(member) &TQuarvelline::member, #member

inline constexpr QKeyCombination no_shortcut{Qt::Key_unknown};

inline const std::array<menu_row, 18> main_menu_rows{{
    {QUARVELLINE_ITEM(Calculation), nullptr, menu_kind::menu, "Расч&ёт", "Расчёт", no_shortcut, nullptr},
    {QUARVELLINE_ITEM(To_calculate), &TQuarvelline::Calculation, menu_kind::command, "&Рассчитать!",
     "Рассчитать!", Qt::Key_F9, &TQuarvelline::To_calculateClick},
    {QUARVELLINE_ITEM(It_is_empty_1), &TQuarvelline::Calculation, menu_kind::separator, "-", "", no_shortcut,
     nullptr},
    {QUARVELLINE_ITEM(Save_as), &TQuarvelline::Calculation, menu_kind::command, "Со&хранить как...",
     "Сохранить исходные данные и результаты расчёта в текстовый файл", Qt::CTRL | Qt::Key_S,
     &TQuarvelline::Save_asClick},
    {QUARVELLINE_ITEM(It_is_empty_2), &TQuarvelline::Calculation, menu_kind::separator, "-", "", no_shortcut,
     nullptr},
    {QUARVELLINE_ITEM(Exit), &TQuarvelline::Calculation, menu_kind::command, "В&ыход", "Выход",
     Qt::CTRL | Qt::Key_Q, &TQuarvelline::ExitClick},
    {QUARVELLINE_ITEM(Options), nullptr, menu_kind::menu, "Оп&ции", "Опции", no_shortcut, nullptr},
    {QUARVELLINE_ITEM(Clearing_of_data), &TQuarvelline::Options, menu_kind::command, "О&чистка данных",
     "Очистка данных", Qt::Key_Delete, &TQuarvelline::Clearing_of_dataClick},
    {QUARVELLINE_ITEM(Examples), &TQuarvelline::Options, menu_kind::menu, "Пр&имеры", "Примеры", no_shortcut,
     nullptr},
    {QUARVELLINE_ITEM(The_amplifier_on_bipolar_transistors), &TQuarvelline::Examples, menu_kind::command,
     "Для усилителя на &биполярных транзисторах", "Для усилителя на биполярных транзисторах", Qt::Key_F4,
     &TQuarvelline::The_amplifier_on_bipolar_transistorsClick},
    {QUARVELLINE_ITEM(The_amplifier_on_field_transistors), &TQuarvelline::Examples, menu_kind::command,
     "Для усилителя на &полевых транзисторах",
     "Для усилителя на полевых транзисторах (или для лампового усилителя)", Qt::Key_F5,
     &TQuarvelline::The_amplifier_on_field_transistorsClick},
    {QUARVELLINE_ITEM(The_information), nullptr, menu_kind::menu, "Спр&авка", "Справка", no_shortcut,
     nullptr},
    {QUARVELLINE_ITEM(File_of_the_information), &TQuarvelline::The_information, menu_kind::command,
     "Файл &справки", "Открыть файл справки", Qt::Key_F1, &TQuarvelline::File_of_the_informationClick},
    {QUARVELLINE_ITEM(It_is_empty_3), &TQuarvelline::The_information, menu_kind::separator, "-", "",
     no_shortcut, nullptr},
    {QUARVELLINE_ITEM(To_visit_a_site), &TQuarvelline::The_information, menu_kind::command, "Пос&етить сайт",
     "Посетить сайт автора", Qt::Key_F2, &TQuarvelline::To_visit_a_siteClick},
    {QUARVELLINE_ITEM(To_visit_a_forum), &TQuarvelline::The_information, menu_kind::command,
     "Посетить &форум", "Посетить форум (ответы на вопросы)", Qt::Key_F3,
     &TQuarvelline::To_visit_a_forumClick},
    {QUARVELLINE_ITEM(It_is_empty_4), &TQuarvelline::The_information, menu_kind::separator, "-", "",
     no_shortcut, nullptr},
    {QUARVELLINE_ITEM(About_the_program), &TQuarvelline::The_information, menu_kind::command,
     "&О программе...", "О программе", Qt::CTRL | Qt::Key_F1, &TQuarvelline::About_the_programClick},
}};

#undef QUARVELLINE_ITEM

}  // namespace quarvelline::ui
