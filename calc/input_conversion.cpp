// SPDX-License-Identifier: MIT
// Text to extended value: the grammar of the input field (see
// text_to_extended) and its arithmetic.
//
// Value: D, the digits before and after the separator as one integer, is
// accumulated as D * 10 + digit in extended precision (exact up to 19
// digits), then scaled by 10^n with n = exponent - fraction digits: first by
// the power for |n| mod 32, then by the one for 32 * ((|n| / 32) mod 16),
// then by the one for 512 * (|n| / 512), each step one multiplication (n > 0)
// or division (n < 0) rounded to extended. The sign is applied last.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "extended.h"
#include "tone_block.h"
#include "utf8.h"

namespace quarvelline {
namespace {

// A whole number of up to 256 64-bit words, little end first: enough for
// 10^4608 (< 2^15360), the largest power the scaling uses.
struct big_unsigned {
  std::array<std::uint64_t, 256> words{1};
  std::size_t used = 1;

  constexpr void multiply(std::uint64_t factor) {
    uint128 carry = 0;
    for (std::size_t i = 0; i < used; ++i) {
      const uint128 product = static_cast<uint128>(words[i]) * factor + carry;
      words[i] = static_cast<std::uint64_t>(product);
      carry = product >> 64;
    }
    if (carry != 0) words[used++] = static_cast<std::uint64_t>(carry);
  }
  constexpr bool bit(std::size_t position) const { return (words[position / 64] >> (position % 64)) & 1U; }
  constexpr std::size_t bit_length() const {
    return (used - 1) * 64 + static_cast<std::size_t>(std::bit_width(words[used - 1]));
  }
  // The 64 bits from `low` upwards.
  constexpr std::uint64_t bits_from(std::size_t low) const {
    std::uint64_t result = 0;
    for (std::size_t i = 0; i < 64; ++i)
      if (low + i < used * 64 && bit(low + i)) result |= std::uint64_t{1} << i;
    return result;
  }
  constexpr bool any_bit_below(std::size_t position) const {
    for (std::size_t i = 0; i < position / 64; ++i)
      if (words[i] != 0) return true;
    const std::uint64_t part = position % 64 == 0 ? 0 : words[position / 64] << (64 - position % 64);
    return part != 0;
  }
  // Times 10^k, in steps of at most 10^19 (the largest power in a word).
  constexpr void multiply_by_power_of_ten(int k) {
    for (; k >= 19; k -= 19) multiply(10'000'000'000'000'000'000U);
    std::uint64_t rest = 1;
    for (; k > 0; --k) rest *= 10;
    multiply(rest);
  }
};

// The whole number rounded to the nearest extended value, ties to even.
constexpr extended nearest_extended(const big_unsigned& n) {
  const std::size_t length = n.bit_length();
  std::uint64_t significand = 0;
  int exponent = 16383 + static_cast<int>(length) - 1;
  if (length <= 64) {
    significand = n.words[0] << (64 - length);
  } else {
    const std::size_t low = length - 64;
    significand = n.bits_from(low);
    const bool half = n.bit(low - 1);
    const bool beyond_half = n.any_bit_below(low - 1);
    if (half && (beyond_half || (significand & 1U) != 0)) {
      ++significand;
      if (significand == 0) {  // carried out of the top bit
        significand = std::uint64_t{1} << 63;
        ++exponent;
      }
    }
  }
  return extended_from_bits(significand, static_cast<std::uint16_t>(exponent));
}

// 10^0, 10^step, 10^(2 step), ... rounded to extended, worked out in integers
// when the program is compiled, so that every build scales by the same bits
// whatever its long double. 10^0 .. 10^27 come out exact.
//   powers_of_ten<3>(1)      -> {1, 10, 100}
//   powers_of_ten<10>(512)[9] -> 0xAE3511626ED559F0 * 2^(0x7BCA - 16383 - 63)
template <std::size_t count>
constexpr std::array<extended, count> powers_of_ten(int step) {
  std::array<extended, count> powers{};
  big_unsigned n;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) n.multiply_by_power_of_ten(step);
    powers[i] = nearest_extended(n);
  }
  return powers;
}

