// SPDX-License-Identifier: MIT
// The library's own, not for its users: the circuit the analysis solves,
// which the tapers, the analysis and the tolerance band share.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "network.h"

namespace quarvelline::network::detail {

// The share of a taper whose smooth law, if it has one, takes `base`.
double share_of(const taper& t, double base, double p);

// The wiper's two segments for a share of the track between the ends.
pot_split split_at(double share, double track_ohms, double end_ohms);

// Whether the taper takes an m: audio and reverse.
bool has_mid(taper_kind kind);

// The values the analysis works from: part_values with a track of its own
// for each pot and a base for each pot's smooth law, which differ when
// tolerances apply.
struct circuit_values {
  std::array<double, result_field_count> fixed{};
  std::array<double, pots.size()> track_ohms{};
  std::array<double, pots.size()> smooth_base{law_base, law_base};
};

circuit_values circuit_of(const part_values& v);

// A conductance and a capacitance in parallel between two nodes.
struct branch {
  node a, b;
  double siemens, farads;
};

// The branches of a network, with room for its load and source.
class branch_list {
 public:
  void add(const branch& b) { items_.at(size_++) = b; }
  std::span<const branch> all() const { return {items_.data(), size_}; }

 private:
  std::array<branch, fixed_parts.size() + 2 * pots.size() + 2> items_{};
  std::size_t size_ = 0;
};

// The network without its source and load, built once for every frequency
// of a curve.
struct nodal_network {
  branch_list parts;
  double source_ohms = 0;
  double load_siemens = 0;
  double load_farads = 0;
};

nodal_network nodal_of(const circuit_values& v, const controls& c);

// The gain in dB at `hz`.
double gain_db(const nodal_network& n, double hz);

}  // namespace quarvelline::network::detail
