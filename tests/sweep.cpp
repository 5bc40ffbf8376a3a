// SPDX-License-Identifier: MIT
// calc_sweep: every single R that passes the check stage, from the single
// nearest 0.1 up to 15000, through compute_components and format_results,
// against the exact model. Prints the count checked, the mismatches and the
// time taken; exits 1 on any mismatch.
//   calc_sweep                 every accepted R, on two threads
//   calc_sweep 9.5 10.5 [N]    only the singles in [9.5, 10.5], on N threads
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "exact_reference.h"
#include "tone_block.h"

namespace {

using quarvelline::all_result_fields;
namespace exact = quarvelline::exact;

constexpr std::uint32_t chunk_size = 1 << 16;
constexpr int mismatches_shown = 20;

std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }

// Empty when the core agrees with the model at R, else the first field that
// differs.
std::string mismatch(float R) {
  char line[256];
  const quarvelline::tone_block_result core = quarvelline::compute_components(R);
  const exact::outcome model = exact::components(R);
  const auto* values = std::get_if<quarvelline::component_values>(&core);
  const auto* expected = std::get_if<exact::singles>(&model);
  if (values == nullptr || expected == nullptr) {
    std::snprintf(line, sizeof line, "R = %.9g (0x%08x): core %s, model %s", R, bits(R),
                  values ? "accepts" : "rejects", expected ? "accepts" : "rejects");
    return line;
  }
  const std::optional<quarvelline::display_texts> texts = quarvelline::format_results(*values, U',');
  for (std::size_t f = 0; f < expected->size(); ++f) {
    const float got = (*values)[all_result_fields[f]];
    const std::string want_text = exact::display_text(static_cast<int>(f), (*expected)[f], ",");
    const std::string got_text = texts ? (*texts)[f] : "(format_results failed)";
    if (bits(got) != bits((*expected)[f]) || got_text != want_text) {
      std::snprintf(line, sizeof line,
                    "R = %.9g (0x%08x), field %zu: core %.9g (0x%08x) \"%s\", model %.9g (0x%08x) \"%s\"", R,
                    bits(R), f, got, bits(got), got_text.c_str(), (*expected)[f], bits((*expected)[f]),
                    want_text.c_str());
      return line;
    }
  }
  return {};
}

struct sweep {
  sweep(float low, float high) : first(bits(low)), last(bits(high)) {}

  const std::uint32_t first, last;  // bit patterns of positive singles, inclusive
  std::atomic<std::uint64_t> next_chunk{0}, checked{0}, mismatches{0};
  std::mutex output;

  void work() {
    for (;;) {
      const std::uint64_t start = first + next_chunk.fetch_add(1) * chunk_size;
      if (start > last) return;
      const std::uint64_t end = std::min<std::uint64_t>(start + chunk_size - 1, last);
      std::uint64_t bad = 0;
      for (std::uint64_t b = start; b <= end; ++b) {
        const std::string m = mismatch(std::bit_cast<float>(static_cast<std::uint32_t>(b)));
        if (m.empty()) continue;
        if (mismatches + ++bad <= mismatches_shown) {
          std::lock_guard lock(output);
          std::printf("mismatch: %s\n", m.c_str());
        }
      }
      mismatches += bad;
      const std::uint64_t done = checked += end - start + 1;
      if ((done / chunk_size) % 256 == 0) {
        std::lock_guard lock(output);
        std::fprintf(stderr, "%.1f%%\n", 100.0 * static_cast<double>(done) / (last - first + 1));
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  float low = 0.1f, high = 15000.0f;  // the accepted singles: 0.1f is the first above the double 0.1
  int threads = 2;
  if (argc >= 3) {
    low = std::strtof(argv[1], nullptr);
    high = std::strtof(argv[2], nullptr);
  }
  if (argc >= 4) threads = std::atoi(argv[3]);
  if (!(low > 0 && low <= high) || threads < 1) {
    std::fprintf(stderr, "usage: calc_sweep [low high [threads]]\n");
    return 2;
  }

  sweep s(low, high);
  const auto started = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back([&s] { s.work(); });
  for (std::thread& t : pool) t.join();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;

  std::printf("checked %llu singles from %.9g to %.9g: %llu mismatches, %.1f s\n",
              static_cast<unsigned long long>(s.checked.load()), low, high,
              static_cast<unsigned long long>(s.mismatches.load()), elapsed.count());
  return s.mismatches == 0 ? 0 : 1;
}
