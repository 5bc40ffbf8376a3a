// SPDX-License-Identifier: MIT
#include "design.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace quarvelline::network {

namespace {

constexpr std::size_t index_of_part(std::string_view name) {
  for (std::size_t i = 0; i < fixed_parts.size(); ++i)
    if (fixed_parts[i].name == name) return i;
  throw std::invalid_argument("no such part");
}

constexpr std::array<bool, result_field_count> parts_named(std::initializer_list<std::string_view> names) {
  std::array<bool, result_field_count> moves{};
  for (const std::string_view name : names) moves[index_of_part(name)] = true;
  return moves;
}

constexpr std::size_t index(design_figure f) { return static_cast<std::size_t>(f); }

constexpr std::size_t c1 = index_of_part("C1"), c2 = index_of_part("C2"), c3 = index_of_part("C3"),
                      c4 = index_of_part("C4"), r2 = index_of_part("R2"), r4 = index_of_part("R4"),
                      r5 = index_of_part("R5");

}  // namespace

// Found by moving each part alone from today's proportions: C4 and C1 set
// the boost curves' corners, C3 and C2 the cut curves' depth at the band's
// ends; R2 and R4 with C3 widen the bass shelf without moving its corner much.
const std::array<design_lever, design_figure_count> design_levers = {{
    {design_figure::bass_turnover, parts_named({"C3", "C4"}), -1},
    {design_figure::treble_turnover, parts_named({"C1", "C2"}), -1},
    {design_figure::bass_range, parts_named({"R2", "R4", "C3"}), -1},
    {design_figure::treble_range, parts_named({"C2"}), +1},
}};

namespace {

// ---- The network at the rotations the figures look at, solved fast ----

// Complex arithmetic without std::complex's checks for infinities on every
// product, which would make the solve several times slower: every value here
// is finite.
struct cplx {
  double re = 0, im = 0;

  friend cplx operator+(cplx a, cplx b) { return {a.re + b.re, a.im + b.im}; }
  friend cplx operator-(cplx a, cplx b) { return {a.re - b.re, a.im - b.im}; }
  friend cplx operator*(cplx a, cplx b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
  cplx& operator+=(cplx b) { return *this = *this + b; }
  cplx& operator-=(cplx b) { return *this = *this - b; }
  double norm() const { return re * re + im * im; }
  cplx inverse() const { return {re / norm(), -im / norm()}; }
};

cplx series(cplx a, cplx b) { return a * b * (a + b).inverse(); }

// The rotations of the figures: 0, 0.5 and 1.
enum rotation : std::size_t { at_zero, at_half, at_full };
constexpr std::array<double, 3> rotations = {0, 0.5, 1};

// A source resistance below this share of the pot's changes no digit of the
// gain: it is taken as the ideal source its conductance would swamp.
constexpr double ideal_source_share = 1e-12;

// The network of network.h at the three rotations of each pot. Every inner
// node meets just two branches besides one that leads on, so the network
// folds into series and parallel admittances: the input feeds the output
// through C1 and R1's upper part, and the bass wiper through R2 and C3 || R3's
// upper part; the output goes to common through R1's lower part and C2 (and
// the load), the wiper through C4 || R3's lower part and R4; R5 joins the
// wiper to the output. Two node voltages (three with a source resistance)
// remain, solved in closed form: a few dozen operations for the gain the
// full analysis gives to within 1e-9 dB.
class quick_network {
 public:
  quick_network(const part_values& v, const controls& c) : fixed_(v.fixed) {
    for (std::size_t pot = 0; pot < pots.size(); ++pot)
      for (std::size_t r = 0; r < rotations.size(); ++r) {
        const pot_split s = split(c.tapers[pot], rotations[r], v.pot_ohms, c.end_ohms[pot]);
        to_zero_[pot][r] = 1 / s.to_zero_end;
        to_full_[pot][r] = 1 / s.to_full_end;
      }
    ideal_source_ = !(c.source_ohms > ideal_source_share * v.pot_ohms);
    source_siemens_ = ideal_source_ ? 0 : 1 / c.source_ohms;
    load_siemens_ = c.load_ohms ? 1 / *c.load_ohms : 0;
    load_farads_ = c.load_farads;
  }

