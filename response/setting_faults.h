// SPDX-License-Identifier: MIT
// What the network library finds wrong with the settings, as the window
// says it.
#pragma once

#include <string_view>

#include "network.h"

namespace quarvelline::response {

//   setting_fault_text(network::setting_fault::pot_tolerance)
//     -> "Разброс сопротивления переменных резисторов должен быть от 0 до 100 % (не включая 100)."
std::string_view setting_fault_text(network::setting_fault fault);

}  // namespace quarvelline::response
