// SPDX-License-Identifier: MIT
#include "network.h"

#include <Eigen/Dense>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace quarvelline::network {

namespace {

using cplx = std::complex<double>;

// The shortest decimal that reads back as the single: the R the user typed.
double typed_value(float x) {
  std::array<char, 32> text{};
  const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), x);
  if (ec != std::errc{}) return static_cast<double>(x);
  double typed = 0;
  const auto read = std::from_chars(text.data(), end, typed);
  if (read.ec != std::errc{} || read.ptr != end) return static_cast<double>(x);
  return typed;
}

bool needs_shown_numbers(const value_choice& choice) {
  if (choice.origin != value_origin::shown) return false;
  return std::ranges::any_of(fixed_parts, [&](const fixed_part& p) { return !choice.series_for(p.kind); });
}

// The shown number of a field in its unit; the single under "less than".
double shown_value(const shown_number& shown, float single) {
  return shown.less_than ? static_cast<double>(single) : shown.value();
}

// ---- Tapers ----

double audio_share(double m, double p) { return p <= 0.5 ? 2 * p * m : m + 2 * (p - 0.5) * (1 - m); }

// The share of a taper whose smooth law, if it has one, takes `base`.
double share_of(const taper& t, double base, double p) {
  switch (t.kind) {
    case taper_kind::linear: return p;
    case taper_kind::audio: return audio_share(t.mid, p);
    case taper_kind::reverse: return 1 - audio_share(t.mid, 1 - p);
    case taper_kind::smooth_audio: return std::expm1(p * std::log(base)) / (base - 1);
    case taper_kind::smooth_reverse: return std::log1p((base - 1) * p) / std::log(base);
  }
  throw std::invalid_argument("unknown taper");
}

// The wiper's two segments for a share of the track between the ends.
pot_split split_at(double share, double track_ohms, double end_ohms) {
  const double between = track_ohms - 2 * end_ohms;
  const double least = end_share * track_ohms;
  return {std::max(end_ohms + share * between, least), std::max(end_ohms + (1 - share) * between, least)};
}

bool has_mid(taper_kind kind) { return kind == taper_kind::audio || kind == taper_kind::reverse; }

bool is_position(double p) { return p >= 0 && p <= 1; }

// What is wrong with a resistance or capacitance that must be finite and
// not negative, in the words given for either; nothing when it is right.
struct quantity_messages {
  std::string_view negative, not_finite;
};

std::optional<std::string_view> quantity_error(double x, const quantity_messages& messages) {
  if (!std::isfinite(x)) return messages.not_finite;
  // By its sign, not its value: -0, or a value written with a minus sign
  // that rounded to it, was meant negative.
  if (std::signbit(x)) return messages.negative;
  return std::nullopt;
}

// ---- The circuit ----

// The values the analysis works from: part_values with a track of its own
// for each pot and a base for each pot's smooth law, which differ when
// tolerances apply.
struct circuit_values {
  std::array<double, result_field_count> fixed{};
  std::array<double, pots.size()> track_ohms{};
  std::array<double, pots.size()> smooth_base{law_base, law_base};
};

circuit_values circuit_of(const part_values& v) { return {v.fixed, {v.pot_ohms, v.pot_ohms}}; }

constexpr Eigen::Index unknowns = node_count - 1;
using complex_matrix = Eigen::Matrix<cplx, unknowns, unknowns>;
using complex_vector = Eigen::Matrix<cplx, unknowns, 1>;

Eigen::Index row(node n) { return static_cast<Eigen::Index>(n); }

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

double gain_db(const nodal_network& n, double hz) {
  return response_of(hz, drive_input(n, angular(hz)).h).gain_db;
}

// A value that is no number anywhere among them.
bool any_nan(std::span<const double> x) {
  return std::ranges::any_of(x, [](double v) { return std::isnan(v); });
}

// ---- Tolerances ----