  double gain_db(rotation treble, rotation bass, double hz) const {
    return 10 * std::log10(output(treble, bass, 2 * std::numbers::pi * hz).norm());
  }

 private:
  // V_out for 1 V at the source. With the input's voltage eliminated
  // (S = g_source + y_treble_in + y_bass_in), the two equations of the
  // output and the wiper are written so that nothing cancels:
  //   V_out = r (y_treble_in (gamma + b + g5) + y_bass_in (g5 + b)) / (alpha gamma + (alpha + gamma)(b + g5))
  // with r = g_source / S, b = y_treble_in y_bass_in / S, alpha = r y_treble_in + y_out_common,
  // gamma = r y_bass_in + y_wiper_common; an ideal source is the limit r = 1, b = 0.
  cplx output(rotation treble, rotation bass, double omega) const {
    constexpr std::size_t treble_pot = 0, bass_pot = 1;
    const auto capacitor = [&](std::size_t part) { return cplx{0, omega * fixed_[part]}; };
    const auto resistor = [&](std::size_t part) { return cplx{1 / fixed_[part], 0}; };
    const cplx treble_in = series(capacitor(c1), {to_full_[treble_pot][treble], 0});
    const cplx out_common =
        series(capacitor(c2), {to_zero_[treble_pot][treble], 0}) + cplx{load_siemens_, omega * load_farads_};
    const cplx bass_in = series(capacitor(c3) + cplx{to_full_[bass_pot][bass], 0}, resistor(r2));
    const cplx wiper_common = series(capacitor(c4) + cplx{to_zero_[bass_pot][bass], 0}, resistor(r4));
    const cplx g5 = resistor(r5);
    cplx r{1, 0}, b{};
    if (!ideal_source_) {
      const cplx inverse_s = (cplx{source_siemens_, 0} + treble_in + bass_in).inverse();
      r = cplx{source_siemens_, 0} * inverse_s;
      b = treble_in * bass_in * inverse_s;
    }
    const cplx alpha = r * treble_in + out_common, gamma = r * bass_in + wiper_common;
    return r * (treble_in * (gamma + b + g5) + bass_in * (g5 + b)) *
           (alpha * gamma + (alpha + gamma) * (b + g5)).inverse();
  }

