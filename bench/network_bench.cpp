// SPDX-License-Identifier: MIT
// The network analysis where a window waits for it: the curves redrawn on
// one step of a slider, the tolerance band of a thousand networks, the
// summary figures, a thousand designs, and one point on its own.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

#include "design.h"
#include "figures.h"
#include "network.h"
#ifdef QUARVELLINE_HELD_AXES
#include "window_figure.h"
#endif

namespace {

namespace qn = quarvelline::network;

qn::part_values values() {
  const std::optional<qn::part_values> v = qn::part_values_for_r(120, {});
  if (!v) throw std::runtime_error("R not accepted");
  return *v;
}

// A stage as a window shows it: audio tapers, a source and a loaded output.
const qn::controls stage{.treble = 0.5,
                         .bass = 0.5,
                         .tapers = {qn::default_taper, qn::default_taper},
                         .end_ohms = {100, 100},
                         .source_ohms = 600,
                         .load_ohms = 47e3,
                         .load_farads = 470e-12};

// The five curves of the treble pot's positions with the bass held: 61
// points each, 20 a decade.
void slider_step(benchmark::State& state) {
  const qn::part_values v = values();
  const std::vector<double> hz = qn::decade_sweep(20);
  constexpr std::array<double, 5> positions = {0, 0.25, 0.5, 0.75, 1};
  for (auto _ : state) {
    for (const double p : positions) {
      qn::controls c = stage;
      c.treble = p;
      std::vector<qn::response_point> curve = qn::response_curve(v, c, hz);
      benchmark::DoNotOptimize(curve.data());
    }
  }
  state.counters["per_point"] =
      benchmark::Counter(static_cast<double>(positions.size() * hz.size()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(slider_step)->Unit(benchmark::kMicrosecond);

// 1000 networks, 61 points each.
void tolerance_band(benchmark::State& state) {
  const qn::part_values v = values();
  const std::vector<double> hz = qn::decade_sweep(20);
  const qn::tolerances t{
      .resistor_percent = 5, .capacitor_percent = 10, .pot_percent = 20, .mid_percent = 10};
  for (auto _ : state) {
    std::optional<std::vector<qn::band_point>> band = qn::tolerance_band(v, stage, t, 1000, 1, hz);
    benchmark::DoNotOptimize(band);
  }
}
BENCHMARK(tolerance_band)->Unit(benchmark::kMillisecond);

void summary_figures(benchmark::State& state) {
  const qn::part_values v = values();
  for (auto _ : state) {
    qn::summary_figures s = qn::summarise(v, stage);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(summary_figures)->Unit(benchmark::kMillisecond);

// The pots of E6 that suit the stage, each with its worst case.
void pot_advice(benchmark::State& state) {
  const qn::part_values v = values();
  for (auto _ : state) {
    qn::pot_advice a = qn::advise_pot(v, stage, qn::pot_series::e6);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(pot_advice)->Unit(benchmark::kMillisecond);

// 1000 different targets spread evenly over bass 80..320 Hz, treble
// 2..8 kHz and ranges of 8..14 dB (an additive recurrence on the golden
// ratio's powers), designed without stages (argument 0) or from a 38 kOhm
// source into 1 MOhm || 150 pF, every pot of E6 to choose from (1).
void design(benchmark::State& state) {
  constexpr int targets = 1000;
  const bool staged = state.range(0) != 0;
  const qn::controls valve{.source_ohms = 38e3, .load_ohms = 1e6, .load_farads = 150e-12};
  std::vector<qn::design_request> requests;
  constexpr std::array<double, 4> steps = {0.5698402909980532, 0.7548776662466927, 0.3247179572447460,
                                           0.1446569942788462};
  for (int i = 1; i <= targets; ++i) {
    std::array<double, 4> u{};
    for (std::size_t k = 0; k < u.size(); ++k) u[k] = std::fmod(i * steps[k], 1.0);
    requests.push_back({.bass_turnover_hz = 80 * std::pow(4.0, u[0]),
                        .treble_turnover_hz = 2000 * std::pow(4.0, u[1]),
                        .bass_range_db = 8 + 6 * u[2],
                        .treble_range_db = 8 + 6 * u[3],
                        .stages = staged ? valve : qn::controls{}});
  }
  int refused = 0;
  for (auto _ : state) {
    refused = 0;
    for (const qn::design_request& r : requests) {
      const qn::design_outcome o = qn::design(r);
      refused += std::holds_alternative<qn::design_refusal>(o) ? 1 : 0;
      benchmark::DoNotOptimize(o);
    }
  }
  state.counters["refused"] = refused;
  state.counters["per_design"] = benchmark::Counter(
      targets, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(design)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The transfer, Z_in and Z_out at one frequency.
void one_point(benchmark::State& state) {
  const qn::part_values v = values();
  double hz = 1000;
  for (auto _ : state) {
    benchmark::DoNotOptimize(hz);
    qn::network_point p = qn::analyse(v, stage, hz);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(one_point);

}  // namespace

#ifdef QUARVELLINE_HELD_AXES
// The response window's held axes: both pots at every whole step, once per
// change of the parts or the stages.
void held_axes(benchmark::State& state) {
  const qn::part_values v = values();
  const auto range = state.range(0) ? quarvelline::response::frequency_range::wide
                                    : quarvelline::response::frequency_range::audio;
  for (auto _ : state) benchmark::DoNotOptimize(quarvelline::response::held_axes_for(v, stage, range, true));
}
BENCHMARK(held_axes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK_MAIN();
