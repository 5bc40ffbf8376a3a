// SPDX-License-Identifier: MIT
// The network as a SPICE netlist that ngspice reads as it is: every pot two
// resistors whose split follows a .param position, the pot's taper (m a
// .param of its own) and end resistance, an AC source of 1 V, the load, an
// AC sweep over the audio band and a .print of gain (dB) and phase
// (degrees). `ngspice -b tone.cir` prints the table; `ngspice tone.cir`,
// then `run` and `plot vdb(out)`, draws it.
#pragma once

#include <string>

#include "network.h"

namespace quarvelline::network {

// The netlist for these values and controls, sweeping 20 Hz to 20 kHz with
// `per_decade` points a decade. The common node is SPICE's ground "0", the
// output node "out"; the positions are the parameters "treble" and "bass",
// the mid shares of audio and reverse tapers "treble_mid" and "bass_mid", the
// end resistances "treble_end" and "bass_end".
std::string spice_netlist(const part_values& v, const controls& c, int per_decade);

}  // namespace quarvelline::network
