// SPDX-License-Identifier: MIT
#include "stage_advice.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "svg_plot.h"

namespace quarvelline::response {

namespace {

// With the decimals quarvelline-calc summary prints, so that both read alike.
std::string db(double value, text::decimal_separator separator) {
  return text::number_text(value, 2, separator) + " дБ";
}

std::string hz(const std::optional<double>& value, text::decimal_separator separator) {
  if (!value) return "нет";
  return text::number_text(*value, 1, separator) + " Гц";
}

std::string ohms(double value, text::decimal_separator separator) {
  // Three significant digits are plenty for an impedance.
  const double magnitude = std::pow(10, std::floor(std::log10(value)) - 2);
  return text::resistance_text(std::round(value / magnitude) * magnitude, separator);
}

// The E12 values of the accepted R, and its highest end, ascending.
std::vector<double> candidate_rs() {
  std::vector<double> rs;
  for (int exponent = -3; exponent <= 3; ++exponent)
    for (const int mantissa : network::series_mantissas(network::e_series::e12)) {
      const double r = network::standard_value{mantissa, exponent}.value();
      if (r >= lowest_r_kohm - 1e-12 && r <= highest_r_kohm) rs.push_back(r);
    }
  rs.push_back(highest_r_kohm);
  return rs;
}

bool bends_little(stage_part part, double r_kohm, const network::value_choice& choice,
                  const network::controls& c) {
  const std::optional<network::part_values> v =
      network::part_values_for_r(static_cast<float>(r_kohm), choice);
  if (!v || network::end_ohms_error(c, v->pot_ohms)) return false;
  const network::summary_figures s = network::summarise(*v, c, summary_per_decade);
  return (part == stage_part::source ? s.source_error_db : s.load_error_db) <= network::stage_error_limit_db;
}

}  // namespace

std::vector<readout> readouts(const network::summary_figures& s, text::decimal_separator sep) {
  return {
      {"Коэффициент передачи на 1 кГц", db(s.gain_1khz_db, sep)},
      {"Подъём низких частот", db(s.bass_boost_db, sep)},
      {"Спад низких частот", db(s.bass_cut_db, sep)},
      {"Подъём высоких частот", db(s.treble_boost_db, sep)},
      {"Спад высоких частот", db(s.treble_cut_db, sep)},
      {"Частота перегиба НЧ", hz(s.bass_turnover_hz, sep)},
      {"Частота перегиба ВЧ", hz(s.treble_turnover_hz, sep)},
      {"Неравномерность в среднем положении", db(s.mid_ripple_db, sep)},
      {"Наименьший |Zвх|", ohms(s.zin_min_ohms, sep)},
      {"Наибольший |Zвых|", ohms(s.zout_max_ohms, sep)},
  };
}

std::optional<double> r_avoiding(stage_part part, float r_kohm, const network::value_choice& choice,
                                 const network::controls& c) {
  std::vector<double> rs = candidate_rs();
  // Ordered from R outwards, so that the first that does is the nearest.
  if (part == stage_part::source)
    std::erase_if(rs, [&](double r) { return r <= r_kohm; });
  else {
    std::erase_if(rs, [&](double r) { return r >= r_kohm; });
    std::reverse(rs.begin(), rs.end());
  }
  // Bending falls steadily along the list: the first that bends little by halving.
  const auto first =
      std::partition_point(rs.begin(), rs.end(), [&](double r) { return !bends_little(part, r, choice, c); });
  if (first == rs.end()) return std::nullopt;
  return *first;
}

std::string stage_warning(const network::summary_figures& s, const network::controls& c,
                          std::optional<double> source_r, std::optional<double> load_r,
                          text::decimal_separator sep) {
  if (!(s.stage_error_db > network::stage_error_limit_db)) return {};
  const auto r_text = [&](double r) { return text::decimal_text(r, sep) + " кОм"; };
  std::string text;
  if (s.source_error_db > network::stage_error_limit_db) {
    text += "Сопротивление источника " + text::resistance_text(c.source_ohms, sep) + " изменяет кривые на " +
            db(s.source_error_db, sep) + ". ";
    text += source_r ? "Не больше 1 дБ — при R от " + r_text(*source_r) + ". "
                     : "Ни при каком R до " + r_text(highest_r_kohm) + " это не меньше 1 дБ. ";
  }
  if (s.load_error_db > network::stage_error_limit_db) {
    text += "Нагрузка изменяет кривые на " + db(s.load_error_db, sep) + ". ";
    text += load_r ? "Не больше 1 дБ — при R до " + r_text(*load_r) + ". "
                   : "Ни при каком R от " + r_text(lowest_r_kohm) + " это не меньше 1 дБ. ";
  }
  if (text.empty())
    text = "Источник и нагрузка вместе изменяют кривые на " + db(s.stage_error_db, sep) + ". ";
  text.pop_back();
  return text;
}

}  // namespace quarvelline::response
