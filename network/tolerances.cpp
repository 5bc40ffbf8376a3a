// SPDX-License-Identifier: MIT
// The tolerance band: networks drawn within the parts' tolerances, and the
// percentiles of their gains.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

#include "circuit.h"
#include "network.h"

namespace quarvelline::network {

using namespace detail;

namespace {

// A value that is no number anywhere among them.
bool any_nan(std::span<const double> x) {
  return std::ranges::any_of(x, [](double v) { return std::isnan(v); });
}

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

std::optional<setting_fault> tolerances_error(const tolerances& t) {
  struct percent_fault {
    double percent;
    setting_fault fault;
  };
  const std::array<percent_fault, 4> percents = {{
      {t.resistor_percent, setting_fault::resistor_tolerance},
      {t.capacitor_percent, setting_fault::capacitor_tolerance},
      {t.pot_percent, setting_fault::pot_tolerance},
      {t.mid_percent, setting_fault::mid_tolerance},
  }};
  for (const percent_fault& p : percents)
    if (!(p.percent >= 0 && p.percent < 100)) return p.fault;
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
