// SPDX-License-Identifier: MIT
// The nodal analysis: the circuit's equations at one frequency, solved and
// refined, and what the library's users ask of them.
#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "circuit.h"
#include "network.h"

namespace quarvelline::network {

namespace detail {

circuit_values circuit_of(const part_values& v) { return {v.fixed, {v.pot_ohms, v.pot_ohms}}; }

nodal_network nodal_of(const circuit_values& v, const controls& c) {
  nodal_network n;
  for (std::size_t i = 0; i < fixed_parts.size(); ++i) {
    const fixed_part& p = fixed_parts[i];
    if (p.kind == part_kind::capacitor)
      n.parts.add({p.a, p.b, 0, v.fixed[i]});
    else
      n.parts.add({p.a, p.b, 1 / v.fixed[i], 0});
  }
  const std::array<double, pots.size()> positions = {c.treble, c.bass};
  for (std::size_t i = 0; i < pots.size(); ++i) {
    const pot_split s =
        split_at(share_of(c.tapers[i], v.smooth_base[i], positions[i]), v.track_ohms[i], c.end_ohms[i]);
    n.parts.add({pots[i].wiper, pots[i].zero_end, 1 / s.to_zero_end, 0});
    n.parts.add({pots[i].wiper, pots[i].full_end, 1 / s.to_full_end, 0});
  }
  n.source_ohms = c.source_ohms;
  n.load_siemens = c.load_ohms ? 1 / *c.load_ohms : 0;
  n.load_farads = c.load_farads;
  return n;
}

}  // namespace detail

using namespace detail;

namespace {

using cplx = std::complex<double>;

constexpr Eigen::Index unknowns = node_count - 1;
using complex_matrix = Eigen::Matrix<cplx, unknowns, unknowns>;
using complex_vector = Eigen::Matrix<cplx, unknowns, 1>;

Eigen::Index row(node n) { return static_cast<Eigen::Index>(n); }

// a * b as the double nearest to it and the rest, exactly (Dekker): the
// halves of a double's 53 bits multiply without rounding.
struct exact_product {
  double value, rest;
};

std::pair<double, double> halves(double a) {
  constexpr double splitter = 134217729.0;  // 2^27 + 1
  // The splitter's product would overflow: split a scaled copy, exactly.
  constexpr double large = 0x1p995, down = 0x1p-28, up = 0x1p28;
  if (std::abs(a) > large && std::isfinite(a)) {
    const auto [high, low] = halves(a * down);
    return {high * up, low * up};
  }
  const double c = splitter * a;
  const double high = c - (c - a);
  return {high, a - high};
}

exact_product times(double a, double b) {
  const double p = a * b;
  const auto [ah, al] = halves(a);
  const auto [bh, bl] = halves(b);
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

// A sum kept as a double and the rounding it has lost (Ogita, Rump, Oishi):
// as exact as twice the precision would be.
class exact_sum {
 public:
  void add(double x) {
    const double s = sum_ + x;
    const double z = s - sum_;
    lost_ += (sum_ - (s - z)) + (x - z);
    sum_ = s;
  }
  void add(const exact_product& p) {
    add(p.value);
    lost_ += p.rest;
  }
  double value() const { return sum_ + lost_; }

 private:
  double sum_ = 0, lost_ = 0;
};

// The nodal equations Y v = i of some branches at one frequency; with
// `input_grounded` the input is held at 0 V (the row of an ideal source).
class nodal_equations {
 public:
  nodal_equations(std::span<const branch> branches, double omega, bool input_grounded)
      : branches_(branches), omega_(omega), input_grounded_(input_grounded) {}

  // The solution, refined by one step on the residual of the branches
  // themselves. A pot at its stop leaves a millionth of its track between
  // two nodes, a conductance a million times the others': summed into the
  // matrix it swamps their last six digits, which the factorisation then
  // loses. The residual, exact from each branch's own value, wins them back.
  complex_vector solve(const complex_vector& i) const {
    const complex_matrix y = matrix();
    const Eigen::PartialPivLU<complex_matrix> lu = y.partialPivLu();
    complex_vector v = lu.solve(i);
    v += lu.solve(residual(v, i));
    return v;
  }

 private:
  bool is_unknown(node n) const { return n != node::common && !(input_grounded_ && n == node::input); }

  cplx admittance(const branch& b) const { return {b.siemens, omega_ * b.farads}; }

  complex_matrix matrix() const {
    complex_matrix y = complex_matrix::Zero();
    for (const branch& b : branches_) {
      const cplx g = admittance(b);
      if (is_unknown(b.a)) y(row(b.a), row(b.a)) += g;
      if (is_unknown(b.b)) y(row(b.b), row(b.b)) += g;
      if (is_unknown(b.a) && is_unknown(b.b)) {
        y(row(b.a), row(b.b)) -= g;
        y(row(b.b), row(b.a)) -= g;
      }
    }
    if (input_grounded_) y(row(node::input), row(node::input)) = 1;
    return y;
  }

  cplx voltage(const complex_vector& v, node n) const { return is_unknown(n) ? v(row(n)) : cplx{}; }

  // i - Y v, each branch's current from its own admittance and voltage
  // with every product and sum exact until the end.
  complex_vector residual(const complex_vector& v, const complex_vector& i) const {
    std::array<exact_sum, unknowns> re, im;
    for (Eigen::Index k = 0; k < unknowns; ++k) {
      re[static_cast<std::size_t>(k)].add(i(k).real());
      im[static_cast<std::size_t>(k)].add(i(k).imag());
    }
    for (const branch& b : branches_) {
      const cplx g = admittance(b), d = voltage(v, b.a) - voltage(v, b.b);
      // The current from a to b, (g + jwC)(re d + j im d), leaves a and enters b.
      const std::array<exact_product, 2> current_re = {times(g.real(), d.real()), times(-g.imag(), d.imag())};
      const std::array<exact_product, 2> current_im = {times(g.real(), d.imag()), times(g.imag(), d.real())};
      const auto add_current = [&](node n, double sign) {
        if (!is_unknown(n)) return;
        const auto k = static_cast<std::size_t>(row(n));
        for (const exact_product& p : current_re) re[k].add({sign * p.value, sign * p.rest});
        for (const exact_product& p : current_im) im[k].add({sign * p.value, sign * p.rest});
      };
      add_current(b.a, -1);
      add_current(b.b, 1);
    }
    complex_vector r;
    for (Eigen::Index k = 0; k < unknowns; ++k) {
      const auto index = static_cast<std::size_t>(k);
      r(k) = {re[index].value(), im[index].value()};
    }
    if (input_grounded_) r(row(node::input)) = i(row(node::input)) - v(row(node::input));
    return r;
  }

  std::span<const branch> branches_;
  double omega_;
  bool input_grounded_;
};

complex_vector unit_current(node n) {
  complex_vector i = complex_vector::Zero();
  i(row(n)) = 1;
  return i;
}

double angular(double hz) { return 2 * std::numbers::pi * hz; }

// The node voltages with 1 A into the input and the load in place: the
// input's is Z_in, and the source's resistance in series with it gives
// V_out / V_source = V_out / (Z_in + R_source) per ampere.
struct driven_input {
  cplx z_in, h;
};

driven_input drive_input(const nodal_network& n, double omega) {
  branch_list branches = n.parts;
  branches.add({node::output, node::common, n.load_siemens, n.load_farads});
  const complex_vector v = nodal_equations(branches.all(), omega, false).solve(unit_current(node::input));
  return {v(row(node::input)), v(row(node::output)) / (v(row(node::input)) + n.source_ohms)};
}

// Whether the source's resistance is too small to change any digit: below
// a double's last bit of the smallest impedance the network can put across
// the input (all its branches in parallel). Its conductance would only swamp
// the matrix, and overflow it near zero.
bool acts_as_ideal_source(const nodal_network& n, double omega) {
  double siemens = 0;
  for (const branch& b : n.parts.all()) siemens += std::abs(cplx{b.siemens, omega * b.farads});
  constexpr double below_last_bit = 0x1p-60;
  return n.source_ohms * siemens < below_last_bit;
}

// The voltage with 1 A into the output, the load removed and the source's
// resistance across the input (an ideal source holds it at 0 V).
cplx output_impedance(const nodal_network& n, double omega) {
  branch_list branches = n.parts;
  const bool ideal_source = acts_as_ideal_source(n, omega);
  if (!ideal_source) branches.add({node::input, node::common, 1 / n.source_ohms, 0});
  return nodal_equations(branches.all(), omega, ideal_source)
      .solve(unit_current(node::output))(row(node::output));
}

response_point response_of(double hz, cplx h) {
  return {hz, 20 * std::log10(std::abs(h)), std::arg(h) * 180 / std::numbers::pi};
}

}  // namespace

double detail::gain_db(const nodal_network& n, double hz) {
  return response_of(hz, drive_input(n, angular(hz)).h).gain_db;
}

std::complex<double> transfer(const part_values& v, const controls& c, double hz) {
  return drive_input(nodal_of(circuit_of(v), c), angular(hz)).h;
}

network_point analyse(const part_values& v, const controls& c, double hz) {
  const nodal_network n = nodal_of(circuit_of(v), c);
  const driven_input in = drive_input(n, angular(hz));
  return {hz, in.h, in.z_in, output_impedance(n, angular(hz))};
}

response_point response_at(const part_values& v, const controls& c, double hz) {
  return response_of(hz, transfer(v, c, hz));
}

bool is_meaningful_gain(double gain_db) {
  // The gain of the least normal magnitude, computed as response_of does.
  static const double least_gain_db = 20 * std::log10(std::numeric_limits<double>::min());
  return gain_db >= least_gain_db && std::isfinite(gain_db);
}

bool is_meaningful(const response_point& p) {
  return is_meaningful_gain(p.gain_db) && std::isfinite(p.phase_deg);
}

std::vector<response_point> response_curve(const part_values& v, const controls& c,
                                           std::span<const double> hz) {
  const nodal_network n = nodal_of(circuit_of(v), c);
  std::vector<response_point> curve;
  curve.reserve(hz.size());
  for (const double f : hz) curve.push_back(response_of(f, drive_input(n, angular(f)).h));
  return curve;
}

std::vector<double> decade_sweep(int per_decade, double from_hz, double to_hz) {
  if (per_decade < 1 || !(from_hz > 0) || !(to_hz >= from_hz) || !std::isfinite(to_hz))
    throw std::invalid_argument("bad sweep");
  std::vector<double> hz;
  // Each point from its index, so that rounding does not add up along the way.
  const double steps = std::log10(to_hz / from_hz) * per_decade;
  if (!(steps < max_sweep_points)) throw std::invalid_argument("sweep too long");
  const auto last = static_cast<int>(std::floor(steps + 1e-9));
  for (int k = 0; k <= last; ++k) hz.push_back(from_hz * std::pow(10.0, static_cast<double>(k) / per_decade));
  return hz;
}

}  // namespace quarvelline::network