  std::array<double, result_field_count> fixed_;
  std::array<std::array<double, rotations.size()>, pots.size()> to_zero_{}, to_full_{};  // siemens
  bool ideal_source_ = true;
  double source_siemens_ = 0, load_siemens_ = 0, load_farads_ = 0;
};

// ---- The figures, quickly ----

using target_set = std::array<double, design_figure_count>;  // Hz, Hz, dB, dB by design_figure

bool is_turnover(std::size_t figure) {
  return figure == index(design_figure::bass_turnover) || figure == index(design_figure::treble_turnover);
}

// The root in (low, high) of a function whose signs at the two ends differ,
// by secant steps from `start`, halving the bracket where they leave it.
template <class Function>
double root(const Function& f, double low, double low_value, double high, double start) {
  const bool rising = low_value < 0;
  const auto narrow = [&](double x, double fx) {
    if ((fx < 0) == rising)
      low = std::max(low, x);
    else
      high = std::min(high, x);
  };
  double x0 = std::clamp(start, low, high), f0 = f(x0);
  narrow(x0, f0);
  constexpr double first_step = 0.01;
  double x1 = x0 + (x0 + first_step < high ? first_step : -first_step), f1 = f(x1);
  narrow(x1, f1);
  constexpr double resolution = 1e-11;
  constexpr int most_steps = 100;
  for (int i = 0; i < most_steps && f1 != 0 && high - low > resolution; ++i) {
    double x2 = x1 - f1 * (x1 - x0) / (f1 - f0);
    if (!(x2 > low && x2 < high)) x2 = (low + high) / 2;
    if (std::abs(x2 - x1) < resolution) return x2;
    x0 = x1;
    f0 = f1;
    x1 = x2;
    f1 = f(x1);
    narrow(x1, f1);
  }
  return x1;
}

constexpr double turnover_db = 3;

// How a turnover is looked for: by a root search from a guess (cheap, for
// the solve), or by a scan from 1 kHz outwards that makes sure the crossing
// found is the first, as shape_of's is (for the check of a design).
enum class search : std::uint8_t { from_guess, by_scan };

// The scan's step, finer than shape_of's twentieth of a decade so that it
// misses no crossing that one finds.
constexpr double scan_step_decades = 0.02;

// The first log f from 1 kHz towards `far_hz` where `rise` (in dB over
// 3 dB above the curve's 1 kHz gain) reaches 0.
template <class Function>
std::optional<double> scanned_root(const Function& rise, double far_hz) {
  const double near = std::log(reference_hz), far = std::log(far_hz);
  const double step = (far > near ? 1 : -1) * scan_step_decades * std::numbers::ln10;
  for (double before = near;;) {
    const double next = step > 0 ? std::min(before + step, far) : std::max(before + step, far);
    const double at_next = rise(next);
    if (at_next >= 0)
      return step > 0 ? root(rise, before, -turnover_db, next, next)
                      : root(rise, next, at_next, before, next);
    if (next == far) return std::nullopt;
    before = next;
  }
}

// The four figures as shape_of defines them; nothing when a boost curve
// never rises 3 dB. `near` is where a search from a guess starts.
std::optional<target_set> quick_figures(const quick_network& n, const target_set& near, search how) {
  const double bass_reference = n.gain_db(at_half, at_full, reference_hz) + turnover_db;
  const double treble_reference = n.gain_db(at_full, at_half, reference_hz) + turnover_db;
  const double bass_low = n.gain_db(at_half, at_full, band_low_hz) - bass_reference;
  const double treble_high = n.gain_db(at_full, at_half, band_high_hz) - treble_reference;
  if (!(bass_low >= 0) || !(treble_high >= 0)) return std::nullopt;
  const auto bass_rise = [&](double log_hz) {
    return n.gain_db(at_half, at_full, std::exp(log_hz)) - bass_reference;
  };
  const auto treble_rise = [&](double log_hz) {
    return n.gain_db(at_full, at_half, std::exp(log_hz)) - treble_reference;
  };
  std::optional<double> bass, treble;
  if (how == search::by_scan) {
    bass = scanned_root(bass_rise, band_low_hz);
    treble = scanned_root(treble_rise, band_high_hz);
    if (!bass || !treble) return std::nullopt;
  } else {
    bass = root(bass_rise, std::log(band_low_hz), bass_low, std::log(reference_hz),
                std::log(near[index(design_figure::bass_turnover)]));
    treble = root(treble_rise, std::log(reference_hz), -turnover_db, std::log(band_high_hz),
                  std::log(near[index(design_figure::treble_turnover)]));
  }
  target_set f{};
  f[index(design_figure::bass_turnover)] = std::exp(*bass);
  f[index(design_figure::treble_turnover)] = std::exp(*treble);
  f[index(design_figure::bass_range)] =
      (bass_low + bass_reference - n.gain_db(at_half, at_zero, band_low_hz)) / 2;
  f[index(design_figure::treble_range)] =
      (treble_high + treble_reference - n.gain_db(at_zero, at_half, band_high_hz)) / 2;
  return f;
}

// ---- The solve ----

using vector4 = Eigen::Vector4d;
using matrix4 = Eigen::Matrix4d;

// Today's parts at R moved by the levers: part i times exp(sum of x_j over
// the levers j that move it).
part_values levered(const part_values& today, const vector4& x) {
  part_values v = today;
  for (std::size_t i = 0; i < result_field_count; ++i) {
    double exponent = 0;
    for (std::size_t j = 0; j < design_figure_count; ++j)
      if (design_levers[j].moves[i]) exponent += x(static_cast<Eigen::Index>(j));
    v.fixed[i] *= std::exp(exponent);
  }
  return v;
}

// What one solve aims at: the targets under the stages, and perhaps one
// lever held where it is instead of its figure aimed at (to see what that
// figure reaches while the others hold).
struct aim {
  target_set targets;
  controls stages;
  std::optional<std::size_t> held{};
};

// A held lever's miss per unit of its log factor: about what a dB is to
// the others.
constexpr double held_scale = 10;

// How far the parts miss the aim, in dB: each boost curve's rise at its
// target turnover less 3 dB (a root search per step would cost more and
// add its own noise), each range less its target.
vector4 misses(const part_values& today, const vector4& x, const aim& a) {
  const quick_network n(levered(today, x), a.stages);
  const target_set& t = a.targets;
  vector4 miss(n.gain_db(at_half, at_full, t[index(design_figure::bass_turnover)]) -
                   n.gain_db(at_half, at_full, reference_hz) - turnover_db,
               n.gain_db(at_full, at_half, t[index(design_figure::treble_turnover)]) -
                   n.gain_db(at_full, at_half, reference_hz) - turnover_db,
               (n.gain_db(at_half, at_full, band_low_hz) - n.gain_db(at_half, at_zero, band_low_hz)) / 2 -
                   t[index(design_figure::bass_range)],
               (n.gain_db(at_full, at_half, band_high_hz) - n.gain_db(at_zero, at_half, band_high_hz)) / 2 -
                   t[index(design_figure::treble_range)]);
  if (a.held) {
    const auto k = static_cast<Eigen::Index>(*a.held);
    miss(k) = held_scale * x(k);
  }
  return miss;
}

struct state {
  vector4 x = vector4::Zero();
  matrix4 jacobian = matrix4::Identity();
  vector4 miss = vector4::Zero();
};

matrix4 jacobian_at(const part_values& today, const vector4& x, const vector4& miss, const aim& a) {
  constexpr double h = 1e-6;
  matrix4 j;
  for (Eigen::Index k = 0; k < 4; ++k) {
    vector4 moved = x;
    moved(k) += h;
    j.col(k) = (misses(today, moved, a) - miss) / h;
  }
  return j;
}

// Beyond a factor of e^8 (about 3000) from today's proportions a part is
// no longer what the levers mean.
constexpr double lever_bound = 8;
// The largest change of a log factor in one step.
constexpr double largest_step = 0.5;
// Misses in dB: on the way, and at the end (well inside 0.1 dB and 1 %).
constexpr double coarse_miss_db = 0.03, fine_miss_db = 1e-5;

// Newton steps with Broyden's updates of the Jacobian, a fresh one when a
// step makes things worse; whether the misses got within `tolerance`.
bool settle(const part_values& today, state& s, const aim& a, double tolerance, int steps) {
  s.miss = misses(today, s.x, a);
  bool fresh = false;
  for (int i = 0; i < steps; ++i) {
    if (s.miss.cwiseAbs().maxCoeff() < tolerance) return true;
    vector4 step = -s.jacobian.partialPivLu().solve(s.miss);
    if (!step.allFinite()) return false;
    if (const double largest = step.cwiseAbs().maxCoeff(); largest > largest_step)
      step *= largest_step / largest;
    const vector4 x = s.x + step;
    if (x.cwiseAbs().maxCoeff() > lever_bound) return false;
    const vector4 miss = misses(today, x, a);
    if (!(miss.norm() < s.miss.norm())) {
      if (fresh) return false;
      s.jacobian = jacobian_at(today, s.x, s.miss, a);
      fresh = true;
      continue;
    }
    fresh = false;
    s.jacobian += (miss - s.miss - s.jacobian * step) * step.transpose() / step.squaredNorm();
    s.x = x;
    s.miss = miss;
  }
  return s.miss.cwiseAbs().maxCoeff() < tolerance;
}

constexpr int steps_on_the_way = 8, steps_at_the_end = 30;

// Moves the state, which meets along(0), to along(1) in strides halved
// where a solve loses its way (the figures fold, or a part runs off);
// how far it got, 1 when all the way.
double track(const part_values& today, state& s, const std::function<aim(double)>& along, double finest) {
  double done = 0, stride = 1;
  while (done < 1) {
    const double next = std::min(1.0, done + stride);
    state trial = s;
    const bool last = next == 1;
    if (settle(today, trial, along(next), last ? fine_miss_db : coarse_miss_db,
               last ? steps_at_the_end : steps_on_the_way)) {
      s = trial;
      done = next;
      stride = std::min(1.0, 2 * stride);
    } else if ((stride /= 2) < finest) {
      return done;
    }
  }
  return 1;
}

// A target on the way from one to another: turnovers on a log scale.
double towards(std::size_t figure, double from, double to, double share) {
  return is_turnover(figure) ? from * std::pow(to / from, share) : from + share * (to - from);
}

target_set towards(const target_set& from, const target_set& to, double share) {
  target_set t{};
  for (std::size_t k = 0; k < t.size(); ++k) t[k] = towards(k, from[k], to[k], share);
  return t;
}

// The stages phased in: the source's resistance and the load's admittance
// times `share`.
controls phased(const controls& c, double share) {
  controls out = c;
  out.source_ohms *= share;
  if (c.load_ohms) {
    if (share > 0)
      out.load_ohms = *c.load_ohms / share;
    else
      out.load_ohms.reset();
  }
  out.load_farads *= share;
  return out;
}

constexpr double finest_stride = 1.0 / 64;

// Today's proportions at R, their figures, and the state that meets them.
struct start {
  part_values today;
  target_set figures;
  state at_today;
};

std::optional<start> start_at(const part_values& today, const controls& c, const target_set& near) {
  const std::optional<target_set> figures = quick_figures(quick_network(today, c), near, search::from_guess);
  if (!figures) return std::nullopt;
  start s{today, *figures, {}};
  const aim a{*figures, c};
  s.at_today.miss = misses(today, s.at_today.x, a);
  s.at_today.jacobian = jacobian_at(today, s.at_today.x, s.at_today.miss, a);
  return s;
}

// From today's proportions to the targets, the stages as they are.
std::optional<state> solve_from_today(const start& from, const controls& c, const target_set& t) {
  state s = from.at_today;
  const auto along = [&](double share) { return aim{towards(from.figures, t, share), c}; };
  if (track(from.today, s, along, finest_stride) < 1) return std::nullopt;
  return s;
}

// From a design without the stages to one with them (phased in where the
// whole step is too much).
std::optional<state> solve_with_stages(const part_values& today, state s, const controls& c,
                                       const target_set& t) {
  const auto along = [&](double share) { return aim{t, phased(c, share)}; };
  // Stages that need finer phasing in than this leave a pot that is far
  // from the best anyway.
  constexpr double finest_phasing = 1.0 / 8;
  if (track(today, s, along, finest_phasing) < 1) return std::nullopt;
  return s;
}

double quick_level_loss(const part_values& v, const controls& c) {
  return quick_network(v, without_stages(c)).gain_db(at_half, at_half, reference_hz) -
         quick_network(v, c).gain_db(at_half, at_half, reference_hz);
}

// ---- Checks and choices ----

// Today's proportions at a pot of `pot_ohms`, unrounded.
part_values today_at(double pot_ohms) {
  constexpr float reference_kohm = 100;
  const std::optional<part_values> v =
      part_values_for_r(reference_kohm, {.origin = value_origin::exact_single});
  if (!v) throw std::logic_error("today's proportions not computed");
  return scaled_to_pot(*v, pot_ohms);
}

// The ranges as shape_of's (boost - cut) / 2, where the centre setting
// cancels.
design_ranges ranges_of(const part_values& v, const controls& c) {
  return {(gain_at(v, c, 0.5, 1, band_low_hz) - gain_at(v, c, 0.5, 0, band_low_hz)) / 2,
          (gain_at(v, c, 1, 0.5, band_high_hz) - gain_at(v, c, 0, 0.5, band_high_hz)) / 2};
}

// The four figures a design reached, as shape_of defines them, on the
// network folded to closed form: shape_of's own scans take longer than the
// rest of a design (the tests check designs with shape_of itself).
std::optional<design_figures> figures_of(const part_values& v, const controls& c) {
  const std::optional<target_set> f = quick_figures(quick_network(v, c), {}, search::by_scan);
  if (!f) return std::nullopt;
  return design_figures{(*f)[0], (*f)[1], (*f)[2], (*f)[3]};
}

bool hits(const design_figures& f, const target_set& t) {
  const auto near_hz = [](double hz, double target) {
    return std::abs(hz / target - 1) <= turnover_tolerance;
  };
  const auto near_db = [](double db, double target) { return std::abs(db - target) <= range_tolerance_db; };
  return near_hz(f.bass_turnover_hz, t[index(design_figure::bass_turnover)]) &&
         near_hz(f.treble_turnover_hz, t[index(design_figure::treble_turnover)]) &&
         near_db(f.bass_range_db, t[index(design_figure::bass_range)]) &&
         near_db(f.treble_range_db, t[index(design_figure::treble_range)]);
}

// The pots a design may take: the fixed one, or the series' from 10 kOhm to
// 1 MOhm (only the reference when the stages leave them all alike), each
// leaving some track between its end resistances.
std::vector<double> pots_to_try(const design_request& r) {
  std::vector<double> ohms;
  if (r.pot_ohms) {
    ohms.push_back(*r.pot_ohms);
  } else {
    for (const double kohm : pot_values_kohm(r.pot_series)) {
      const double pot = kohm * 1e3;
      // The series' values are rounded decimals: a little slack at the ends.
      constexpr double slack = 1e-9;
      if (pot >= lowest_design_pot_ohms * (1 - slack) && pot <= highest_design_pot_ohms * (1 + slack))
        ohms.push_back(pot);
    }
  }
  std::erase_if(ohms, [&](double pot) { return end_ohms_error(r.stages, pot).has_value(); });
  // Without the stages every pot does alike: 100 kOhm, or the pot nearest it
  // that the end resistances leave a track on.
  if (!r.pot_ohms && !has_stages(r.stages) && !ohms.empty()) {
    const auto distance = [](double pot) { return std::abs(std::log(pot / default_design_pot_ohms)); };
    ohms = {*std::ranges::min_element(ohms, {}, distance)};
  }
  return ohms;
}

// The design's reference pot, where the design without the stages is made:
// the fixed one, else 100 kOhm or the pot nearest it with a track.
double reference_pot(const design_request& r) {
  if (r.pot_ohms) return *r.pot_ohms;
  if (!end_ohms_error(r.stages, default_design_pot_ohms)) return default_design_pot_ohms;
  // Long end resistances: the pot nearest 100 kOhm that keeps a track.
  const std::vector<double> pots_ohms = pots_to_try(r);
  if (pots_ohms.empty()) return default_design_pot_ohms;
  const auto distance = [](double pot) { return std::abs(std::log(pot / default_design_pot_ohms)); };
  return *std::ranges::min_element(pots_ohms, {}, distance);
}

// A pot, its parts, and the level the stages take from them.
struct candidate {
  part_values today;
  double estimate_db = 0;  // with the design without the stages scaled to the pot
  std::optional<part_values> parts{};
  double level_loss_db = 0;
};

// The design that hits the targets with the least level loss over the
// pots, checked with shape_of; nothing when none does. The pots are tried
// in the order of their estimate, and the search stops at the first whose
// estimate exceeds the least loss found by more than any correction has yet
// lowered a loss below its estimate: the rest cannot do better.
std::optional<design_result> attempt(const std::vector<double>& pots_ohms, double reference_ohms,
                                     const controls& c, const target_set& t) {
  const controls bare = without_stages(c);
  const std::optional<start> from = start_at(today_at(reference_ohms), bare, t);
  if (!from) return std::nullopt;
  const std::optional<state> bare_design = solve_from_today(*from, bare, t);
  if (!bare_design) return std::nullopt;
  std::vector<candidate> candidates;
  for (const double pot : pots_ohms) {
    // Without end resistances the design without the stages is the same at every R.
    const part_values today = today_at(pot);
    candidates.push_back({today, quick_level_loss(levered(today, bare_design->x), c)});
  }
  std::ranges::stable_sort(candidates, {}, &candidate::estimate_db);
  std::vector<candidate> done;
  const auto verified = [&]() -> std::optional<design_result> {
    std::ranges::stable_sort(done, {}, &candidate::level_loss_db);
    for (const candidate& k : done) {
      const std::optional<design_figures> reached = figures_of(*k.parts, c);
      if (reached && hits(*reached, t)) return design_result{*k.parts, *reached, level_loss_db(*k.parts, c)};
    }
    done.clear();
    return std::nullopt;
  };
  constexpr double margin_db = 0.1;
  double lowered_db = 0;
  for (candidate& k : candidates) {
    if (!done.empty() && k.estimate_db > done.front().level_loss_db + lowered_db + margin_db)
      if (std::optional<design_result> best = verified()) return best;
    const std::optional<state> s = solve_with_stages(k.today, *bare_design, c, t);
    if (!s) continue;
    k.parts = levered(k.today, s->x);
    k.level_loss_db = quick_level_loss(*k.parts, c);
    lowered_db = std::max(lowered_db, k.estimate_db - k.level_loss_db);
    done.push_back(k);
    std::ranges::stable_sort(done, {}, &candidate::level_loss_db);
  }
  return verified();
}

// ---- Refusals ----

// Where a figure's target can go: turnovers within their part of the band,
// ranges from none to far more than a passive network gives.
design_interval figure_limits(std::size_t figure) {
  constexpr double most_range_db = 100;
  switch (static_cast<design_figure>(figure)) {
    case design_figure::bass_turnover: return {band_low_hz, reference_hz};
    case design_figure::treble_turnover: return {reference_hz, band_high_hz};
    case design_figure::bass_range:
    case design_figure::treble_range: break;
  }
  return {0, most_range_db};
}

// How finely the ends of a reachable interval are found: 0.2 % or 0.02 dB.
constexpr double reach_resolution_ratio = 0.002, reach_resolution_db = 0.02;

// What the figure reaches at one pot, the other three targets held: its
// lever is first held at today's proportions while the others reach their
// targets, then its target is moved towards each end of its limits as far
// as the solve follows.
std::optional<design_interval> reach_at(double pot_ohms, const controls& c, const target_set& t,
                                        std::size_t figure) {
  const part_values today = today_at(pot_ohms);
  const std::optional<start> from = start_at(today, c, t);
  if (!from) return std::nullopt;
  state anchored = from->at_today;
  const auto to_others = [&](double share) { return aim{towards(from->figures, t, share), c, figure}; };
  anchored.miss = misses(today, anchored.x, to_others(0));
  anchored.jacobian = jacobian_at(today, anchored.x, anchored.miss, to_others(0));
  if (track(today, anchored, to_others, finest_stride) < 1) return std::nullopt;
  target_set at_anchor = t;
  const std::optional<target_set> figures =
      quick_figures(quick_network(levered(today, anchored.x), c), t, search::from_guess);
  if (!figures) return std::nullopt;
  at_anchor[figure] = (*figures)[figure];
  anchored.jacobian =
      jacobian_at(today, anchored.x, misses(today, anchored.x, aim{at_anchor, c}), aim{at_anchor, c});
  const design_interval limits = figure_limits(figure);
  const auto furthest = [&](double end) {
    state s = anchored;
    target_set goal = at_anchor;
    goal[figure] = end;
    const auto along = [&](double share) { return aim{towards(at_anchor, goal, share), c}; };
    const double span = is_turnover(figure)
                            ? std::abs(std::log(end / at_anchor[figure])) / reach_resolution_ratio
                            : std::abs(end - at_anchor[figure]) / reach_resolution_db;
    const double reached = track(today, s, along, 1 / std::max(span, 1.0));
    return towards(figure, at_anchor[figure], end, reached);
  };
  return design_interval{furthest(limits.low), furthest(limits.high)};
}

// The same over the pots: from the lowest low to the highest high.
std::optional<design_interval> reach(const std::vector<double>& pots_ohms, const controls& c,
                                     const target_set& t, std::size_t figure) {
  std::optional<design_interval> all;
  for (const double pot : pots_ohms) {
    const std::optional<design_interval> one = reach_at(pot, c, t, figure);
    if (!one) continue;
    all = all ? design_interval{std::min(all->low, one->low), std::max(all->high, one->high)} : *one;
  }
  return all;
}

// Which buffer would make the targets reachable: before the network (an
// ideal source), after it (no load), or both.
std::optional<buffer_place> buffer_for(const design_request& r, const target_set& t) {
  if (!has_stages(r.stages)) return std::nullopt;
  struct trial {
    buffer_place place;
    controls stages;
  };
  controls ideal_source = r.stages, no_load = r.stages;
  ideal_source.source_ohms = 0;
  no_load.load_ohms.reset();
  no_load.load_farads = 0;
  const std::array<trial, 3> trials = {{
      {buffer_place::before, ideal_source},
      {buffer_place::after, no_load},
      {buffer_place::both, without_stages(r.stages)},
  }};
  for (const trial& k : trials) {
    design_request buffered = r;
    buffered.stages = k.stages;
    if (attempt(pots_to_try(buffered), reference_pot(buffered), k.stages, t)) return k.place;
  }
  return std::nullopt;
}

// With nothing reachable at all: the boost curve that turns over with
// none of the pots when today's proportions are scaled to them (a load
// capacitance that swallows the treble), else the bass range.
design_figure blamed_without_reach(const std::vector<double>& pots_ohms, const controls& c) {
  const auto never = [&](rotation treble, rotation bass, double far_hz) {
    return std::ranges::none_of(pots_ohms, [&](double pot) {
      const quick_network n(today_at(pot), c);
      return n.gain_db(treble, bass, far_hz) - n.gain_db(treble, bass, reference_hz) >= turnover_db;
    });
  };
  if (never(at_full, at_half, band_high_hz)) return design_figure::treble_turnover;
  if (never(at_half, at_full, band_low_hz)) return design_figure::bass_turnover;
  return design_figure::bass_range;
}

design_refusal refusal(const design_request& r, const std::vector<double>& pots_ohms, const target_set& t) {
  // No buffer brings a turnover into its part of the band.
  for (const design_figure f : {design_figure::bass_turnover, design_figure::treble_turnover}) {
    const design_interval band = figure_limits(index(f));
    if (!(t[index(f)] > band.low && t[index(f)] < band.high))
      return {design_failure::outside_band, f, reach(pots_ohms, r.stages, t, index(f)), std::nullopt};
  }
  const std::optional<buffer_place> buffer = buffer_for(r, t);
  std::optional<design_refusal> inside;
  for (const design_figure f : {design_figure::bass_range, design_figure::treble_range,
                                design_figure::bass_turnover, design_figure::treble_turnover}) {
    const std::optional<design_interval> reachable = reach(pots_ohms, r.stages, t, index(f));
    if (!reachable) continue;
    if (t[index(f)] < reachable->low) return {design_failure::too_low, f, reachable, buffer};
    if (t[index(f)] > reachable->high) return {design_failure::too_high, f, reachable, buffer};
    if (!inside) inside = design_refusal{design_failure::unreachable, f, reachable, buffer};
  }
  if (inside) return *inside;
  return {design_failure::unreachable, blamed_without_reach(pots_ohms, r.stages), std::nullopt, buffer};
}

bool is_positive(double x) { return std::isfinite(x) && x > 0; }

}  // namespace

design_ranges today_ranges(const design_request& r) {
  const double pot = reference_pot(r);
  return ranges_of(today_at(pot), without_stages(r.stages));
}

design_outcome design(const design_request& r) {
  if (!is_positive(r.bass_turnover_hz) || !is_positive(r.treble_turnover_hz))
    throw std::invalid_argument("a turnover is no number above zero");
  if ((r.bass_range_db && !is_positive(*r.bass_range_db)) ||
      (r.treble_range_db && !is_positive(*r.treble_range_db)))
    throw std::invalid_argument("a range is no number above zero");
  if (r.pot_ohms && !(*r.pot_ohms >= lowest_r_kohm * 1e3 && *r.pot_ohms <= highest_r_kohm * 1e3))
    throw std::invalid_argument("the fixed R is not accepted");
  if (controls_error(r.stages)) throw std::invalid_argument("the stages make no sense");
  std::optional<design_ranges> today;
  if (!r.bass_range_db || !r.treble_range_db) today = today_ranges(r);
  const target_set t = {r.bass_turnover_hz, r.treble_turnover_hz,
                        r.bass_range_db ? *r.bass_range_db : today->bass_db,
                        r.treble_range_db ? *r.treble_range_db : today->treble_db};
  const std::vector<double> pots_ohms = pots_to_try(r);
  if (pots_ohms.empty())
    return design_refusal{design_failure::no_pot, design_figure::bass_turnover, std::nullopt, std::nullopt};
  const bool in_band =
      t[0] > band_low_hz && t[0] < reference_hz && t[1] > reference_hz && t[1] < band_high_hz;
  if (in_band)
    if (std::optional<design_result> done = attempt(pots_ohms, reference_pot(r), r.stages, t))
      return *std::move(done);
  return refusal(r, pots_ohms, t);
}

}  // namespace quarvelline::network
