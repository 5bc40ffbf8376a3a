// SPDX-License-Identifier: MIT
#include "stage_advice.h"

#include <array>
#include <cmath>
#include <string_view>

namespace quarvelline::response {

namespace {

// The window's names of the figures, row by row of network::figure_rows.
constexpr std::array<std::string_view, network::figure_count> figure_names = {
    "Коэффициент передачи на 1 кГц",
    "Подъём низких частот",
    "Спад низких частот",
    "Подъём высоких частот",
    "Спад высоких частот",
    "Пределы регулировки НЧ",
    "Пределы регулировки ВЧ",
    "Частота перегиба подъёма НЧ",
    "Частота перегиба спада НЧ",
    "Частота перегиба подъёма ВЧ",
    "Частота перегиба спада ВЧ",
    "Самая ровная АЧХ: положение ВЧ",
    "Самая ровная АЧХ: положение НЧ",
    "Самая ровная АЧХ: неравномерность",
    "Неравномерность в среднем положении",
    "Наименьший |Zвх|",
    "Наибольший |Zвых|",
    "Потеря уровня из-за источника и нагрузки",
    "Искажение формы кривых источником и нагрузкой",
};

// With the decimals quarvelline-calc summary prints, so that both read alike.
std::string db(double value, text::decimal_separator separator) {
  return text::number_text(value, 2, separator) + " дБ";
}

std::string ohms(double value, text::decimal_separator separator) {
  // Three significant digits are plenty for an impedance.
  const double magnitude = std::pow(10, std::floor(std::log10(value)) - 2);
  return text::resistance_text(std::round(value / magnitude) * magnitude, separator);
}

std::string figure_text(const network::figure_row& row, const network::summary_figures& s,
                        text::decimal_separator separator) {
  const std::optional<double> x = row.value(s);
  if (!x) return "нет";
  switch (row.unit) {
    case network::figure_unit::db:
      if (row.figure == network::figure::bass_range || row.figure == network::figure::treble_range)
        return "±" + db(*x, separator);
      return db(*x, separator);
    case network::figure_unit::hz: return text::number_text(*x, 1, separator) + " Гц";
    case network::figure_unit::ohms: return ohms(*x, separator);
    case network::figure_unit::rotation: return text::number_text(*x, 2, separator);
  }
  return {};
}

std::string pot_text(double kohm, text::decimal_separator separator) {
  return text::resistance_text(kohm * 1e3, separator);
}

// The stages that bend the curves, as the warning's subject and verb.
std::string stages_bending(const network::controls& c, text::decimal_separator separator) {
  const bool source = c.source_ohms != 0, load = c.load_ohms || c.load_farads != 0;
  if (source && !load)
    return "Сопротивление источника " + text::resistance_text(c.source_ohms, separator) + " изменяет";
  if (load && !source) return "Нагрузка изменяет";
  return "Источник и нагрузка изменяют";
}

constexpr std::array<std::string_view, 3> buffer_places = {"между источником и регулятором тембра",
                                                           "между регулятором тембра и нагрузкой",
                                                           "с обеих сторон регулятора тембра"};

}  // namespace

std::vector<readout> readouts(const network::summary_figures& s, const network::pot_advice& advice,
                              network::pot_series series, text::decimal_separator sep) {
  std::vector<readout> rows;
  for (std::size_t i = 0; i < network::figure_count; ++i)
    rows.push_back({std::string(figure_names[i]), figure_text(network::figure_rows[i], s, sep)});
  const std::string series_name(network::pot_series_name(series));
  const std::vector<double>& suitable = advice.suitable_kohm;
  std::string range = "нет";
  if (suitable.size() == 1) range = pot_text(suitable.front(), sep);
  if (suitable.size() > 1)
    range = "от " + pot_text(suitable.front(), sep) + " до " + pot_text(suitable.back(), sep);
  rows.push_back({"Подходящие регуляторы ряда " + series_name, range});
  rows.push_back({"Лучший регулятор", advice.best_kohm ? pot_text(*advice.best_kohm, sep) : "нет"});
  return rows;
}

std::string stage_warning(const network::summary_figures& s, const network::controls& c,
                          const network::pot_advice& advice, network::pot_series series,
                          text::decimal_separator sep) {
  if (!(s.shape_error_db > network::shape_error_limit_db)) return {};
  const std::string series_name(network::pot_series_name(series));
  std::string text = stages_bending(c, sep) + " форму кривых на " + db(s.shape_error_db, sep);
  const std::vector<double>& suitable = advice.suitable_kohm;
  if (suitable.empty()) {
    const auto place = static_cast<std::size_t>(advice.buffer.value_or(network::buffer_place::both));
    return text + ", и ни один регулятор ряда " + series_name +
           " не удерживает это в пределах 1 дБ. Поставьте буфер (катодный или эмиттерный повторитель) " +
           std::string(buffer_places[place]) + ".";
  }
  text += ". Не больше 1 дБ — с регулятором ряда " + series_name + " ";
  if (suitable.size() == 1) return text + pot_text(suitable.front(), sep) + ".";
  text += "от " + pot_text(suitable.front(), sep) + " до " + pot_text(suitable.back(), sep);
  if (advice.best_kohm) text += ", лучший — " + pot_text(*advice.best_kohm, sep);
  return text + ".";
}

}  // namespace quarvelline::response
