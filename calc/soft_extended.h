// SPDX-License-Identifier: MIT
// The 80-bit extended type in software: a 64-bit significand with an explicit
// integer bit, a 15-bit exponent biased by 16383, subnormals, infinities and
// NaNs laid out and rounded (to nearest, ties to even) as the x87 does, so that
// a processor without that type computes the same bits. Only the operations
// the calculation uses are here.
#pragma once

#include <bit>
#include <compare>
#include <cstdint>
#include <utility>

#ifndef __SIZEOF_INT128__
#error "the software extended type needs a compiler with unsigned __int128"
#endif

namespace quarvelline {

__extension__ typedef unsigned __int128 uint128;  // no pedantic warning

class soft_extended {
 public:
  constexpr soft_extended() = default;
  constexpr explicit soft_extended(float x)
      : soft_extended(widened(std::bit_cast<std::uint32_t>(x), 23, 8)) {}
  constexpr explicit soft_extended(double x)
      : soft_extended(widened(std::bit_cast<std::uint64_t>(x), 52, 11)) {}
  constexpr explicit soft_extended(int x) : soft_extended(from_integer(x < 0, magnitude_of(x))) {}

  // The x87 memory image: significand, then sign and biased exponent.
  static constexpr soft_extended from_bits(std::uint64_t significand, std::uint16_t sign_exponent) {
    soft_extended r;
    r.significand_ = significand;
    r.sign_exponent_ = sign_exponent;
    return r;
  }
  constexpr std::uint64_t significand() const { return significand_; }
  constexpr std::uint16_t sign_exponent() const { return sign_exponent_; }

  constexpr bool is_nan() const { return biased() == max_biased && significand_ != integer_bit; }
  constexpr bool is_inf() const { return biased() == max_biased && significand_ == integer_bit; }
  constexpr bool is_finite() const { return biased() != max_biased; }

  // Rounded once to a single: ties to even, subnormal singles, overflow to infinity.
  constexpr float to_float() const;

  constexpr soft_extended operator-() const { return from_bits(significand_, sign_exponent_ ^ sign_bit); }
  friend constexpr soft_extended operator*(soft_extended a, soft_extended b) { return product(a, b); }
  friend constexpr soft_extended operator/(soft_extended a, soft_extended b) { return quotient(a, b); }
  friend constexpr soft_extended operator+(soft_extended a, soft_extended b) { return sum(a, b); }
  friend constexpr soft_extended operator-(soft_extended a, soft_extended b) {
    // A NaN operand keeps its sign: only numbers are negated.
    return a.is_nan() || b.is_nan() ? propagated_nan(a, b) : sum(a, -b);
  }
  friend constexpr bool operator==(soft_extended a, soft_extended b) {
    return a <=> b == std::partial_ordering::equivalent;
  }
  friend constexpr std::partial_ordering operator<=>(soft_extended a, soft_extended b);

 private:
  using u128 = uint128;
  static constexpr std::uint16_t sign_bit = 0x8000;
  static constexpr int max_biased = 0x7FFF;
  static constexpr int bias = 16383;
  static constexpr std::uint64_t integer_bit = 1ULL << 63;
  static constexpr std::uint64_t quiet_bit = 1ULL << 62;

  // A finite non-zero value as sig * 2^exp with the top bit of sig set.
  struct unpacked {
    bool negative;
    std::int32_t exp;
    std::uint64_t sig;
  };

  std::uint64_t significand_ = 0;
  std::uint16_t sign_exponent_ = 0;

  constexpr int biased() const { return sign_exponent_ & max_biased; }
  constexpr bool negative() const { return (sign_exponent_ & sign_bit) != 0; }
  constexpr bool is_zero() const { return biased() == 0 && significand_ == 0; }

