// SPDX-License-Identifier: MIT
#include "stage_advice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace quarvelline::response {

namespace {

using network::figure;

// The window's names of the figures. «Ослабление» is the one word for the cut.
struct figure_name {
  network::figure figure;
  std::string_view name;
};
// Rows are found by their figure, so their order here is free. More rows than figure_count do not
// compile; fewer do, leaving empty rows at the end.
constexpr std::array<figure_name, network::figure_count> figure_names = {{
    {figure::gain_1khz, "Коэффициент передачи на 1 кГц"},
    {figure::bass_boost, "Подъём низких частот"},
    {figure::bass_cut, "Ослабление низких частот"},
    {figure::treble_boost, "Подъём высоких частот"},
    {figure::treble_cut, "Ослабление высоких частот"},
    {figure::bass_range, "Пределы регулировки НЧ"},
    {figure::treble_range, "Пределы регулировки ВЧ"},
    {figure::bass_turnover, "Частота перегиба подъёма НЧ"},
    {figure::bass_cut_turnover, "Частота перегиба ослабления НЧ"},
    {figure::treble_turnover, "Частота перегиба подъёма ВЧ"},
    {figure::treble_cut_turnover, "Частота перегиба ослабления ВЧ"},
    {figure::flat_treble, "Самая ровная АЧХ: положение ВЧ"},
    {figure::flat_bass, "Самая ровная АЧХ: положение НЧ"},
    {figure::flat_ripple, "Самая ровная АЧХ: неравномерность"},
    {figure::mid_ripple, "Неравномерность в среднем положении"},
    {figure::zin_min, "Наименьший |Zвх|"},
    {figure::zout_max, "Наибольший |Zвых|"},
    {figure::level_loss, "Потеря уровня из-за источника и нагрузки"},
    {figure::shape_error, "Искажение АЧХ источником и нагрузкой"},
}};

// Searches the table from its start; a figure missing from it throws out of readouts as well.
std::string_view name_of(figure f) {
  for (const figure_name& row : figure_names)
    if (row.figure == f) return row.name;
  throw std::invalid_argument("a figure without a name");
}

// The curve a turnover is found on, by the figure of its boost or cut: when
// that is no number, neither is the turnover, which the library gives as never.
constexpr std::array<std::pair<figure, figure>, 4> turnover_curves = {{
    {figure::bass_turnover, figure::bass_boost},
    {figure::bass_cut_turnover, figure::bass_cut},
    {figure::treble_turnover, figure::treble_boost},
    {figure::treble_cut_turnover, figure::treble_cut},
}};

constexpr std::string_view not_computed = "не вычисляется";

// Tells the two reasons for an absent turnover apart: with a bass boost of 12.3 dB the bass
// turnover was simply not reached (true), with a boost that is NaN it could not be sought (false).
// A figure that is no turnover gives true.
bool curve_computed(figure turnover, const network::summary_figures& s) {
  for (const auto& [t, curve] : turnover_curves)
    if (t == turnover) {
      // The enum's value serves as the index, so network::figure_rows has to stand in the order of
      // network::figure.
      const std::optional<double> x = network::figure_rows[std::size_t(curve)].value(s);
      return x && std::isfinite(*x);
    }
  return true;
}

// With the decimals quarvelline-calc summary prints, so that both read alike.
std::string db(double value, text::decimal_separator separator) {
  return text::number_text(value, 2, separator) + " дБ";
}

std::string ohms(double value, text::decimal_separator separator) {
  // Written as a negation so that NaN is caught along with zero and negative values, for which the
  // logarithm below gives no usable magnitude.
  if (!(value > 0)) return text::resistance_text(value, separator);
  // Three significant digits are plenty for an impedance.
  const double magnitude = std::pow(10, std::floor(std::log10(value)) - 2);
  // For 38462 the logarithm's floor is 4, so the magnitude is 100; 384.62 rounds to 385 and the
  // text is made from 38500.
  return text::resistance_text(std::round(value / magnitude) * magnitude, separator);
}

std::string figure_text(const network::figure_row& row, const network::summary_figures& s,
                        text::decimal_separator separator) {
  const std::optional<double> x = row.value(s);
  // An absent value must be handled before it is dereferenced below; only here does the curve
  // decide between the two words.
  if (!x) return std::string(curve_computed(row.figure, s) ? "нет" : not_computed);
  if (!std::isfinite(*x)) return std::string(not_computed);
  switch (row.unit) {
    case network::figure_unit::db:
      // The sign is put in front of db's text, so 15.5 reads "±15,50 дБ" with a decimal comma;
      // this relies on a range not being negative.
      if (row.figure == figure::bass_range || row.figure == figure::treble_range)
        return "±" + db(*x, separator);
      return db(*x, separator);
    case network::figure_unit::hz: return text::number_text(*x, 1, separator) + " Гц";
    case network::figure_unit::ohms: return ohms(*x, separator);
    case network::figure_unit::rotation: return text::number_text(*x, 2, separator);
  }
  return {};
}

// Pot values are kept in kilohms while resistance_text takes ohms: 47 goes in as 47000.
std::string pot_text(double kohm, text::decimal_separator separator) {
  return text::resistance_text(kohm * 1e3, separator);
}

// The suitable pots as a bound on R, open where they reach an end of the series.
enum class bound_kind : std::uint8_t { none, one, all, at_least, at_most, between };

// Looks only at the first and last suitable value, so the list must be in ascending order, and a
// gap inside it would not show in the result.
bound_kind bound_of(const std::vector<double>& suitable, network::pot_series series) {
  if (suitable.empty()) return bound_kind::none;
  // A single pot is settled before the ends are compared, so one at the end of the series is named
  // by its value instead of as "at least" or "at most".
  if (suitable.size() == 1) return bound_kind::one;
  const std::vector<double> all = network::pot_values_kohm(series);
  // If a series ran from 10 to 1000, suitable values of 680 to 1000 would reach only the upper end
  // and give at_least, 10 to 150 at_most, 47 to 100 between.
  const bool from_lowest = suitable.front() <= all.front(), to_highest = suitable.back() >= all.back();
  if (from_lowest && to_highest) return bound_kind::all;
  if (to_highest) return bound_kind::at_least;
  if (from_lowest) return bound_kind::at_most;
  return bound_kind::between;
}

// "не менее 680 кОм", "не более 150 кОм", "от 47 кОм до 100 кОм", "100 кОм";
// empty for none or all.
std::string bound_text(const std::vector<double>& suitable, network::pot_series series,
                       text::decimal_separator sep) {
  switch (bound_of(suitable, series)) {
    case bound_kind::none:
    // Neither case has a number to show; readouts and stage_warning each put their own words in
    // its place.
    case bound_kind::all: return {};
    case bound_kind::one: return pot_text(suitable.front(), sep);
    case bound_kind::at_least: return "не менее " + pot_text(suitable.front(), sep);
    case bound_kind::at_most: return "не более " + pot_text(suitable.back(), sep);
    case bound_kind::between:
      return "от " + pot_text(suitable.front(), sep) + " до " + pot_text(suitable.back(), sep);
  }
  return {};
}

// What bends the curves, as the sentence's subject and verb.
std::string stages_bending(const network::controls& c, text::decimal_separator separator) {
  // Zero stands for no source resistance and no load capacitance; either a load resistance or a
  // capacitance is enough to count as a load.
  const bool source = c.source_ohms != 0, load = c.load_ohms || c.load_farads != 0;
  if (source && !load)
    return "Выходное сопротивление источника " + text::resistance_text(c.source_ohms, separator) +
           " искажает";
  if (load && !source) return "Нагрузка искажает";
  // Reached with both present, and also with neither. The verb is plural here and singular above,
  // to agree with the subject, and stage_warning continues the sentence after it.
  return "Источник и нагрузка искажают";
}

// Indexed by the numeric value of network::buffer_place, so the order must follow that enum.
constexpr std::array<std::string_view, 3> buffer_places = {"между источником и регулятором тембра",
                                                           "между регулятором тембра и нагрузкой",
                                                           "с обеих сторон регулятора тембра"};

}  // namespace