// 10^0 .. 10^31
constexpr std::array<extended, 32> pow10_units = powers_of_ten<32>(1);
// 10^0, 10^32 .. 10^480
constexpr std::array<extended, 16> pow10_thirty_twos = powers_of_ten<16>(32);
// 10^(512 * k) exists in extended for k <= 9 only.
constexpr std::array<extended, 10> pow10_five_hundred_twelves = powers_of_ten<10>(512);

// Beyond this every non-zero D overflows (n > 0) or vanishes far below the
// single range (n < 0).
constexpr int largest_scaled_exponent = 10 * 512 - 1;
constexpr int exponent_read_limit = 500;

struct cursor {
  std::string_view text;
  std::size_t pos = 0;

  bool at_end() const { return pos == text.size(); }
  char peek() const { return at_end() ? '\0' : text[pos]; }
  bool take(char c) {
    if (peek() != c) return false;
    ++pos;
    return true;
  }
  bool take(std::string_view s) {
    if (s.empty() || text.substr(pos, s.size()) != s) return false;
    pos += s.size();
    return true;
  }
  bool at_digit() const { return peek() >= '0' && peek() <= '9'; }
  int take_digit() { return text[pos++] - '0'; }
  void skip_spaces() {
    while (take(' ')) {
    }
  }
};

extended scaled(extended d, int n) {
  if (n == 0 || d == extended(0)) return d;
  const bool up = n > 0;
  const int a = up ? n : -n;
  if (a > largest_scaled_exponent)
    return up ? extended_from_bits(0x8000000000000000, 0x7FFF) : extended(0);  // infinity or zero
  // Three steps, each rounded to extended: the order is part of the result.
  const auto steps = static_cast<std::size_t>(a);
  for (extended p : {pow10_units[steps % 32], pow10_thirty_twos[(steps / 32) % 16],
                     pow10_five_hundred_twelves[steps / 512]}) {
    if (p != extended(1)) d = up ? d * p : d / p;
  }
  return d;
}

}  // namespace

std::optional<extended> text_to_extended(std::string_view text, char32_t decimal_separator) {
  const utf8_char separator = encode_utf8(decimal_separator);
  cursor c{text};
  c.skip_spaces();

  bool negative = false;
  if (c.take('-')) {
    negative = true;
  } else {
    c.take('+');
  }

  extended d(0);
  bool mantissa_seen = false;
  long long fraction_digits = 0;
  while (c.at_digit()) {
    // Two roundings per digit; both exact while D has at most 19 digits.
    d = d * extended(10);
    d = d + extended(c.take_digit());
    mantissa_seen = true;
  }
  if (c.take(separator.view())) {
    mantissa_seen = true;
    while (c.at_digit()) {
      d = d * extended(10);
      d = d + extended(c.take_digit());
      ++fraction_digits;
    }
  }
  if (!mantissa_seen) return std::nullopt;

  int exponent = 0;
  if (c.take('E') || c.take('e')) {
    bool exponent_negative = false;
    if (c.take('-')) {
      exponent_negative = true;
    } else {
      c.take('+');
    }
    while (c.at_digit() && exponent < exponent_read_limit) exponent = exponent * 10 + c.take_digit();
    if (exponent_negative) exponent = -exponent;
  }

  c.skip_spaces();
  if (!c.at_end()) return std::nullopt;

  // Accumulating thousands of digits can overflow D itself.
  if (!is_finite(d)) return std::nullopt;
  // Fraction digits are unbounded in count; keep n from wrapping.
  const long long n = exponent - fraction_digits;
  const int clamped = n > 1'000'000 ? 1'000'000 : n < -1'000'000 ? -1'000'000 : static_cast<int>(n);
  const extended value = scaled(d, clamped);
  if (!is_finite(value)) return std::nullopt;  // beyond the extended range
  return negative ? -value : value;
}

}  // namespace quarvelline