  static constexpr std::uint16_t sign_of(bool negative) { return negative ? sign_bit : 0; }
  static constexpr soft_extended zero(bool negative) { return from_bits(0, sign_of(negative)); }
  static constexpr soft_extended infinity(bool negative) {
    return from_bits(integer_bit, static_cast<std::uint16_t>(sign_of(negative) | max_biased));
  }
  // What an invalid operation leaves: the x87's negative quiet "indefinite".
  static constexpr soft_extended indefinite() {
    return from_bits(integer_bit | quiet_bit, static_cast<std::uint16_t>(sign_bit | max_biased));
  }
  constexpr soft_extended quieted() const { return from_bits(significand_ | quiet_bit, sign_exponent_); }
  // A NaN operand goes through quieted; of two, a quiet one before a
  // signalling one, else the larger significand, else the positive one.
  static constexpr soft_extended propagated_nan(soft_extended a, soft_extended b) {
    if (!a.is_nan()) return b.quieted();
    if (!b.is_nan()) return a.quieted();
    const bool a_quiet = (a.significand_ & quiet_bit) != 0, b_quiet = (b.significand_ & quiet_bit) != 0;
    if (a_quiet != b_quiet) return a_quiet ? a : b.quieted();
    if (a.significand_ != b.significand_) return (a.significand_ > b.significand_ ? a : b).quieted();
    return (a.negative() ? b : a).quieted();  // equal: the positive one
  }

  constexpr unpacked unpack() const {
    // Subnormals share the exponent of the smallest normal.
    const int shift = std::countl_zero(significand_);
    const int e = (biased() == 0 ? 1 : biased()) - bias - 63;
    return {negative(), e - shift, significand_ << shift};
  }

  static constexpr std::uint64_t magnitude_of(int x) {
    return x < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(x))
                 : static_cast<std::uint64_t>(x);
  }
  static constexpr soft_extended from_integer(bool negative, std::uint64_t magnitude) {
    if (magnitude == 0) return zero(negative);
    const int shift = std::countl_zero(magnitude);
    return from_bits(magnitude << shift, static_cast<std::uint16_t>(sign_of(negative) | (bias + 63 - shift)));
  }

  // An IEEE binary format with `fraction_bits` and `exponent_bits` (single,
  // double) widened exactly; a signalling NaN comes out quiet.
  static constexpr soft_extended widened(std::uint64_t bits, int fraction_bits, int exponent_bits) {
    const bool negative = ((bits >> (fraction_bits + exponent_bits)) & 1) != 0;
    const int max_exponent = (1 << exponent_bits) - 1;
    const int exponent = static_cast<int>((bits >> fraction_bits) & static_cast<std::uint64_t>(max_exponent));
    const std::uint64_t fraction = bits & ((1ULL << fraction_bits) - 1);
    const int source_bias = max_exponent >> 1;
    const int fraction_shift = 63 - fraction_bits;
    if (exponent == max_exponent) {
      if (fraction == 0) return infinity(negative);
      return from_bits(integer_bit | quiet_bit | (fraction << fraction_shift),
                       static_cast<std::uint16_t>(sign_of(negative) | max_biased));
    }
    if (exponent == 0) {
      if (fraction == 0) return zero(negative);
      const int shift = std::countl_zero(fraction);
      const int e = 1 - source_bias - fraction_bits + (63 - shift);  // exponent of the leading bit
      return from_bits(fraction << shift, static_cast<std::uint16_t>(sign_of(negative) | (e + bias)));
    }
    return from_bits(integer_bit | (fraction << fraction_shift),
                     static_cast<std::uint16_t>(sign_of(negative) | (exponent - source_bias + bias)));
  }

