// SPDX-License-Identifier: MIT
#include "setting_faults.h"

namespace quarvelline::response {

std::string_view setting_fault_text(network::setting_fault fault) {
  using enum network::setting_fault;
  switch (fault) {
    case treble_position: return "Положение R1 вне шкалы от 0 до 10.";
    case bass_position: return "Положение R3 вне шкалы от 0 до 10.";
    case treble_mid: return "Доля сопротивления R1 в среднем положении (M) должна быть от 5 до 50 %.";
    case bass_mid: return "Доля сопротивления R3 в среднем положении (M) должна быть от 5 до 50 %.";
    case treble_end_negative: return "Остаточное сопротивление на концах R1 отрицательно.";
    case treble_end_not_finite: return "Остаточное сопротивление на концах R1 не является конечным числом.";
    case bass_end_negative: return "Остаточное сопротивление на концах R3 отрицательно.";
    case bass_end_not_finite: return "Остаточное сопротивление на концах R3 не является конечным числом.";
    case source_negative: return "Сопротивление источника отрицательно.";
    case source_not_finite: return "Сопротивление источника не является конечным числом.";
    case load_not_finite: return "Сопротивление нагрузки не является конечным числом.";
    case load_not_above_zero: return "Сопротивление нагрузки должно быть больше нуля.";
    case load_capacitance_negative: return "Ёмкость нагрузки отрицательна.";
    case load_capacitance_not_finite: return "Ёмкость нагрузки не является конечным числом.";
    case treble_ends_not_below_pot:
      return "Остаточное сопротивление на концах R1 слишком велико: удвоенное должно быть меньше "
             "сопротивления регулятора.";
    case bass_ends_not_below_pot:
      return "Остаточное сопротивление на концах R3 слишком велико: удвоенное должно быть меньше "
             "сопротивления регулятора.";
    case resistor_tolerance:
      return "Разброс сопротивления резисторов должен быть от 0 до 100 % (не включая 100).";
    case capacitor_tolerance:
      return "Разброс ёмкости конденсаторов должен быть от 0 до 100 % (не включая 100).";
    case pot_tolerance:
      return "Разброс сопротивления переменных резисторов должен быть от 0 до 100 % (не включая 100).";
    case mid_tolerance:
      return "Разброс доли M в среднем положении должен быть от 0 до 100 % (не включая 100).";
  }
  return "Параметры не имеют смысла.";
}

std::string short_drawn_track_text(network::pot_role pot) {
  return "Разброс сопротивления " + std::string(network::pots[static_cast<std::size_t>(pot)].name) +
         " может дать дорожку не длиннее двух остаточных сопротивлений на её концах: уменьшите разброс "
         "или остаточное сопротивление.";
}

}  // namespace quarvelline::response
