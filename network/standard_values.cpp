// SPDX-License-Identifier: MIT
#include "standard_values.h"

#include <array>
#include <cmath>
#include <vector>

namespace quarvelline::network {

namespace {

constexpr std::array<int, 6> e6 = {10, 15, 22, 33, 47, 68};

constexpr std::array<int, 12> e12 = {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};

constexpr std::array<int, 24> e24 = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                                     33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};

constexpr std::array<int, 96> e96 = {
    100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143, 147, 150, 154, 158,
    162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210, 215, 221, 226, 232, 237, 243, 249, 255,
    261, 267, 274, 280, 287, 294, 301, 309, 316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412,
    422, 432, 442, 453, 464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
    681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};

struct series_name_pair {
  std::string_view upper, lower;
  e_series series;
};

constexpr std::array<series_name_pair, 4> series_names = {{
    {"E6", "e6", e_series::e6},
    {"E12", "e12", e_series::e12},
    {"E24", "e24", e_series::e24},
    {"E96", "e96", e_series::e96},
}};

constexpr double smallest = 1e-150;
constexpr double largest = 1e150;

// 10^n, exact while it is (n up to 22).
double power_of_ten(int n) {
  double p = 1;
  if (n > 22) return std::pow(10.0, n);
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// The members of the decade `value` is in, ascending, and the first of the
// next: nothing below the decade's first member can be nearer. When log10
// rounds across a power of ten, the value sits at an end of that list, where
// the member it goes to is still the right one.
std::vector<standard_value> members_around(double value, e_series series) {
  const std::span<const int> mantissas = series_mantissas(series);
  const int digits = mantissas.front() == 10 ? 2 : 3;
  const int exponent = static_cast<int>(std::floor(std::log10(value))) - digits + 1;
  std::vector<standard_value> members;
  for (const int m : mantissas) members.push_back({m, exponent});
  members.push_back({mantissas.front(), exponent + 1});
  return members;
}

}  // namespace

std::span<const int> series_mantissas(e_series series) {
  switch (series) {
    case e_series::e6: return e6;
    case e_series::e12: return e12;
    case e_series::e24: return e24;
    case e_series::e96: return e96;
  }
  return {};
}

std::optional<e_series> parse_e_series(std::string_view name) {
  for (const series_name_pair& s : series_names)
    if (name == s.upper || name == s.lower) return s.series;
  return std::nullopt;
}

std::string_view series_name(e_series series) {
  for (const series_name_pair& s : series_names)
    if (s.series == series) return s.upper;
  return {};
}

double standard_value::value() const {
  // Dividing by an exact power of ten rounds once: 82e-1 is the double 8.2.
  if (exponent >= 0) return mantissa * power_of_ten(exponent);
  return mantissa / power_of_ten(-exponent);
}

std::optional<standard_value> nearest_standard(double value, e_series series) {
  if (!(value >= smallest && value <= largest)) return std::nullopt;
  const std::vector<standard_value> members = members_around(value, series);
  for (std::size_t i = 0; i + 1 < members.size(); ++i)
    if (value < std::sqrt(members[i].value() * members[i + 1].value())) return members[i];
  return members.back();
}

}  // namespace quarvelline::network
