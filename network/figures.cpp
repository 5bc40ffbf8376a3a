// SPDX-License-Identifier: MIT
#include "figures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <map>
#include <stdexcept>
#include <utility>

namespace quarvelline::network {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

controls at(controls c, double treble, double bass) {
  c.treble = treble;
  c.bass = bass;
  return c;
}

double decibels(std::complex<double> h) { return 20 * std::log10(std::abs(h)); }

// The larger of a figure so far and a new value; a value that is no number
// wins, so that the figure never hides it.
double larger(double so_far, double x) {
  return std::isnan(so_far) || std::isnan(x) ? nan : std::max(so_far, x);
}

// ---- Turnovers ----

constexpr double turnover_db = 3;
// The scan's step on the way from 1 kHz, a twentieth of a decade; the
// crossing it brackets is then bisected to within 0.02 %.
constexpr double scan_step_decades = 0.05;
constexpr double bisection_ratio = 1.0002;

struct stop_curve_row {
  stop_curve which;
  double treble, bass;
  double sign;        // +1: the rise reaches 3 dB; -1: the fall does
  double far_end_hz;  // the band's end the scan goes to from 1 kHz
};

constexpr std::array<stop_curve_row, 4> stop_curves = {{
    {stop_curve::bass_boost, 0.5, 1, 1, band_low_hz},
    {stop_curve::bass_cut, 0.5, 0, -1, band_low_hz},
    {stop_curve::treble_boost, 1, 0.5, 1, band_high_hz},
    {stop_curve::treble_cut, 0, 0.5, -1, band_high_hz},
}};

const stop_curve_row& row_of(stop_curve which) { return stop_curves.at(static_cast<std::size_t>(which)); }

// The frequency nearest 1 kHz, going towards the curve's far end, from
// which on the curve has moved 3 dB away from its own gain at 1 kHz: found
// by a scan from 1 kHz, then bisection on log f. Nothing when never.
std::optional<double> turnover_of(const part_values& v, const controls& c, const stop_curve_row& row) {
  const controls stop = at(c, row.treble, row.bass);
  const double reference = decibels(transfer(v, stop, reference_hz));
  const auto reached = [&](double hz) {
    return row.sign * (decibels(transfer(v, stop, hz)) - reference) >= turnover_db;
  };
  const double direction = row.far_end_hz > reference_hz ? 1 : -1;
  const double far = std::log10(row.far_end_hz), near = std::log10(reference_hz);
  double before = near;  // the last point not reached
  for (double u = near;;) {
    const double next =
        direction > 0 ? std::min(u + scan_step_decades, far) : std::max(u - scan_step_decades, far);
    if (reached(std::pow(10.0, next))) {
      double not_yet = before, there = next;
      while (std::abs(there - not_yet) > std::log10(bisection_ratio)) {
        const double middle = (there + not_yet) / 2;
        (reached(std::pow(10.0, middle)) ? there : not_yet) = middle;
      }
      return std::pow(10.0, (there + not_yet) / 2);
    }
    if (next == far) return std::nullopt;
    before = u = next;
  }
}

// ---- Extremes over the band ----

// The band on a log scale with `per_decade` points a decade, both ends included.
std::vector<double> band_grid(int per_decade) {
  const double decades = std::log10(band_high_hz / band_low_hz);
  const auto steps = static_cast<int>(std::ceil(decades * per_decade - 1e-9));
  std::vector<double> u;
  for (int k = 0; k <= steps; ++k) u.push_back(std::log10(band_low_hz) + decades * k / steps);
  return u;
}

// The greatest of f(u) near u_k, a grid point where the grid is greatest:
// golden-section search between its neighbours.
template <typename F>
double refined_maximum(const F& f, const std::vector<double>& u, std::size_t k, double at_k) {
  double low = u[k > 0 ? k - 1 : 0], high = u[std::min(k + 1, u.size() - 1)];
  constexpr double golden = 0.6180339887498949;
  constexpr double close_enough = 1e-5;  // decades
  double best = at_k;
  double a = high - golden * (high - low), b = low + golden * (high - low);
  double fa = f(a), fb = f(b);
  while (high - low > close_enough) {
    if (std::isnan(fa) || std::isnan(fb)) return nan;
    if (fa > fb) {
      high = b, b = a, fb = fa;
      a = high - golden * (high - low);
      fa = f(a);
    } else {
      low = a, a = b, fa = fb;
      b = low + golden * (high - low);
      fb = f(b);
    }
  }
  return larger(best, larger(fa, fb));
}

// The highest and lowest gain of one setting over the band: a grid, then
// each extreme refined between its neighbours.
struct band_extremes {
  double highest, lowest;
  double ripple() const { return highest - lowest; }
};

template <typename F>
band_extremes extremes_over_band(const F& gain, int per_decade, bool refine) {
  const std::vector<double> u = band_grid(per_decade);
  std::vector<double> g;
  g.reserve(u.size());
  for (const double x : u) g.push_back(gain(x));
  if (std::ranges::any_of(g, [](double x) { return std::isnan(x); })) return {nan, nan};
  const auto high = static_cast<std::size_t>(std::ranges::max_element(g) - g.begin());
  const auto low = static_cast<std::size_t>(std::ranges::min_element(g) - g.begin());
  if (!refine) return {g[high], g[low]};
  const auto negated = [&](double x) { return -gain(x); };
  return {refined_maximum(gain, u, high, g[high]), -refined_maximum(negated, u, low, -g[low])};
}

constexpr int search_per_decade = 6;  // the grid the flattest setting is looked for on
constexpr int final_per_decade = 20;  // the grid a reported ripple is refined from

band_extremes setting_extremes(const part_values& v, const controls& c, double treble, double bass,
                               int per_decade, bool refine) {
  const controls setting = at(c, treble, bass);
  return extremes_over_band([&](double u) { return decibels(transfer(v, setting, std::pow(10.0, u))); },
                            per_decade, refine);
}

// ---- The flattest setting ----

// Rotations in hundredths: the answer is to 0.01.
constexpr int hundredths = 100;

struct flattest {
  double treble, bass, ripple_db;
};

// A compass search on the hundredths' grid from the best of a coarse grid,
// its steps shrinking to one hundredth.
flattest flattest_setting(const part_values& v, const controls& c) {
  std::map<std::pair<int, int>, double> seen;
  const auto ripple = [&](int t, int b) {
    const auto key = std::pair{t, b};
    if (const auto found = seen.find(key); found != seen.end()) return found->second;
    const double r =
        setting_extremes(v, c, t / double(hundredths), b / double(hundredths), search_per_decade, false)
            .ripple();
    seen.emplace(key, r);
    return r;
  };
  // NaN is never less: a setting that is no number is never chosen, and the
  // final ripple says so when every one is.
  std::pair<int, int> best{50, 50};
  for (int t = 0; t <= hundredths; t += 25)
    for (int b = 0; b <= hundredths; b += 25)
      if (ripple(t, b) < ripple(best.first, best.second) || std::isnan(ripple(best.first, best.second)))
        best = {t, b};
  for (const int step : {12, 6, 3, 1}) {
    for (bool moved = true; moved;) {
      moved = false;
      const std::pair<int, int> from = best;
      for (const auto& [dt, db] : {std::pair{step, 0}, {-step, 0}, {0, step}, {0, -step}}) {
        const int t = std::clamp(from.first + dt, 0, hundredths),
                  b = std::clamp(from.second + db, 0, hundredths);
        if (ripple(t, b) < ripple(best.first, best.second)) {
          best = {t, b};
          moved = true;
        }
      }
    }
  }
  const double t = best.first / double(hundredths), b = best.second / double(hundredths);
  return {t, b, setting_extremes(v, c, t, b, final_per_decade, true).ripple()};
}

// ---- Worst cases over every setting and the band ----

// A point of the search: rotations and log10 of the frequency.
struct setting_point {
  double treble, bass, u;
};

constexpr std::array<double, 5> coarse_rotations = {0, 0.25, 0.5, 0.75, 1};
constexpr int coarse_per_decade = 6;

// Every point of the coarse grid over the rotations and the band.
std::vector<setting_point> coarse_points() {
  std::vector<setting_point> points;
  for (const double t : coarse_rotations)
    for (const double b : coarse_rotations)
      for (const double u : band_grid(coarse_per_decade)) points.push_back({t, b, u});
  return points;
}

// The largest of f over every rotation and the band, from its values on the
// coarse grid: a compass search from each of the few largest cells, its
// steps halving. NaN when f is NaN anywhere it looks.
template <typename F>
double worst_case(const F& f, const std::vector<setting_point>& points, std::span<const double> values) {
  if (std::ranges::any_of(values, [](double x) { return std::isnan(x); })) return nan;
  std::vector<std::size_t> order(points.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  constexpr std::size_t starts = 3;
  std::partial_sort(order.begin(), order.begin() + starts, order.end(),
                    [&](std::size_t a, std::size_t b) { return values[a] > values[b]; });
  const double u_low = std::log10(band_low_hz), u_high = std::log10(band_high_hz);
  double worst = values[order.front()];
  for (std::size_t s = 0; s < starts; ++s) {
    setting_point p = points[order[s]];
    double value = values[order[s]];
    double step_rotation = 0.125, step_u = 0.5 / coarse_per_decade;
    while (step_rotation > 0.002) {
      for (bool moved = true; moved;) {
        moved = false;
        const setting_point from = p;
        const std::array<setting_point, 6> around = {{
            {std::min(from.treble + step_rotation, 1.0), from.bass, from.u},
            {std::max(from.treble - step_rotation, 0.0), from.bass, from.u},
            {from.treble, std::min(from.bass + step_rotation, 1.0), from.u},
            {from.treble, std::max(from.bass - step_rotation, 0.0), from.u},
            {from.treble, from.bass, std::min(from.u + step_u, u_high)},
            {from.treble, from.bass, std::max(from.u - step_u, u_low)},
        }};
        for (const setting_point& q : around) {
          const double x = f(q);
          if (std::isnan(x)) return nan;
          if (x > value) {
            value = x;
            p = q;
            moved = true;
          }
        }
      }
      step_rotation /= 2;
      step_u /= 2;
    }
    worst = std::max(worst, value);
  }
  return worst;
}

// The same, f evaluated on the coarse grid first.
template <typename F>
double worst_case(const F& f) {
  const std::vector<setting_point> points = coarse_points();
  std::vector<double> values;
  values.reserve(points.size());
  for (const setting_point& p : points) values.push_back(f(p));
  return worst_case(f, points, values);
}

double hz_of(const setting_point& p) { return std::pow(10.0, p.u); }

// dG(1000; 0.5, 0.5): what the stages do at the reference.
double stage_change_at_reference(const part_values& v, const controls& c) {
  const controls centre = at(c, 0.5, 0.5);
  return decibels(transfer(v, centre, reference_hz)) -
         decibels(transfer(v, without_stages(centre), reference_hz));
}

// ---- Pots on sale ----

struct pot_series_row {
  pot_series series;
  std::string_view upper, lower;
  std::array<double, 6> mantissas;  // per decade; 0 ends a shorter list
};

constexpr std::array<pot_series_row, 3> pot_series_rows = {{
    {pot_series::e3, "E3", "e3", {1, 2.2, 4.7}},
    {pot_series::e6, "E6", "e6", {1, 1.5, 2.2, 3.3, 4.7, 6.8}},
    {pot_series::one_two_five, "1-2-5", "1-2-5", {1, 2, 2.5, 5}},
}};

// A little room so that a value computed as mantissa * 10^n is not lost at
// the range's ends to its last bit.
constexpr double range_slack = 1e-9;

}  // namespace

double gain_at(const part_values& v, const controls& c, double treble, double bass, double hz) {
  return decibels(transfer(v, at(c, treble, bass), hz));
}

std::optional<double> turnover_hz(const part_values& v, const controls& c, stop_curve which) {
  return turnover_of(v, c, row_of(which));
}

shape_figures shape_of(const part_values& v, const controls& c) {
  const auto g = [&](double t, double b, double hz) { return gain_at(v, c, t, b, hz); };
  shape_figures s{};
  s.gain_1khz_db = g(0.5, 0.5, reference_hz);
  const double bass_centre = g(0.5, 0.5, band_low_hz), treble_centre = g(0.5, 0.5, band_high_hz);
  s.bass_boost_db = g(0.5, 1, band_low_hz) - bass_centre;
  s.bass_cut_db = g(0.5, 0, band_low_hz) - bass_centre;
  s.treble_boost_db = g(1, 0.5, band_high_hz) - treble_centre;
  s.treble_cut_db = g(0, 0.5, band_high_hz) - treble_centre;
  s.bass_range_db = (s.bass_boost_db - s.bass_cut_db) / 2;
  s.treble_range_db = (s.treble_boost_db - s.treble_cut_db) / 2;
  s.bass_turnover_hz = turnover_hz(v, c, stop_curve::bass_boost);
  s.bass_cut_turnover_hz = turnover_hz(v, c, stop_curve::bass_cut);
  s.treble_turnover_hz = turnover_hz(v, c, stop_curve::treble_boost);
  s.treble_cut_turnover_hz = turnover_hz(v, c, stop_curve::treble_cut);
  return s;
}

// 0 - x, never -0 for no change.
double level_loss_db(const part_values& v, const controls& c) {
  return 0.0 - stage_change_at_reference(v, c);
}

namespace {

// The shape error, or as soon as the coarse grid shows it above `give_up_db`,
// that grid's largest: a lower bound that already says "too much".
double shape_error(const part_values& v, const controls& c, double give_up_db) {
  if (!has_stages(c)) return 0;
  const double reference = stage_change_at_reference(v, c);
  const controls bare = without_stages(c);
  const auto error = [&](const setting_point& p) {
    const double hz = hz_of(p);
    const double change = gain_at(v, c, p.treble, p.bass, hz) - gain_at(v, bare, p.treble, p.bass, hz);
    return std::abs(change - reference);
  };
  // A quick look at the pots' ends and centre first.
  double quick = 0;
  for (const double t : {0.0, 0.5, 1.0})
    for (const double b : {0.0, 0.5, 1.0})
      for (const double u : band_grid(2)) quick = larger(quick, error({t, b, u}));
  if (std::isnan(quick) || quick > give_up_db) return quick;
  return worst_case(error);
}

}  // namespace

double shape_error_db(const part_values& v, const controls& c) {
  return shape_error(v, c, std::numeric_limits<double>::infinity());
}

summary_figures summarise(const part_values& v, const controls& c) {
  summary_figures s{};
  s.shape = shape_of(v, c);
  const flattest flat = flattest_setting(v, c);
  s.flat_treble = flat.treble;
  s.flat_bass = flat.bass;
  s.flat_ripple_db = flat.ripple_db;
  s.mid_ripple_db = setting_extremes(v, c, 0.5, 0.5, final_per_decade, true).ripple();
  // One analysis of the coarse grid serves both impedances.
  const std::vector<setting_point> points = coarse_points();
  std::vector<double> zin, zout;
  for (const setting_point& p : points) {
    const network_point n = analyse(v, at(c, p.treble, p.bass), hz_of(p));
    zin.push_back(-std::abs(n.z_in));
    zout.push_back(std::abs(n.z_out));
  }
  const auto analysed = [&](const setting_point& p) { return analyse(v, at(c, p.treble, p.bass), hz_of(p)); };
  s.zin_min_ohms =
      -worst_case([&](const setting_point& p) { return -std::abs(analysed(p).z_in); }, points, zin);
  s.zout_max_ohms =
      worst_case([&](const setting_point& p) { return std::abs(analysed(p).z_out); }, points, zout);
  s.level_loss_db = level_loss_db(v, c);
  s.shape_error_db = shape_error_db(v, c);
  return s;
}

// ---- The table ----

namespace {

template <double shape_figures::*member>
std::optional<double> shape_figure(const summary_figures& f) {
  return f.shape.*member;
}

template <std::optional<double> shape_figures::*member>
std::optional<double> turnover_figure(const summary_figures& f) {
  return f.shape.*member;
}

template <double summary_figures::*member>
std::optional<double> summary_figure(const summary_figures& f) {
  return f.*member;
}

using sf = shape_figures;
using all = summary_figures;

}  // namespace

const std::array<figure_row, figure_count> figure_rows = {{
    {figure::gain_1khz, "gain_1khz_db", figure_unit::db, shape_figure<&sf::gain_1khz_db>},
    {figure::bass_boost, "bass_boost_db", figure_unit::db, shape_figure<&sf::bass_boost_db>},
    {figure::bass_cut, "bass_cut_db", figure_unit::db, shape_figure<&sf::bass_cut_db>},
    {figure::treble_boost, "treble_boost_db", figure_unit::db, shape_figure<&sf::treble_boost_db>},
    {figure::treble_cut, "treble_cut_db", figure_unit::db, shape_figure<&sf::treble_cut_db>},
    {figure::bass_range, "bass_range_db", figure_unit::db, shape_figure<&sf::bass_range_db>},
    {figure::treble_range, "treble_range_db", figure_unit::db, shape_figure<&sf::treble_range_db>},
    {figure::bass_turnover, "bass_turnover_hz", figure_unit::hz, turnover_figure<&sf::bass_turnover_hz>},
    {figure::bass_cut_turnover, "bass_cut_turnover_hz", figure_unit::hz,
     turnover_figure<&sf::bass_cut_turnover_hz>},
    {figure::treble_turnover, "treble_turnover_hz", figure_unit::hz,
     turnover_figure<&sf::treble_turnover_hz>},
    {figure::treble_cut_turnover, "treble_cut_turnover_hz", figure_unit::hz,
     turnover_figure<&sf::treble_cut_turnover_hz>},
    {figure::flat_treble, "flat_treble", figure_unit::rotation, summary_figure<&all::flat_treble>},
    {figure::flat_bass, "flat_bass", figure_unit::rotation, summary_figure<&all::flat_bass>},
    {figure::flat_ripple, "flat_ripple_db", figure_unit::db, summary_figure<&all::flat_ripple_db>},
    {figure::mid_ripple, "mid_ripple_db", figure_unit::db, summary_figure<&all::mid_ripple_db>},
    {figure::zin_min, "zin_min_ohms", figure_unit::ohms, summary_figure<&all::zin_min_ohms>},
    {figure::zout_max, "zout_max_ohms", figure_unit::ohms, summary_figure<&all::zout_max_ohms>},
    {figure::level_loss, "level_loss_db", figure_unit::db, summary_figure<&all::level_loss_db>},
    {figure::shape_error, "shape_error_db", figure_unit::db, summary_figure<&all::shape_error_db>},
}};

// ---- Pots on sale ----

std::optional<pot_series> parse_pot_series(std::string_view name) {
  for (const pot_series_row& row : pot_series_rows)
    if (name == row.upper || name == row.lower) return row.series;
  return std::nullopt;
}

std::string_view pot_series_name(pot_series s) {
  for (const pot_series_row& row : pot_series_rows)
    if (row.series == s) return row.upper;
  throw std::invalid_argument("unknown pot series");
}

std::vector<double> pot_values_kohm(pot_series s) {
  const pot_series_row* row = nullptr;
  for (const pot_series_row& r : pot_series_rows)
    if (r.series == s) row = &r;
  if (row == nullptr) throw std::invalid_argument("unknown pot series");
  std::vector<double> values;
  for (int exponent = -1; exponent <= 4; ++exponent)
    for (const double m : row->mantissas) {
      if (m == 0) break;
      // Whole tenths times a power of ten, each exact, so that one rounding
      // gives the double nearest the value: 22 / 100 for 0.22 kOhm.
      const double tenths = std::round(m * 10);
      const int power = exponent - 1;
      const double kohm = power < 0 ? tenths / std::pow(10.0, -power) : tenths * std::pow(10.0, power);
      if (kohm >= lowest_r_kohm * (1 - range_slack) && kohm <= highest_r_kohm * (1 + range_slack))
        values.push_back(kohm);
    }
  return values;
}

part_values scaled_to_pot(const part_values& v, double pot_ohms) {
  const double k = pot_ohms / v.pot_ohms;
  part_values out = v;
  out.pot_ohms = pot_ohms;
  for (std::size_t i = 0; i < fixed_parts.size(); ++i)
    out.fixed[i] = fixed_parts[i].kind == part_kind::resistor ? v.fixed[i] * k : v.fixed[i] / k;
  return out;
}

namespace {

struct pot_trial {
  part_values parts;
  controls settings;
};

std::optional<pot_trial> trial_at(const part_values& v, const controls& c, double kohm) {
  const double ohms = kohm * 1e3;
  pot_trial trial{scaled_to_pot(v, ohms), c};
  for (double& end : trial.settings.end_ohms) end *= ohms / v.pot_ohms;
  if (end_ohms_error(trial.settings, ohms)) return std::nullopt;
  return trial;
}

bool any_suits(const part_values& v, const controls& c, std::span<const double> kohms) {
  return std::ranges::any_of(kohms, [&](double kohm) {
    const std::optional<pot_trial> trial = trial_at(v, c, kohm);
    return trial && shape_error(trial->parts, trial->settings, shape_error_limit_db) <= shape_error_limit_db;
  });
}

}  // namespace

pot_advice advise_pot(const part_values& v, const controls& c, pot_series s) {
  const std::vector<double> kohms = pot_values_kohm(s);
  pot_advice advice;
  double least = std::numeric_limits<double>::infinity();
  const auto distance = [&](double kohm) { return std::abs(std::log(kohm * 1e3 / v.pot_ohms)); };
  for (const double kohm : kohms) {
    const std::optional<pot_trial> trial = trial_at(v, c, kohm);
    if (!trial) continue;
    const double error = shape_error(trial->parts, trial->settings, shape_error_limit_db);
    if (!(error <= shape_error_limit_db)) continue;
    advice.suitable_kohm.push_back(kohm);
    // Within a hundredth of a dB the nearer pot is the better advice.
    constexpr double same_db = 0.01;
    if (error < least - same_db ||
        (error <= least + same_db && distance(kohm) < distance(*advice.best_kohm))) {
      least = std::min(least, error);
      advice.best_kohm = kohm;
    }
  }
  if (!advice.suitable_kohm.empty()) return advice;
  if (any_suits(v, with_load_alone(c), kohms))
    advice.buffer = buffer_place::before;
  else if (any_suits(v, with_source_alone(c), kohms))
    advice.buffer = buffer_place::after;
  else
    advice.buffer = buffer_place::both;
  return advice;
}

}  // namespace quarvelline::network