// A uniform number in [-1, 1) from the generator's 53 high bits: the same
// on every standard library, unlike std::uniform_real_distribution.
double uniform_deviation(std::mt19937_64& random) {
  constexpr double step = 0x1p-52;
  return static_cast<double>(random() >> 11) * step - 1;
}

// 1 + d percent / 100, the factor a deviation d draws.
double factor_of(double d, double percent) { return 1 + d * percent / 100; }

// The factor of the generator's next d.
double drawn_factor(double percent, std::mt19937_64& random) {
  return factor_of(uniform_deviation(random), percent);
}

double varied(double x, double percent, std::mt19937_64& random) { return x * drawn_factor(percent, random); }

// The base whose smooth audio law has `factor` times the share at mid
// rotation of `base`'s: s(0.5) = 1 / (sqrt(B) + 1), so sqrt(B') = (sqrt(B)
// + 1) / factor - 1. A factor of 1 gives `base` back exactly (81: 9 + 1 = 10).
double base_for_mid_factor(double base, double factor) {
  const double root = (std::sqrt(base) + 1) / factor - 1;
  return root * root;
}

// A pot drawn: its taper and the base of its smooth law.
struct drawn_law {
  taper shape;
  double smooth_base;
};

// A taper with its mid share varied; a linear one as the audio taper with
// m = 0.5 it equals; a smooth law by its base, that of the smooth audio law
// with m varied (smooth_reverse, its inverse, takes the same base).
drawn_law varied(const taper& t, double base, double percent, std::mt19937_64& random) {
  const double factor = drawn_factor(percent, random);
  if (t.kind == taper_kind::linear) return {{taper_kind::audio, 0.5 * factor}, base};
  if (!has_mid(t.kind)) return {t, base_for_mid_factor(base, factor)};
  return {{t.kind, t.mid * factor}, base};
}

// A network drawn: its values, and the tapers that go with them.
struct sample {
  circuit_values values;
  std::array<taper, pots.size()> tapers;
};

sample draw(const circuit_values& v, const controls& c, const tolerances& t, std::mt19937_64& random) {
  sample s{v, c.tapers};
  for (std::size_t i = 0; i < fixed_parts.size(); ++i) {
    const double percent =
        fixed_parts[i].kind == part_kind::resistor ? t.resistor_percent : t.capacitor_percent;
    s.values.fixed[i] = varied(v.fixed[i], percent, random);
  }
  for (double& track : s.values.track_ohms) track = varied(track, t.pot_percent, random);
  for (std::size_t i = 0; i < pots.size(); ++i) {
    const drawn_law law = varied(c.tapers[i], v.smooth_base[i], t.mid_percent, random);
    s.tapers[i] = law.shape;
    s.values.smooth_base[i] = law.smooth_base;
  }
  return s;
}

controls with_tapers(controls c, const std::array<taper, pots.size()>& tapers) {
  c.tapers = tapers;
  return c;
}

}  // namespace

// ---- Values ----

part_values si_values(const component_values& v) {
  part_values out;
  out.pot_ohms = static_cast<double>(v.R) * 1e3;
  for (std::size_t i = 0; i < result_field_count; ++i) out.fixed[i] = to_si(i, v[all_result_fields[i]]);
  return out;
}

// 1 / 10^12 rounds once, to the double 1e-12.
double unit_scale(std::size_t field) { return standard_value{1, shown_unit_exponents[field]}.value(); }

double to_si(std::size_t field, float value) { return static_cast<double>(value) * unit_scale(field); }

std::optional<part_values> part_values_for_r(float R_kohm, const value_choice& choice) {
  if (!is_accepted_r(R_kohm)) return std::nullopt;
  const tone_block_result computed = compute_components(R_kohm);
  const auto* v = std::get_if<component_values>(&computed);
  if (v == nullptr) return std::nullopt;
  return part_values_from_components(*v, choice);
}

