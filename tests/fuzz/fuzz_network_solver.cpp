// SPDX-License-Identifier: MIT
// libFuzzer target: the network's nodal analysis with fuzzed parts, pot
// positions, tapers, end resistances, source, load and frequency. Controls
// that make no sense must be named by controls_error and are not analysed.
// With the parts the calculation gives, a source from zero to 1e120 ohm, a
// load from 1e-120 ohm and any frequency from a millihertz to 100 MHz, every
// number of analyse, summarise and tolerance_band is finite, and the
// summary's figures are the response's own, the impedances a passive
// network's, and a source never raises the gain.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "figures.h"
#include "network.h"
#include "require.h"

namespace {

namespace qn = quarvelline::network;

bool finite(std::complex<double> z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

// 10^x for x uniform between the two exponents.
double log_uniform(FuzzedDataProvider& fuzz, double lowest_exponent, double highest_exponent) {
  return std::pow(10.0, fuzz.ConsumeFloatingPointInRange(lowest_exponent, highest_exponent));
}

// A resistance from a table of ends, else log-uniform between 1e-324 and
// 1e300, at most `highest`. A huge source into a tiny load takes the gain
// below the least double (1e222 ohm into 1e-179: -8000 dB), where it is
// -inf and refused by the commands; the ranges keep it above.
double resistance(FuzzedDataProvider& fuzz, double highest) {
  constexpr std::array<double, 8> ends = {0, 4.9e-324, 1e-320, 1e-300, 1e-155, 1e-20, 600, 1e120};
  const double r = fuzz.ConsumeBool() ? fuzz.PickValueInArray(ends) : log_uniform(fuzz, -323, 300);
  return std::min(r, highest);
}

// A value that makes no sense, for the controls' check.
double nonsense(FuzzedDataProvider& fuzz) {
  constexpr std::array<double, 4> values = {-1, -4.9e-324, std::numeric_limits<double>::infinity(),
                                            std::numeric_limits<double>::quiet_NaN()};
  return fuzz.PickValueInArray(values);
}

// The parts the calculation gives for some R and choice of values.
std::optional<qn::part_values> calculated_parts(FuzzedDataProvider& fuzz) {
  constexpr std::array<qn::e_series, 4> series = {qn::e_series::e6, qn::e_series::e12, qn::e_series::e24,
                                                  qn::e_series::e96};
  qn::value_choice choice{.origin =
                              fuzz.ConsumeBool() ? qn::value_origin::exact_single : qn::value_origin::shown};
  if (fuzz.ConsumeBool()) choice.resistor_series = fuzz.PickValueInArray(series);
  if (fuzz.ConsumeBool()) choice.capacitor_series = fuzz.PickValueInArray(series);
  return qn::part_values_for_r(fuzz.ConsumeFloatingPointInRange(0.1f, float(quarvelline::highest_r_kohm)),
                               choice);
}

// Parts anywhere from femtofarads to teraohms.
qn::part_values any_parts(FuzzedDataProvider& fuzz) {
  qn::part_values v;
  v.pot_ohms = log_uniform(fuzz, 0, 9);
  for (std::size_t i = 0; i < v.fixed.size(); ++i)
    v.fixed[i] = qn::fixed_parts[i].kind == qn::part_kind::capacitor ? log_uniform(fuzz, -15, 0)
                                                                     : log_uniform(fuzz, -3, 12);
  return v;
}

double position(FuzzedDataProvider& fuzz) {
  constexpr std::array<double, 3> stops = {0, 0.5, 1};
  return fuzz.ConsumeBool() ? fuzz.PickValueInArray(stops) : fuzz.ConsumeProbability<double>();
}

qn::taper taper(FuzzedDataProvider& fuzz) {
  return {qn::taper_names[fuzz.ConsumeIntegralInRange<std::size_t>(0, qn::taper_names.size() - 1)].kind,
          fuzz.ConsumeFloatingPointInRange(qn::lowest_mid, qn::highest_mid)};
}

qn::controls controls(FuzzedDataProvider& fuzz, double pot_ohms) {
  qn::controls c;
  c.treble = position(fuzz);
  c.bass = position(fuzz);
  c.tapers = {taper(fuzz), taper(fuzz)};
  // Each end below half the pot, often none.
  for (double& end : c.end_ohms)
    end = fuzz.ConsumeBool() ? 0 : fuzz.ConsumeFloatingPointInRange(0.0, 0.4999) * pot_ohms;
  c.source_ohms = resistance(fuzz, 1e120);
  if (fuzz.ConsumeBool()) c.load_ohms = std::max(resistance(fuzz, 1e300), 1e-120);
  if (fuzz.ConsumeBool()) c.load_farads = log_uniform(fuzz, -15, -3);
  return c;
}

// One of the controls' numbers made nonsense: the check must name it.
void check_refusal(FuzzedDataProvider& fuzz, qn::controls c) {
  switch (fuzz.ConsumeIntegralInRange(0, 5)) {
    case 0: c.treble = nonsense(fuzz); break;
    case 1: c.end_ohms[fuzz.ConsumeIntegralInRange<std::size_t>(0, 1)] = nonsense(fuzz); break;
    case 2: c.source_ohms = nonsense(fuzz); break;
    case 3: c.load_ohms = fuzz.ConsumeBool() ? 0.0 : nonsense(fuzz); break;
    case 4: c.load_farads = nonsense(fuzz); break;
    default: c.tapers[0] = {qn::taper_kind::audio, nonsense(fuzz)}; break;
  }
  require(qn::controls_error(c).has_value(), "qn::controls_error(c).has_value()");
}

void check_summary(const qn::part_values& v, const qn::controls& c) {
  const qn::summary_figures s = qn::summarise(v, c);
  for (const qn::figure_row& row : qn::figure_rows)
    if (const std::optional<double> x = row.value(s)) require(std::isfinite(*x), "std::isfinite(*x)");
  for (const std::optional<double>& hz : {s.shape.bass_turnover_hz, s.shape.bass_cut_turnover_hz,
                                          s.shape.treble_turnover_hz, s.shape.treble_cut_turnover_hz})
    require(!hz || (*hz >= 20 * (1 - 1e-12) && *hz <= 20000 * (1 + 1e-12)),
            "!hz || (*hz >= 20 * (1 - 1e-12) && *hz <= 20000 * (1 + 1e-12))");
  qn::controls middle = c;
  middle.treble = middle.bass = 0.5;
  require(s.shape.gain_1khz_db == qn::response_at(v, middle, 1000).gain_db,
          "s.shape.gain_1khz_db == qn::response_at(v, middle, 1000).gain_db");
  require(s.shape_error_db >= 0 && s.mid_ripple_db >= 0 && s.flat_ripple_db >= 0 && s.zin_min_ohms > 0,
          "s.shape_error_db >= 0 && s.mid_ripple_db >= 0 && s.flat_ripple_db >= 0 && s.zin_min_ohms > 0");
  require(s.flat_ripple_db <= s.mid_ripple_db + 0.05, "s.flat_ripple_db <= s.mid_ripple_db + 0.05");
}

void check_band(FuzzedDataProvider& fuzz, const qn::part_values& v, const qn::controls& c) {
  const qn::tolerances t{
      fuzz.ConsumeFloatingPointInRange(0.0, 99.0), fuzz.ConsumeFloatingPointInRange(0.0, 99.0),
      fuzz.ConsumeFloatingPointInRange(0.0, 99.0), fuzz.ConsumeFloatingPointInRange(0.0, 99.0)};
  const std::vector<double> hz = {20, 1000, 20000};
  const std::optional<std::vector<qn::band_point>> band = qn::tolerance_band(
      v, c, t, fuzz.ConsumeIntegralInRange(1, 6), fuzz.ConsumeIntegral<std::uint64_t>(), hz);
  require(band && band->size() == hz.size(), "band && band->size() == hz.size()");
  for (const qn::band_point& p : *band)
    require(std::isfinite(p.low_db) && std::isfinite(p.high_db) && p.low_db <= p.high_db,
            "std::isfinite(p.low_db) && std::isfinite(p.high_db) && p.low_db <= p.high_db");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider fuzz(data, size);
  const bool calculated = fuzz.ConsumeBool();
  const std::optional<qn::part_values> v = calculated ? calculated_parts(fuzz) : any_parts(fuzz);
  if (!v) return 0;
  const qn::controls c = controls(fuzz, v->pot_ohms);
  require(!qn::controls_error(c) && !qn::end_ohms_error(c, v->pot_ohms),
          "!qn::controls_error(c) && !qn::end_ohms_error(c, v->pot_ohms)");
  check_refusal(fuzz, c);

  const double hz = log_uniform(fuzz, -3, 8);
  const qn::network_point p = qn::analyse(*v, c, hz);
  // Parts far from any the calculation gives can leave the equations
  // singular to a double (a 1 ohm pot at its stop beside femtofarads at a
  // millihertz): all they must do is end, without a fault of the sanitizers.
  if (!calculated) {
    static_cast<void>(qn::response_at(*v, c, hz));
    return 0;
  }
  require(p.z_in.real() >= -1e-9 * std::abs(p.z_in) && p.z_out.real() >= -1e-9 * std::abs(p.z_out),
          "the impedances of a passive network");
  require(finite(p.h) && finite(p.z_in) && finite(p.z_out),
          "finite(p.h) && finite(p.z_in) && finite(p.z_out)");
  const qn::response_point r = qn::response_at(*v, c, hz);
  require(std::isfinite(r.gain_db) && std::isfinite(r.phase_deg),
          "std::isfinite(r.gain_db) && std::isfinite(r.phase_deg)");
  // The source divides: never more than the ideal source gives.
  qn::controls ideal = c;
  ideal.source_ohms = 0;
  require(std::abs(p.h) <= std::abs(qn::transfer(*v, ideal, hz)) * (1 + 1e-9),
          "std::abs(p.h) <= std::abs(qn::transfer(*v, ideal, hz)) * (1 + 1e-9)");

  switch (fuzz.ConsumeIntegralInRange(0, 3)) {
    case 0: check_summary(*v, c); break;
    case 1: check_band(fuzz, *v, c); break;
    default: break;
  }
  return 0;
}
