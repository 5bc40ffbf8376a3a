// SPDX-License-Identifier: MIT
// The fuzz targets' check: a failed one names itself and aborts, so libFuzzer
// keeps the input that broke it as the finding's file.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

inline void require(bool condition, std::string_view check) {
  if (condition) return;
  std::fprintf(stderr, "failed: %.*s\n", static_cast<int>(check.size()), check.data());
  std::abort();
}
