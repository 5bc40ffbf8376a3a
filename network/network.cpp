// SPDX-License-Identifier: MIT
#include "network.h"

#include <Eigen/Dense>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <system_error>

namespace quarvelline::network {

namespace {

constexpr double unit_scale(result_field f) {
  switch (f) {
    case result_field::C1: return 1e-12;
    case result_field::C2:
    case result_field::C3:
    case result_field::C4: return 1e-6;
    case result_field::R2:
    case result_field::R4:
    case result_field::R5: return 1e3;
  }
  return 0;
}

std::optional<double> read_number(const std::string& text) {
  double x = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return x;
}

// The shortest decimal that reads back as the single: the R the user typed.
double typed_value(float x) {
  std::array<char, 32> text{};
  const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), x);
  if (ec != std::errc{}) return static_cast<double>(x);
  return read_number(std::string(text.data(), end)).value_or(static_cast<double>(x));
}

std::size_t index_of(node n) { return static_cast<std::size_t>(n); }

// Stamps admittances into the matrix of every node but the common one.
class admittance_matrix {
 public:
  admittance_matrix() : y_(Eigen::MatrixXcd::Zero(unknowns, unknowns)) {}

  void connect(node a, node b, std::complex<double> y) {
    if (a != node::common) y_(row(a), row(a)) += y;
    if (b != node::common) y_(row(b), row(b)) += y;
    if (a != node::common && b != node::common) {
      y_(row(a), row(b)) -= y;
      y_(row(b), row(a)) -= y;
    }
  }

  // The voltage at `wanted` when `current` flows into `fed`.
  std::complex<double> solve_for(node wanted, node fed, std::complex<double> current) const {
    Eigen::VectorXcd i = Eigen::VectorXcd::Zero(unknowns);
    i(row(fed)) = current;
    return y_.partialPivLu().solve(i)(row(wanted));
  }

  // The voltage at `wanted` with `fixed` held at 1 V.
  std::complex<double> solve_with_fixed(node wanted, node fixed) const {
    Eigen::MatrixXcd y = y_;
    Eigen::VectorXcd i = Eigen::VectorXcd::Zero(unknowns);
    y.row(row(fixed)).setZero();
    y(row(fixed), row(fixed)) = 1;
    i(row(fixed)) = 1;
    return y.partialPivLu().solve(i)(row(wanted));
  }

 private:
  static constexpr Eigen::Index unknowns = node_count - 1;
  static Eigen::Index row(node n) { return static_cast<Eigen::Index>(index_of(n)); }

  Eigen::MatrixXcd y_;
};

std::complex<double> admittance(part_kind kind, double value, double omega) {
  if (kind == part_kind::capacitor) return {0, omega * value};
  return 1 / value;
}

bool is_position(double p) { return p >= 0 && p <= 1; }

}  // namespace

part_values si_values(float R_kohm, const component_values& v) {
  part_values out;
  out.pot_ohms = static_cast<double>(R_kohm) * 1e3;
  for (std::size_t i = 0; i < result_field_count; ++i) {
    const result_field f = all_result_fields[i];
    out.fixed[i] = static_cast<double>(v[f]) * unit_scale(f);
  }
  return out;
}

std::optional<std::array<double, result_field_count>> shown_values(const component_values& v) {
  const std::optional<display_texts> texts = format_results(v, U'.');
  if (!texts) return std::nullopt;
  std::array<double, result_field_count> shown{};
  for (std::size_t i = 0; i < result_field_count; ++i) {
    const result_field f = all_result_fields[i];
    shown[i] = read_number((*texts)[i]).value_or(static_cast<double>(v[f]));
  }
  return shown;
}

std::optional<part_values> values_for(float R_kohm, bool exact) {
  if (!(R_kohm >= 0.1f && R_kohm <= 15000.0f)) return std::nullopt;
  const tone_block_result computed = compute_components(R_kohm);
  const auto* v = std::get_if<component_values>(&computed);
  if (v == nullptr) return std::nullopt;
  return values_from(R_kohm, *v, exact);
}

