// SPDX-License-Identifier: MIT
// The calculate command's work per input text: our check, formulas and
// display texts against a naive version built from the C library (strtold,
// long double formulas, snprintf "%.*f"). Both report the time per input.
// Then the formulas' extended arithmetic alone, software and hardware type.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tone_block.h"

namespace {

// Typical texts: the examples, round values, long and exponent forms, and a
// few rejected ones.
const std::vector<std::string>& corpus() {
  // Built once, on the first call, which both benchmarks make before their timed loops, so
  // constructing the strings is not measured. The number of texts is also the divisor of
  // per_input.
  static const std::vector<std::string> texts = {
      "10",        "120",    "0,1",    "1",     "100",    "1000",  "15000", "0,15",
      "0,217",     "1,5",    "2,2",    "10,45", "15",     "16,66", "22",    "48",
      "99,99",     "166,66", "220",    "240",   "999,9",  "1500",  "2200",  "3520",
      "14999,999", " 120 ",  "+00120", "1,2e2", "4,7E+1", "68e-1", "330,",  "3,141592653589793238462643",
      "0,0470e3",  "abc",    "20000",  "0",     "-5",     "1e39",  "0,05"};
  return texts;
}

void ours(benchmark::State& state) {
  const std::vector<std::string>& texts = corpus();
  for (auto _ : state) {
    for (const std::string& text : texts) {
      const quarvelline::tone_block_result r = quarvelline::compute_tone_block(text, U',');
      // get_if gives null when the result holds anything but component values, so a rejected text
      // costs its check alone and is never formatted.
      if (const auto* v = std::get_if<quarvelline::component_values>(&r)) {
        auto shown = quarvelline::format_results(*v, U',');
        benchmark::DoNotOptimize(shown);
      } else {
        benchmark::DoNotOptimize(r);
      }
    }
  }
  // The invariant rate is texts × iterations / time, and kInvert turns it into seconds per text.
  // Rejected texts count in the divisor like accepted ones.
  state.counters["per_input"] =
      benchmark::Counter(static_cast<double>(texts.size()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

int naive_capacitor_decimals(long double x) {
  // The first match wins, so the limits must stay in falling order. -1 marks a value too small for
  // a number, which the caller must catch before formatting: 0.0125 gives 4, 0.00005 gives -1.
  return x > 10 ? 1 : x > 0.1L ? 3 : x > 0.001L ? 4 : x >= 0.0001L ? 6 : -1;
}
int naive_r2_decimals(long double x) { return x >= 10 ? 1 : x >= 1 ? 2 : 3; }
int naive_r4_r5_decimals(long double x) { return x >= 10 ? 0 : x >= 1 ? 1 : 3; }

void baseline(benchmark::State& state) {
  const std::vector<std::string>& texts = corpus();
  char buffer[7][64];
  for (auto _ : state) {
    for (const std::string& text : texts) {
      // A copy, because the corpus is const and shared; strtold expects a point as the separator
      // in the C locale.
      std::string dotted = text;
      std::replace(dotted.begin(), dotted.end(), ',', '.');
      char* end = nullptr;
      const long double R = std::strtold(dotted.c_str(), &end);
      // end stays at the start when no number was read, as for "abc". The range test is written
      // negated so that a NaN, which fails every comparison, is rejected too.
      if (end == dotted.c_str() || !(R >= 0.1L && R <= 15000)) {
        benchmark::DoNotOptimize(R);
        continue;
      }
      const long double R_ohm = R * 1000;
      const long double C1 = 100000000 / R_ohm;
      // For R = 120, C1 is 833.33 and the rest are 0.0125, 0.01833, 0.1833, 12, 1.2 and 7.2. The
      // decimals below are matched to these by index, so both arrays must keep one order.
      const long double values[7] = {C1,
                                     15 * C1 * 0.000001L,
                                     22 * C1 * 0.000001L,
                                     220 * C1 * 0.000001L,
                                     0.1L * R_ohm * 0.001L,
                                     0.01L * R_ohm * 0.001L,
                                     0.06L * R_ohm * 0.001L};
      const int decimals[7] = {0,
                               naive_capacitor_decimals(values[1]),
                               naive_capacitor_decimals(values[2]),
                               naive_capacitor_decimals(values[3]),
                               naive_r2_decimals(values[4]),
                               naive_r4_r5_decimals(values[5]),
                               naive_r4_r5_decimals(values[6])};
      for (int f = 0; f < 7; ++f) {
        // Must be tested first: printf treats a negative precision as omitted and would print six
        // decimals.
        if (decimals[f] < 0) {
          std::snprintf(buffer[f], sizeof buffer[f], "%s", "менее 0,0001");
        } else {
          std::snprintf(buffer[f], sizeof buffer[f], "%.*f", decimals[f], static_cast<double>(values[f]));
        }
      }
      benchmark::DoNotOptimize(buffer);
    }
  }
  state.counters["per_input"] =
      benchmark::Counter(static_cast<double>(texts.size()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Widen, multiply, divide, round to a single, as the formulas for R_ohm, C1
// and C2 do, per resistance.
template <class T>
void extended_formulas(benchmark::State& state) {
  const std::vector<float> resistances = {0.1f, 1.0f, 10.0f, 22.0f, 120.0f, 470.0f, 1500.0f, 15000.0f};
  const T ohms_per_kilohm(1000.0f), c1_numerator(100000000.0f), c2_factor(15.0f), micro(0.000001);
  for (auto _ : state) {
    for (float R : resistances) {
      // R is a mutable copy, so the compiler must assume it changed here and cannot work the
      // formulas out in advance.
      benchmark::DoNotOptimize(R);
      const float R_ohm = quarvelline::to_single(T(R) * ohms_per_kilohm);
      // Starts from the rounded single R_ohm, as C2 does from C1, so the three steps form one
      // dependent chain and keeping C2 keeps them all.
      const float C1 = quarvelline::to_single(c1_numerator / T(R_ohm));
      const float C2 = quarvelline::to_single((c2_factor * T(C1)) * micro);
      benchmark::DoNotOptimize(C2);
    }
  }
  state.counters["per_input"] =
      benchmark::Counter(static_cast<double>(resistances.size()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(ours);
BENCHMARK(baseline);
BENCHMARK_TEMPLATE(extended_formulas, quarvelline::soft_extended);
#if QUARVELLINE_HARDWARE_EXTENDED
// Registered only where long double has the x87 format; the software type above runs on every
// build.
BENCHMARK_TEMPLATE(extended_formulas, long double);
#endif

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
