// SPDX-License-Identifier: MIT
#include "tone_block.h"

#include <cmath>

namespace quarvelline {
namespace {

constexpr std::string_view message_texts[] = {
    // not_a_number
    "В поле ввода \"Сопротивления резисторов R1 и R3, кОм\" введены нечисловые данные. "
    "Введите, пожалуйста, число.",
    // negative
    "В поле ввода \"Сопротивления резисторов R1 и R3, кОм\" введены отрицательные значения "
    "сопротивлений, а это недопустимо. Программа такие данные обрабатывать не будет. "
    "Используйте, пожалуйста, только большее нуля значение величины. "
    "Допустимы сопротивления от 100 Ом до 15 МОм.",
    // zero
    "В поле ввода \"Сопротивления резисторов R1 и R3, кОм\" введено равное нулю значение "
    "сопротивлений, а это недопустимо. Программа такие данные обрабатывать не будет. "
    "Увеличьте, пожалуйста, сопротивления резисторов R1 и R3. "
    "Допустимы сопротивления от 100 Ом до 15 МОм.",
    // below_minimum
    "В поле ввода \"Сопротивления резисторов R1 и R3, кОм\" введены значения сопротивлений "
    "меньшие, чем 100 Ом, а это в данной программе недопустимо. Программа такие данные "
    "обрабатывать не будет. Используйте переменные резисторы R1 и R3 с большими "
    "сопротивлениями. Допустимы сопротивления от 100 Ом до 15 МОм.",
    // above_maximum
    "В поле ввода \"Сопротивления резисторов R1 и R3, кОм\" введены значения сопротивлений "
    "большие, чем 15 МОм, а это в данной программе недопустимо. Программа такие данные "
    "обрабатывать не будет. Используйте переменные резисторы R1 и R3 с меньшими "
    "сопротивлениями. Допустимы сопротивления от 100 Ом до 15 МОм.",
    // check_error
    "При выполнении проверки данного, записанного в поле ввода, произошла ошибка.",
    // calculation_error
    "При выполнении расчёта произошла внутренняя ошибка программы.",
    // display_error
    "При округлении результатов расчёта произошла внутренняя ошибка программы.",
};

// Constants in the format they enter the arithmetic with. The doubles are the
// doubles nearest the decimals (0.1 is slightly above one tenth, 0.000001
// slightly below one millionth); widening them to extended is exact.
constexpr extended ohms_per_kilohm(1000.0f);
constexpr extended c1_numerator(100000000.0f);
constexpr extended c2_factor(15.0f), c3_factor(22.0f), c4_factor(220.0f);
constexpr extended picofarads_to_microfarads(0.000001);
constexpr extended r2_factor(0.1), r4_factor(0.01), r5_factor(0.06);
constexpr extended ohms_to_kilohms(0.001);

// A named result: the extended value rounded once to a single. Overflow
// leaves an infinity and an invalid operation a NaN, so `ok` turns false.
struct single_results {
  bool ok = true;
  float store(extended value) {
    const float single = to_single(value);
    ok = ok && std::isfinite(single);
    return single;
  }
};

}  // namespace

float component_values::operator[](result_field f) const {
  switch (f) {
    case result_field::C1: return C1;
    case result_field::C2: return C2;
    case result_field::C3: return C3;
    case result_field::C4: return C4;
    case result_field::R2: return R2;
    case result_field::R4: return R4;
    case result_field::R5: return R5;
  }
  return 0;
}

// The messages about the text name its field by its caption.
static_assert([] {
  for (std::size_t i = 0; i < 5; ++i)
    if (message_texts[i].find(input_caption) == std::string_view::npos) return false;
  return true;
}());

std::string field_caption(result_field f) {
  const field_naming& n = field_namings[static_cast<std::size_t>(f)];
  return std::string(n.quantity) + ", " + std::string(n.unit);
}

std::string_view message_text(calc_message m) { return message_texts[static_cast<std::size_t>(m)]; }

tone_block_result compute_components(float R) {
  single_results s;
  component_values v;
  // Each product or quotient is rounded to extended, each named result to a
  // single (store); later formulas use the singles, widened exactly.
  const float R_ohm = s.store(extended(R) * ohms_per_kilohm);  // exact before storing
  v.C1 = s.store(c1_numerator / extended(R_ohm));
  v.C2 = s.store((c2_factor * extended(v.C1)) * picofarads_to_microfarads);
  v.C3 = s.store((c3_factor * extended(v.C1)) * picofarads_to_microfarads);
  v.C4 = s.store((c4_factor * extended(v.C1)) * picofarads_to_microfarads);
  v.R2 = s.store((r2_factor * extended(R_ohm)) * ohms_to_kilohms);
  v.R4 = s.store((r4_factor * extended(R_ohm)) * ohms_to_kilohms);
  v.R5 = s.store((r5_factor * extended(R_ohm)) * ohms_to_kilohms);
  if (!s.ok) return calc_message::calculation_error;
  v.R = R;
  return v;
}

tone_block_result compute_tone_block(std::string_view text, char32_t decimal_separator) {
  const std::optional<extended> value = text_to_extended(text, decimal_separator);
  if (!value) return calc_message::not_a_number;

  // The one rounding from extended to single; its overflow is a fault of the
  // check stage whatever the sign, so it comes before the range tests.
  const float R = to_single(*value);
  if (std::isinf(R)) return calc_message::check_error;

  // Comparisons are exact: a single widens exactly to a double. -0 is not < 0.
  if (R < 0.0f) return calc_message::negative;
  if (R == 0.0f) return calc_message::zero;
  if (static_cast<double>(R) < lowest_r_kohm) return calc_message::below_minimum;
  if (static_cast<double>(R) > highest_r_kohm) return calc_message::above_maximum;

  return compute_components(R);
}

}  // namespace quarvelline
