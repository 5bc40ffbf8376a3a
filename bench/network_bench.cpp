// SPDX-License-Identifier: MIT
// The network analysis where a window waits for it: the curves redrawn on
// one step of a slider, the tolerance band of a thousand networks, the
// summary figures, and one point on its own.
#include <benchmark/benchmark.h>

#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

#include "figures.h"
#include "network.h"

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

BENCHMARK_MAIN();