  // x >> shift, rounded to nearest even, for shift >= 1.
  static constexpr std::uint64_t shifted_rounded(std::uint64_t x, int shift) {
    if (shift > 64) return 0;
    const std::uint64_t kept = shift == 64 ? 0 : x >> shift;
    const std::uint64_t dropped = shift == 64 ? x : x & ((1ULL << shift) - 1);
    const std::uint64_t half = 1ULL << (shift - 1);
    return kept + ((dropped > half || (dropped == half && (kept & 1) != 0)) ? 1 : 0);
  }
  // The same for 128 bits.
  static constexpr u128 shifted_rounded(u128 x, int shift) {
    if (shift > 128) return 0;
    const u128 kept = shift == 128 ? 0 : x >> shift;
    const u128 dropped = shift == 128 ? x : x & ((u128{1} << shift) - 1);
    const u128 half = u128{1} << (shift - 1);
    return kept + ((dropped > half || (dropped == half && (kept & 1) != 0)) ? 1 : 0);
  }

  // sig * 2^exp rounded to extended; sig has its top bit (127) set, and any
  // inexact tail below it is already folded into its lowest bit.
  static constexpr soft_extended rounded(bool negative, std::int32_t exp, u128 sig) {
    const std::int32_t biased_exponent = exp + 127 + bias;  // of the leading bit
    if (biased_exponent < 1) {
      // Subnormal: rounding up to 2^63 is the smallest normal, bits and all.
      const auto s = static_cast<std::uint64_t>(shifted_rounded(sig, 64 + 1 - biased_exponent));
      return from_bits(s, static_cast<std::uint16_t>(sign_of(negative) | (s >> 63)));
    }
    // Normal: the high half, rounded by the low one.
    auto s = static_cast<std::uint64_t>(sig >> 64);
    const auto dropped = static_cast<std::uint64_t>(sig);
    std::int32_t e = biased_exponent;
    if (dropped > integer_bit || (dropped == integer_bit && (s & 1) != 0)) {
      if (++s == 0) {
        s = integer_bit;
        ++e;
      }
    }
    if (e >= max_biased) return infinity(negative);
    return from_bits(s, static_cast<std::uint16_t>(sign_of(negative) | e));
  }

  // Moves the top bit of a non-zero x to bit 127.
  static constexpr u128 normalized(u128 x, std::int32_t& exp) {
    const auto high = static_cast<std::uint64_t>(x >> 64);
    const int shift =
        high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(x));
    exp -= shift;
    return x << shift;
  }

  static constexpr soft_extended product(soft_extended a, soft_extended b) {
    const bool negative = a.negative() != b.negative();
    if (a.is_nan() || b.is_nan()) return propagated_nan(a, b);
    if (a.is_inf() || b.is_inf()) return a.is_zero() || b.is_zero() ? indefinite() : infinity(negative);
    if (a.is_zero() || b.is_zero()) return zero(negative);
    const unpacked x = a.unpack(), y = b.unpack();
    std::int32_t exp = x.exp + y.exp;
    const u128 sig = normalized(u128{x.sig} * y.sig, exp);
    return rounded(negative, exp, sig);
  }

  static constexpr soft_extended quotient(soft_extended a, soft_extended b) {
    const bool negative = a.negative() != b.negative();
    if (a.is_nan() || b.is_nan()) return propagated_nan(a, b);
    if (a.is_inf()) return b.is_inf() ? indefinite() : infinity(negative);
    if (b.is_inf()) return zero(negative);
    if (b.is_zero()) return a.is_zero() ? indefinite() : infinity(negative);
    if (a.is_zero()) return zero(negative);
    const unpacked x = a.unpack(), y = b.unpack();
    // One division gives a 64-bit quotient q; the remainder tells where the
    // rest lies against half a unit of q, which is all rounding needs.
    const int scale = x.sig >= y.sig ? 63 : 64;
    const u128 dividend = u128{x.sig} << scale;
    const auto q = static_cast<std::uint64_t>(dividend / y.sig);
    const u128 twice_remainder = (dividend - u128{q} * y.sig) << 1;
    const std::uint64_t rest = twice_remainder == 0       ? 0
                               : twice_remainder < y.sig  ? 1
                               : twice_remainder == y.sig ? integer_bit
                                                          : integer_bit | 1;
    return rounded(negative, x.exp - y.exp - scale - 64, (u128{q} << 64) | rest);
  }

  static constexpr soft_extended sum(soft_extended a, soft_extended b) {
    if (a.is_nan() || b.is_nan()) return propagated_nan(a, b);
    if (a.is_inf() || b.is_inf()) {
      if (a.is_inf() && b.is_inf() && a.negative() != b.negative()) return indefinite();
      return a.is_inf() ? a : b;
    }
    if (a.is_zero() && b.is_zero()) return zero(a.negative() && b.negative());
    if (a.is_zero()) return b;
    if (b.is_zero()) return a;
    unpacked x = a.unpack(), y = b.unpack();
    if (x.exp < y.exp || (x.exp == y.exp && x.sig < y.sig)) std::swap(x, y);
    // The larger at bit 126 leaves room for a carry; the smaller's bits that
    // fall off below bit 0 only matter as "something was there".
    const std::int64_t distance = std::int64_t{x.exp} - y.exp;
    const u128 big = u128{x.sig} << 63;
    const u128 small_full = u128{y.sig} << 63;
    const u128 small =
        distance >= 127 ? 1
                        : (small_full >> distance) | (((small_full << (127 - distance)) << 1) != 0 ? 1 : 0);
    const bool subtract = x.negative != y.negative;
    if (subtract && big == small) return zero(false);
    std::int32_t exp = x.exp - 63;
    const u128 sig = normalized(subtract ? big - small : big + small, exp);
    return rounded(x.negative, exp, sig);
  }
};