std::vector<readout> readouts(const network::summary_figures& s, const network::pot_advice& advice,
                              network::pot_series series, text::decimal_separator sep) {
  std::vector<readout> rows;
  // Every figure gets a row, even one without a value, so the number and order of rows do not
  // depend on the results.
  for (const network::figure_row& row : network::figure_rows)
    rows.push_back({std::string(name_of(row.figure)), figure_text(row, s, sep)});
  const std::string series_name(network::pot_series_name(series));
  // The bound is judged against the ends of `series`, so advice made for another series would be
  // worded wrongly.
  const bound_kind bound = bound_of(advice.suitable_kohm, series);
  // The two bounds for which bound_text is empty get their words here, so the value is not left
  // blank.
  const std::string range = bound == bound_kind::none  ? "нет"
                            : bound == bound_kind::all ? "любой"
                                                       : bound_text(advice.suitable_kohm, series, sep);
  rows.push_back({"Подходящие регуляторы ряда " + series_name, range});
  rows.push_back({"Лучший регулятор", advice.best_kohm ? pot_text(*advice.best_kohm, sep) : "нет"});
  return rows;
}

std::string stage_warning(const network::summary_figures& s, const network::controls& c,
                          const network::pot_advice& advice, network::pot_series series,
                          text::decimal_separator sep) {
  if (!(s.shape_error_db > network::shape_error_limit_db)) return {};
  const std::string series_name(network::pot_series_name(series));
  const std::string text = stages_bending(c, sep) + " АЧХ на " + db(s.shape_error_db, sep);
  const std::string limit = text::decimal_text(network::shape_error_limit_db, sep) + " дБ";
  const std::vector<double>& suitable = advice.suitable_kohm;
  if (suitable.empty()) {
    const auto place = static_cast<std::size_t>(advice.buffer.value_or(network::buffer_place::both));
    return text + ", и ни один регулятор ряда " + series_name + " не удерживает искажение в пределах " +
           limit + ": поставьте буфер (катодный или эмиттерный повторитель) " +
           std::string(buffer_places[place]) + ".";
  }
  std::string sentence = text + "; не больше " + limit + " — ";
  switch (bound_of(suitable, series)) {
    case bound_kind::all: sentence += "с любым регулятором ряда " + series_name; break;
    case bound_kind::one:
      sentence += "при R = " + bound_text(suitable, series, sep) + " (ряд " + series_name + ")";
      break;
    default: sentence += "при R " + bound_text(suitable, series, sep) + " (ряд " + series_name + ")";
  }
  if (advice.best_kohm && suitable.size() > 1) sentence += ", лучший — " + pot_text(*advice.best_kohm, sep);
  return sentence + ".";
}

}  // namespace quarvelline::response
