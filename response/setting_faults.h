// SPDX-License-Identifier: MIT
// What the network library finds wrong with the settings, as the window
// says it.
#pragma once

#include <string>
#include <string_view>

#include "network.h"

namespace quarvelline::response {

//   setting_fault_text(network::setting_fault::pot_tolerance)
//     -> "Разброс сопротивления переменных резисторов должен быть от 0 до 100 % (не включая 100)."
std::string_view setting_fault_text(network::setting_fault fault);

// The refusal of a tolerance band whose drawn track of `pot` can be no longer
// than the two end resistances left on it.
//   short_drawn_track_text(network::pot_role::bass)
//     -> "Разброс сопротивления R3 может дать дорожку не длиннее двух остаточных сопротивлений на её концах:
//     …"
std::string short_drawn_track_text(network::pot_role pot);

}  // namespace quarvelline::response