constexpr float soft_extended::to_float() const {
  const bool neg = negative();
  if (is_nan()) {
    const auto fraction = static_cast<std::uint32_t>((significand_ & ~integer_bit) >> 40);
    return std::bit_cast<float>((neg ? 0x80000000u : 0u) | 0x7FC00000u | fraction);
  }
  if (is_inf()) return std::bit_cast<float>(neg ? 0xFF800000u : 0x7F800000u);
  if (is_zero()) return neg ? -0.0f : 0.0f;
  const unpacked x = unpack();
  const std::int32_t leading = x.exp + 63;
  // 24 bits for a normal single, fewer below 2^-126.
  const std::int32_t shift = leading >= -126 ? 40 : 40 + (-126 - leading);
  const std::uint64_t r = shifted_rounded(x.sig, shift);
  std::uint32_t bits = 0;
  if (leading < -126) {
    bits = static_cast<std::uint32_t>(r);  // 2^23 after rounding is the smallest normal
  } else {
    const bool carried = r >> 24 != 0;
    const std::int32_t e = leading + (carried ? 1 : 0);
    if (e > 127) return std::bit_cast<float>(neg ? 0xFF800000u : 0x7F800000u);
    bits = static_cast<std::uint32_t>(e + 127) << 23 |
           (static_cast<std::uint32_t>(carried ? r >> 1 : r) & 0x7FFFFFu);
  }
  return std::bit_cast<float>((neg ? 0x80000000u : 0u) | bits);
}

constexpr std::partial_ordering operator<=>(soft_extended a, soft_extended b) {
  if (a.is_nan() || b.is_nan()) return std::partial_ordering::unordered;
  if (a.is_zero() && b.is_zero()) return std::partial_ordering::equivalent;
  if (a.negative() != b.negative())
    return a.negative() ? std::partial_ordering::less : std::partial_ordering::greater;
  // Magnitudes order as (exponent, significand); a negative sign flips the order.
  const auto magnitude = [](soft_extended x) {
    return (static_cast<uint128>(x.biased()) << 64) | x.significand_;
  };
  const std::partial_ordering by_magnitude = magnitude(a) <=> magnitude(b);
  return a.negative() ? 0 <=> by_magnitude : by_magnitude;
}

}  // namespace quarvelline
