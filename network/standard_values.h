// SPDX-License-Identifier: MIT
// The standard values of the E6, E12, E24 and E96 series, the parts one can buy:
// the nearest one to a computed value (text::scaled_decimal_text writes it).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quarvelline::network {

enum class e_series : std::uint8_t { e6, e12, e24, e96 };

// The series' members in one decade as integers, ascending: E6, E12 and E24
// as two digits (10 ... 68, 10 ... 82, 10 ... 91), E96 as three (100 ...
// 976). The tables of IEC 60063, whose E6, E12 and E24 keep the historic
// values (27, 33, 47 ...) rather than the rounded powers of the tenth root.
std::span<const int> series_mantissas(e_series series);

// The series a name means: "E6", "E12", "E24", "E96", also in lower case.
//   parse_e_series("E6")  -> e6
//   parse_e_series("E24") -> e24
//   parse_e_series("e96") -> e96
//   parse_e_series("E7")  -> nothing
std::optional<e_series> parse_e_series(std::string_view name);

// The series' name: series_name(e24) -> "E24".
std::string_view series_name(e_series series);

// mantissa * 10^exponent, the mantissa a member of its series' table.
struct standard_value {
  int mantissa = 0;
  int exponent = 0;

  // The double nearest to the value.
  double value() const;
  friend bool operator==(const standard_value&, const standard_value&) = default;
};

// The member of the series, in any decade, nearest to `value` on a log scale:
// the boundary between neighbours a < b is sqrt(a * b) computed in doubles
// from their value()s, and a value on it goes up to b. Nothing for a value
// that is not a finite number from 1e-150 to 1e150 (0, negative, NaN,
// infinite), where the product of two neighbours leaves the normal range.
//   nearest_standard(833, e12)     -> {82, 1}    820
//   nearest_standard(0.0125, e12)  -> {12, -3}   0.012
//   nearest_standard(0.0125, e96)  -> {124, -4}  0.0124
//   nearest_standard(7.2, e12)     -> {68, -1}   6.8 (boundary 7.467)
//   nearest_standard(9.6, e12)     -> {10, 0}    10 (boundary 9.055)
//   nearest_standard(0, e12)       -> nothing
std::optional<standard_value> nearest_standard(double value, e_series series);

}  // namespace quarvelline::network
