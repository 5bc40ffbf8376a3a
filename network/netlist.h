// SPDX-License-Identifier: MIT
// The network as a SPICE netlist that ngspice and other simulators read as it
// is: every pot two resistors whose split follows a .param position and the
// pot's law, an AC source of 1 V and an AC sweep over the audio band.
#pragma once

#include <string>

#include "network.h"

namespace quarvelline::network {

// The netlist for these values and controls, sweeping 20 Hz to 20 kHz with
// `per_decade` points a decade. The common node is SPICE's ground "0", the
// output node "out"; the positions are the parameters "treble" and "bass".
std::string spice_netlist(const part_values& v, const controls& c, int per_decade);

}  // namespace quarvelline::network