std::optional<part_values> part_values_from_components(const component_values& v,
                                                       const value_choice& choice) {
  const part_values singles = si_values(v);
  part_values out = singles;
  const bool from_shown = choice.origin == value_origin::shown;
  if (from_shown) out.pot_ohms = typed_value(v.R) * 1e3;
  std::optional<shown_numbers> shown;
  if (needs_shown_numbers(choice)) {
    shown = shown_results(v);
    if (!shown) return std::nullopt;
  }
  for (std::size_t i = 0; i < result_field_count; ++i) {
    if (const std::optional<e_series> series = choice.series_for(fixed_parts[i].kind)) {
      const std::optional<standard_value> standard = nearest_standard(singles.fixed[i], *series);
      if (!standard) return std::nullopt;
      out.fixed[i] = standard->value();
    } else if (from_shown) {
      out.fixed[i] = shown_value((*shown)[i], v[all_result_fields[i]]) * unit_scale(i);
    }
  }
  return out;
}

std::vector<shown_departure> shown_departures(const component_values& v, const value_choice& choice) {
  std::vector<shown_departure> far;
  if (!needs_shown_numbers(choice)) return far;
  const std::optional<shown_numbers> shown = shown_results(v);
  if (!shown) return far;
  for (std::size_t i = 0; i < result_field_count; ++i) {
    if (choice.series_for(fixed_parts[i].kind) || (*shown)[i].less_than) continue;
    const auto computed = static_cast<double>(v[all_result_fields[i]]);
    const double share = std::abs((*shown)[i].value() - computed) / computed;
    if (share > shown_departure_limit) far.push_back({i, share});
  }
  return far;
}

// ---- Tapers ----

double taper_share(const taper& t, double p) { return share_of(t, law_base, p); }

const taper_name& names_of(taper_kind kind) {
  for (const taper_name& n : taper_names)
    if (n.kind == kind) return n;
  throw std::invalid_argument("unknown taper");
}

pot_split split(const taper& t, double p, double track_ohms, double end_ohms) {
  return split_at(taper_share(t, p), track_ohms, end_ohms);
}

// ---- Controls ----

std::optional<std::string_view> controls_error(const controls& c) {
  if (!is_position(c.treble)) return "the treble position is not in 0..1";
  if (!is_position(c.bass)) return "the bass position is not in 0..1";
  constexpr std::array<std::string_view, pots.size()> mid_messages = {
      "the treble taper's mid share is not in 0.05..0.5", "the bass taper's mid share is not in 0.05..0.5"};
  for (std::size_t i = 0; i < pots.size(); ++i) {
    const taper& t = c.tapers[i];
    if (has_mid(t.kind) && !(t.mid >= lowest_mid && t.mid <= highest_mid)) return mid_messages[i];
  }
  constexpr std::array<quantity_messages, pots.size()> end_messages = {{
      {"the treble end resistance is negative", "the treble end resistance is not a finite number"},
      {"the bass end resistance is negative", "the bass end resistance is not a finite number"},
  }};
  for (std::size_t i = 0; i < pots.size(); ++i)
    if (const auto error = quantity_error(c.end_ohms[i], end_messages[i])) return error;
  if (const auto error = quantity_error(c.source_ohms, {"the source resistance is negative",
                                                        "the source resistance is not a finite number"}))
    return error;
  if (c.load_ohms) {
    if (!std::isfinite(*c.load_ohms)) return "the load is not a finite number";
    if (!(*c.load_ohms > 0)) return "the load is not above zero";
  }
  return quantity_error(c.load_farads,
                        {"the load capacitance is negative", "the load capacitance is not a finite number"});
}

std::optional<std::string_view> end_ohms_error(const controls& c, pot_role role, double pot_ohms) {
  constexpr std::array<std::string_view, pots.size()> messages = {
      "the two end resistances of the treble pot are not below its resistance",
      "the two end resistances of the bass pot are not below its resistance"};
  const auto i = static_cast<std::size_t>(role);
  if (!(2 * c.end_ohms[i] < pot_ohms)) return messages[i];
  return std::nullopt;
}

std::optional<std::string_view> end_ohms_error(const controls& c, double pot_ohms) {
  for (const pot_role role : {pot_role::treble, pot_role::bass})
    if (const std::optional<std::string_view> error = end_ohms_error(c, role, pot_ohms)) return error;
  return std::nullopt;
}

