// SPDX-License-Identifier: MIT
#include "design_texts.h"

#include <cmath>
#include <vector>

#include "figures.h"

namespace quarvelline::response {

// Puts the figures of a design into Russian sentences and swaps its calculated parts for members
// of the chosen standard series. The table of targets is the shared key: a design_figure cast to
// an index picks the row, and the row's range flag decides between "±" decibels and plain hertz.
// The rows must therefore stay in the enumeration's order, as must the phrase arrays that the
// refusal text indexes by failure and by buffer place. Nothing here keeps state between calls.
const std::array<design_target_row, network::design_figure_count> design_target_rows = {{
    {"BassTurnoverTarget", "Частота перегиба подъёма НЧ", "Гц", network::band_low_hz, network::reference_hz,
     0, false},
    {"TrebleTurnoverTarget", "Частота перегиба подъёма ВЧ", "Гц", network::reference_hz,
     network::band_high_hz, 0, false},
    {"BassRangeTarget", "Пределы регулировки НЧ", "дБ", 0.5, 60, 1, true},
    {"TrebleRangeTarget", "Пределы регулировки ВЧ", "дБ", 0.5, 60, 1, true},
}};

namespace {

// The words of a refusal, by network::design_failure.
constexpr std::array<const char*, 5> failure_words = {
    "вне своей части полосы (НЧ — от 20 Гц до 1 кГц, ВЧ — от 1 до 20 кГц)",
    "ниже достижимого",
    "выше достижимого",
    "недостижимо вместе с остальными заданными значениями",
    "",
};

constexpr std::array<const char*, 3> buffer_places = {"между источником и регулятором тембра",
                                                      "между регулятором тембра и нагрузкой",
                                                      "с обеих сторон регулятора тембра"};

// As the readouts write the same figures.
std::string figure_text(const design_target_row& row, double x, text::decimal_separator sep) {
  // Precision is set here, not by the row's decimals field: two places for a range, one for a
  // turnover. With a comma, 15 dB gives "±15,00 дБ".
  if (row.range) return "±" + text::number_text(x, 2, sep) + " дБ";
  return text::number_text(x, 1, sep) + " Гц";
}

std::string interval_text(const design_target_row& row, const network::design_interval& i,
                          text::decimal_separator sep) {
  if (row.range)
    return "от " + text::number_text(i.low, 2, sep) + " до " + text::number_text(i.high, 2, sep) + " дБ";
  return "от " + text::number_text(i.low, 1, sep) + " до " + text::number_text(i.high, 1, sep) + " Гц";
}

std::string lower_first(std::string_view caption) {
  // Every caption starts with a two-byte Cyrillic capital: «Ч» or «П».
  std::string text(caption);
  // The letter is swapped as a whole UTF-8 string, since lowering single bytes would break it.
  // Only the first letter changes, so the abbreviation at the end keeps its capitals: "Пределы
  // регулировки НЧ" -> "пределы регулировки НЧ".
  if (text.starts_with("Ч")) return "ч" + text.substr(std::string_view("Ч").size());
  if (text.starts_with("П")) return "п" + text.substr(std::string_view("П").size());
  return text;
}

// The member of the series nearest to kohm on a log scale.
double nearest_pot_kohm(double kohm, network::pot_series series) {
  const std::vector<double> values = network::pot_values_kohm(series);
  // The series must not be empty. Distance is the size of the log of the ratio: for 40 between
  // members 10 and 100 the ratios are 4 and 2.5, so 100 wins although 10 is nearer by subtraction.
  // Of two equally near members the earlier stays.
  double best = values.front();
  for (const double v : values)
    if (std::abs(std::log(v / kohm)) < std::abs(std::log(best / kohm))) best = v;
  return best;
}

}  // namespace

std::optional<network::part_values> bought_parts(const network::part_values& design,
                                                 const network::value_choice& choice,
                                                 network::pot_series pot_series) {
  network::part_values v;
  v.pot_ohms = nearest_pot_kohm(design.pot_ohms / 1e3, pot_series) * 1e3;
  for (std::size_t i = 0; i < v.fixed.size(); ++i) {
    const std::optional<network::e_series> series = choice.series_for(network::fixed_parts[i].kind);
    // A kind without a series is no failure: the calculated value goes through as it is.
    if (!series) {
      v.fixed[i] = design.fixed[i];
      continue;
    }
    const std::optional<network::standard_value> standard =
        network::nearest_standard(design.fixed[i], *series);
    // One part without a standard value drops the whole set, so a caller never gets a mix of
    // bought and missing parts.
    if (!standard) return std::nullopt;
    v.fixed[i] = standard->value();
  }
  return v;
}

std::string design_reached_text(network::design_figure figure, std::optional<double> x,
                                text::decimal_separator sep) {
  if (!x) return "нет";
  // A value that is present but infinite or NaN gets its own words, apart from the turnover that
  // is never reached.
  if (!std::isfinite(*x)) return "не вычисляется";
  return figure_text(design_target_rows[static_cast<std::size_t>(figure)], *x, sep);
}

std::string design_refusal_text(const network::design_refusal& refusal, double target,
                                network::pot_series series, text::decimal_separator sep) {
  std::string text;
  // This failure concerns the pot series and no single target, so it is handled before
  // refusal.figure is used to pick a row; target goes unused here.
  if (refusal.failure == network::design_failure::no_pot) {
    text = "Остаточное сопротивление на концах не оставляет дорожки ни у одного регулятора ряда " +
           std::string(network::pot_series_name(series)) + ".";
  } else {
    const design_target_row& row = design_target_rows[static_cast<std::size_t>(refusal.figure)];
    text = "Не подобрать: " + lower_first(row.caption) + " " + figure_text(row, target, sep) + " — " +
           failure_words[static_cast<std::size_t>(refusal.failure)] + ".";
    if (refusal.reachable)
      text +=
          " Достижимо при остальных заданных значениях: " + interval_text(row, *refusal.reachable, sep) + ".";
  }
  // The buffer advice is independent of the branch above and can follow either message, with or
  // without the reachable interval.
  if (refusal.buffer)
    text += " Поставьте буфер (катодный или эмиттерный повторитель) " +
            std::string(buffer_places[static_cast<std::size_t>(*refusal.buffer)]) +
            ": с ним задание выполнимо.";
  return text;
}

std::string design_result_text(double pot_ohms, network::pot_series series, double level_loss_db,
                               text::decimal_separator sep) {
  return "R = " + text::resistance_text(pot_ohms, sep) + " (ряд " +
         std::string(network::pot_series_name(series)) + "), потеря уровня " +
         text::number_text(level_loss_db, 2, sep) + " дБ.";
}

}  // namespace quarvelline::response
