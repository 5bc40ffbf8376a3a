// SPDX-License-Identifier: MIT
// An independent model of the tone-block arithmetic for the tests: exact
// integers and binary fractions, with every rounding (to the 64-bit
// significand of the extended type, to a double, to a single) written out
// explicitly. No floating-point operation takes part in a computation here;
// floats and x87 images are only containers that values are copied in and out
// of, bit for bit.
#pragma once

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "tone_block.h"

namespace quarvelline::exact {

// Limbs kept inline up to a few hundred bits, the size of every value in the
// formulas, so that the arithmetic does not spend its time in the allocator.
class limb_buffer {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::uint64_t* data() { return size_ <= inline_capacity ? inline_.data() : heap_.data(); }
  const std::uint64_t* data() const { return size_ <= inline_capacity ? inline_.data() : heap_.data(); }
  std::uint64_t& operator[](std::size_t i) { return data()[i]; }
  std::uint64_t operator[](std::size_t i) const { return data()[i]; }
  std::uint64_t back() const { return data()[size_ - 1]; }
  const std::uint64_t* begin() const { return data(); }
  const std::uint64_t* end() const { return data() + size_; }

  // New limbs are zero.
  void resize(std::size_t n) {
    if (n > inline_capacity && size_ <= inline_capacity)
      heap_.assign(inline_.begin(), inline_.begin() + size_);
    if (n > inline_capacity) heap_.resize(n, 0);
    if (n <= inline_capacity && size_ > inline_capacity) std::copy_n(heap_.begin(), n, inline_.begin());
    if (n <= inline_capacity) {
      std::fill(inline_.begin() + std::min(n, size_), inline_.begin() + n, 0);
      heap_.clear();
    }
    size_ = n;
  }
  void push_back(std::uint64_t v) {
    resize(size_ + 1);
    data()[size_ - 1] = v;
  }
  void pop_back() { resize(size_ - 1); }
  bool operator==(const limb_buffer& other) const {
    return std::equal(begin(), end(), other.begin(), other.end());
  }

 private:
  static constexpr std::size_t inline_capacity = 6;
  std::size_t size_ = 0;
  std::array<std::uint64_t, inline_capacity> inline_{};
  std::vector<std::uint64_t> heap_;
};

// A non-negative integer of any size: 64-bit limbs, least significant first,
// no zero limb at the top.
class natural {
 public:
  natural() = default;
  explicit natural(std::uint64_t v);
  static natural power_of_ten(int k);

  bool is_zero() const { return limbs_.empty(); }
  int bit_length() const;
  bool bit(int i) const;
  bool any_bit_below(int i) const;
  // The value, which must fit in 64 bits.
  std::uint64_t to_u64() const;

  natural shifted_left(int bits) const;
  natural shifted_right(int bits) const;
  friend natural operator+(const natural& a, const natural& b);
  friend natural operator*(const natural& a, const natural& b);
  // Quotient and remainder by a non-zero divisor of at most 64 bits.
  std::pair<natural, std::uint64_t> divided_by(std::uint64_t divisor) const;

  friend std::strong_ordering operator<=>(const natural& a, const natural& b);
  friend bool operator==(const natural& a, const natural& b) = default;

  std::string decimal() const;

 private:
  void trim();
  limb_buffer limbs_;
};

// (-1)^negative * magnitude * 2^exponent; zero has a magnitude of zero and
// keeps its sign.
struct binary {
  bool negative = false;
  natural magnitude;
  std::int64_t exponent = 0;

  static binary integer(std::uint64_t v) { return binary{false, natural(v), 0}; }
  bool is_zero() const { return magnitude.is_zero(); }
};

// Exact comparison of the values (-0 equals +0).
std::strong_ordering compare(const binary& a, const binary& b);
binary exact_product(const binary& a, const binary& b);
// Exact sum of two non-negative values.
binary exact_sum(const binary& a, const binary& b);
// The greatest integer not above a non-negative value.
natural floor_of(const binary& a);

// A binary floating-point format: significand bits, the exponent of the
// lowest bit of the smallest subnormal, and the largest exponent of the
// leading bit.
struct format {
  int precision;
  std::int64_t lowest_bit_exponent;
  std::int64_t max_leading_exponent;
};
inline constexpr format extended{64, -16445, 16383};
inline constexpr format double_format{53, -1074, 1023};
inline constexpr format single{24, -149, 127};

// Rounded to nearest, ties to even, subnormals included; nothing on overflow.
std::optional<binary> rounded(const binary& a, format f);
// a * b and a / b each rounded once; the divisor must be non-zero and its
// magnitude fit in 64 bits.
std::optional<binary> product(const binary& a, const binary& b, format f);
std::optional<binary> quotient(const binary& a, const binary& b, format f);

// The format value nearest to the decimal digits * 10^-fraction_digits.
binary nearest(std::uint64_t digits, int fraction_digits, format f);
// The extended value nearest 10^k, nothing when it overflows.
std::optional<binary> nearest_extended_power_of_ten(int k);

// Bit-exact conversions of containers.
binary from_float(float x);
// The x87 format: 64-bit significand with an explicit leading bit, then the
// sign and a 15-bit exponent biased by 16383.
struct x87_image {
  std::uint64_t significand = 0;
  std::uint16_t sign_exponent = 0;
  friend bool operator==(const x87_image&, const x87_image&) = default;
};
binary from_x87(x87_image x);
float to_float(const binary& single_value);
x87_image to_x87(const binary& extended_value);

// ---- The tone block ----

enum class outcome_message {
  not_a_number,
  negative,
  zero,
  below_minimum,
  above_maximum,
  check_error,
  calculation_error,
  display_error
};
std::string_view message_text(outcome_message m);

// The extended value of an input text, nothing when it is not a number.
std::optional<binary> text_value(std::string_view text, std::string_view separator);

// C1, C2, C3, C4, R2, R4, R5.
using singles = std::array<float, result_field_count>;
using outcome = std::variant<singles, outcome_message>;
outcome tone_block(std::string_view text, std::string_view separator);
outcome components(float R);

// Decimals of field i (0 = C1 ... 6 = R5) for x; nothing for "менее 0,0001".
std::optional<int> decimals(int field, float x);
// floor(x * 10^d rounded to a single + 1/2), exactly.
std::int64_t rounded_integer(float x, int d);
std::string fixed_point(std::int64_t n, int d, std::string_view separator);
std::string display_text(int field, float x, std::string_view separator);

}  // namespace quarvelline::exact