// ---- Analysis ----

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

// ---- The stages ----

controls with_source_alone(const controls& c) {
  controls out = c;
  out.load_ohms.reset();
  out.load_farads = 0;
  return out;
}

controls with_load_alone(const controls& c) {
  controls out = c;
  out.source_ohms = 0;
  return out;
}

bool has_stages(const controls& c) { return c.source_ohms != 0 || c.load_ohms || c.load_farads != 0; }

controls without_stages(const controls& c) { return with_load_alone(with_source_alone(c)); }

// ---- Tolerances ----

std::optional<std::string_view> tolerances_error(const tolerances& t) {
  struct named_percent {
    double percent;
    std::string_view message;
  };
  const std::array<named_percent, 4> percents = {{
      {t.resistor_percent, "the resistors' tolerance is not in 0..100 %"},
      {t.capacitor_percent, "the capacitors' tolerance is not in 0..100 %"},
      {t.pot_percent, "the pots' tolerance is not in 0..100 %"},
      {t.mid_percent, "the mid share's tolerance is not in 0..100 %"},
  }};
  for (const named_percent& p : percents)
    if (!(p.percent >= 0 && p.percent < 100)) return p.message;
  return std::nullopt;
}

std::optional<pot_role> pot_with_short_drawn_track(const controls& c, const tolerances& t, double pot_ohms) {
  // The least d drawn is -1 exactly: the shortest track is reached.
  const double shortest = pot_ohms * factor_of(-1, t.pot_percent);
  for (const pot_role role : {pot_role::treble, pot_role::bass})
    if (end_ohms_error(c, role, shortest)) return role;
  return std::nullopt;
}

std::optional<std::vector<band_point>> tolerance_band(const part_values& v, const controls& c,
                                                      const tolerances& t, int samples, std::uint64_t seed,
                                                      std::span<const double> hz,
                                                      const std::function<bool(int)>& keep_going) {
  if (samples < 1) throw std::invalid_argument("no samples");
  if (controls_error(c) || tolerances_error(t))
    throw std::invalid_argument("tolerances or controls out of range");
  const auto count = static_cast<std::size_t>(samples);
  std::mt19937_64 random(seed);
  const circuit_values nominal = circuit_of(v);
  // Every network drawn first, then the gains one frequency at a time: the
  // memory holds the draw and one frequency's gains, whatever the points.
  std::vector<nodal_network> drawn;
  drawn.reserve(count);
  for (std::size_t s = 0; s < count; ++s) {
    const sample d = draw(nominal, c, t, random);
    drawn.push_back(nodal_of(d.values, with_tapers(c, d.tapers)));
  }
  std::vector<double> gain(count);
  std::vector<band_point> band;
  band.reserve(hz.size());
  for (std::size_t k = 0; k < hz.size(); ++k) {
    for (std::size_t s = 0; s < count; ++s) {
      const double g = gain_db(drawn[s], hz[k]);
      gain[s] = is_meaningful_gain(g) ? g : std::numeric_limits<double>::quiet_NaN();
    }
    band.push_back({hz[k], percentile(gain, 5), percentile(gain, 95)});
    // The samples' worth done so far, for a progress counted in samples.
    const auto done = static_cast<int>(count * (k + 1) / hz.size());
    if (keep_going && !keep_going(done)) return std::nullopt;
  }
  return band;
}

double percentile(std::span<double> x, double percent) {
  if (x.empty()) throw std::invalid_argument("no values");
  // A NaN has no place in an order (sorting with one is undefined).
  if (any_nan(x)) return std::numeric_limits<double>::quiet_NaN();
  std::ranges::sort(x);
  const double h = percent / 100 * static_cast<double>(x.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(h));
  const std::size_t above = std::min(below + 1, x.size() - 1);
  return x[below] + (h - static_cast<double>(below)) * (x[above] - x[below]);
}

}  // namespace quarvelline::network