std::optional<part_values> values_from(float R_kohm, const component_values& v, bool exact) {
  part_values out = si_values(R_kohm, v);
  if (exact) return out;
  const std::optional<std::array<double, result_field_count>> shown = shown_values(v);
  if (!shown) return std::nullopt;
  out.pot_ohms = typed_value(R_kohm) * 1e3;
  for (std::size_t i = 0; i < result_field_count; ++i)
    out.fixed[i] = (*shown)[i] * unit_scale(all_result_fields[i]);
  return out;
}

std::optional<part_values> with_standard_values(const part_values& v, e_series series) {
  part_values out = v;
  for (double& x : out.fixed) {
    const std::optional<standard_value> standard = nearest_standard(x, series);
    if (!standard) return std::nullopt;
    x = standard->value();
  }
  return out;
}

double law_share(pot_law law, double p) {
  constexpr double base = law_base;
  switch (law) {
    case pot_law::linear: return p;
    case pot_law::logarithmic: return std::log1p((base - 1) * p) / std::log(base);
    case pot_law::inverse_logarithmic: return std::expm1(p * std::log(base)) / (base - 1);
  }
  throw std::invalid_argument("unknown pot law");
}

const pot_law_name& names_of(pot_law law) {
  for (const pot_law_name& n : pot_law_names)
    if (n.law == law) return n;
  throw std::invalid_argument("unknown pot law");
}

pot_split split(pot_law law, double p) {
  const double share = law_share(law, p);
  return {std::max(share, end_share), std::max(1 - share, end_share)};
}

std::optional<std::string_view> controls_error(const controls& c) {
  if (!is_position(c.treble)) return "the treble position is not in 0..1";
  if (!is_position(c.bass)) return "the bass position is not in 0..1";
  if (!(c.source_ohms >= 0 && std::isfinite(c.source_ohms))) return "the source resistance is negative";
  if (c.load_ohms && !(*c.load_ohms > 0 && std::isfinite(*c.load_ohms))) return "the load is not above zero";
  return std::nullopt;
}

std::complex<double> transfer(const part_values& v, const controls& c, double hz) {
  const double omega = 2 * std::numbers::pi * hz;
  admittance_matrix y;
  for (std::size_t i = 0; i < fixed_parts.size(); ++i)
    y.connect(fixed_parts[i].a, fixed_parts[i].b, admittance(fixed_parts[i].kind, v.fixed[i], omega));
  const std::array<double, 2> positions = {c.treble, c.bass};
  for (std::size_t i = 0; i < pots.size(); ++i) {
    const pot_split s = split(c.law, positions[i]);
    y.connect(pots[i].wiper, pots[i].zero_end, 1 / (v.pot_ohms * s.to_zero_end));
    y.connect(pots[i].wiper, pots[i].full_end, 1 / (v.pot_ohms * s.to_full_end));
  }
  if (c.load_ohms) y.connect(node::output, node::common, 1 / *c.load_ohms);
  if (c.source_ohms == 0) return y.solve_with_fixed(node::output, node::input);
  // A source behind a resistance is its Norton equivalent.
  y.connect(node::input, node::common, 1 / c.source_ohms);
  return y.solve_for(node::output, node::input, 1 / c.source_ohms);
}

response_point response_at(const part_values& v, const controls& c, double hz) {
  const std::complex<double> h = transfer(v, c, hz);
  return {hz, 20 * std::log10(std::abs(h)), std::arg(h) * 180 / std::numbers::pi};
}

std::vector<double> decade_sweep(int per_decade, double from_hz, double to_hz) {
  if (per_decade < 1 || !(from_hz > 0) || !(to_hz >= from_hz)) throw std::invalid_argument("bad sweep");
  std::vector<double> hz;
  // Each point from its index, so that rounding does not add up along the way.
  const double steps = std::log10(to_hz / from_hz) * per_decade;
  const auto last = static_cast<int>(std::floor(steps + 1e-9));
  for (int k = 0; k <= last; ++k) hz.push_back(from_hz * std::pow(10.0, static_cast<double>(k) / per_decade));
  return hz;
}

}  // namespace quarvelline::network
