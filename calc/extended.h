// SPDX-License-Identifier: MIT
// `extended`: the 80-bit extended type of the calculation. Where long double
// is the x87 format it is long double itself; elsewhere, or when the build
// asks for it (QUARVELLINE_SOFT_EXTENDED), the software type with the same
// bits. The core only uses the operations below, so both give equal results.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "soft_extended.h"

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define QUARVELLINE_HARDWARE_EXTENDED 1
#else
#define QUARVELLINE_HARDWARE_EXTENDED 0
#endif

namespace quarvelline {

// The x87 memory image of a value: significand with its integer bit, then
// sign and biased exponent.
struct extended_bits {
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  friend bool operator==(const extended_bits&, const extended_bits&) = default;
};

constexpr float to_single(soft_extended x) { return x.to_float(); }
constexpr bool is_finite(soft_extended x) { return x.is_finite(); }
constexpr bool is_nan(soft_extended x) { return x.is_nan(); }
constexpr extended_bits extended_bits_of(soft_extended x) { return {x.significand(), x.sign_exponent()}; }

#if QUARVELLINE_HARDWARE_EXTENDED
inline float to_single(long double x) { return static_cast<float>(x); }
inline bool is_finite(long double x) { return std::isfinite(x); }
inline bool is_nan(long double x) { return std::isnan(x); }

// The 16-byte container of an x87 value: the image, then padding.
struct long_double_image {
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::uint16_t padding[(sizeof(long double) - 10) / 2];
};
constexpr long double long_double_from_bits(std::uint64_t significand, std::uint16_t sign_exponent) {
  return std::bit_cast<long double>(long_double_image{significand, sign_exponent, {}});
}
inline extended_bits extended_bits_of(long double x) {
  extended_bits b{};
  std::memcpy(&b.significand, &x, sizeof b.significand);
  std::memcpy(&b.sign_exponent, reinterpret_cast<const unsigned char*>(&x) + sizeof b.significand,
              sizeof b.sign_exponent);
  return b;
}
#endif

// The value with the given x87 image; constants come from here so that they
// are the same bits whichever type `extended` is.
#if defined(QUARVELLINE_SOFT_EXTENDED) && QUARVELLINE_SOFT_EXTENDED
using extended = soft_extended;
constexpr extended extended_from_bits(std::uint64_t significand, std::uint16_t sign_exponent) {
  return soft_extended::from_bits(significand, sign_exponent);
}
#else
static_assert(QUARVELLINE_HARDWARE_EXTENDED,
              "long double is not the x87 80-bit type here: configure with -DQUARVELLINE_SOFT_EXTENDED=ON");
using extended = long double;
constexpr extended extended_from_bits(std::uint64_t significand, std::uint16_t sign_exponent) {
  return long_double_from_bits(significand, sign_exponent);
}
#endif

}  // namespace quarvelline
