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
#include <cmath>

#include "tone_block.h"
#include "utf8.h"

namespace quarvelline {
namespace {

// Each literal is rounded once, to nearest, to the 64-bit significand by the
// compiler; 10^0 .. 10^27 are exact.
constexpr long double pow10_units[32] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,
                                         1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L,
                                         1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L,
                                         1e24L, 1e25L, 1e26L, 1e27L, 1e28L, 1e29L, 1e30L, 1e31L};
constexpr long double pow10_thirty_twos[16] = {1e0L,   1e32L,  1e64L,  1e96L,  1e128L, 1e160L,
                                               1e192L, 1e224L, 1e256L, 1e288L, 1e320L, 1e352L,
                                               1e384L, 1e416L, 1e448L, 1e480L};
// 10^(512 * k) exists in extended for k <= 9 only.
constexpr long double pow10_five_hundred_twelves[10] = {1e0L,    1e512L,  1e1024L, 1e1536L, 1e2048L,
                                                        1e2560L, 1e3072L, 1e3584L, 1e4096L, 1e4608L};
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

long double scaled(long double d, int n) {
  if (n == 0 || d == 0) return d;
  const bool up = n > 0;
  const int a = up ? n : -n;
  if (a > largest_scaled_exponent) return up ? std::numeric_limits<long double>::infinity() : 0.0L;
  // Three steps, each rounded to extended: the order is part of the result.
  for (long double p :
       {pow10_units[a % 32], pow10_thirty_twos[(a / 32) % 16], pow10_five_hundred_twelves[a / 512]}) {
    if (p != 1.0L) d = up ? d * p : d / p;
  }
  return d;
}

}  // namespace

std::optional<long double> text_to_extended(std::string_view text, char32_t decimal_separator) {
  const utf8_char separator = encode_utf8(decimal_separator);
  cursor c{text};
  c.skip_spaces();

  bool negative = false;
  if (c.take('-')) {
    negative = true;
  } else {
    c.take('+');
  }

  long double d = 0.0L;
  bool mantissa_seen = false;
  long long fraction_digits = 0;
  while (c.at_digit()) {
    // Two roundings per digit; both exact while D has at most 19 digits.
    d = d * 10.0L;
    d = d + c.take_digit();
    mantissa_seen = true;
  }
  if (c.take(separator.view())) {
    mantissa_seen = true;
    while (c.at_digit()) {
      d = d * 10.0L;
      d = d + c.take_digit();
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
  if (!std::isfinite(d)) return std::nullopt;
  // Fraction digits are unbounded in count; keep n from wrapping.
  const long long n = exponent - fraction_digits;
  const int clamped = n > 1'000'000 ? 1'000'000 : n < -1'000'000 ? -1'000'000 : static_cast<int>(n);
  const long double value = scaled(d, clamped);
  if (!std::isfinite(value)) return std::nullopt;  // beyond the extended range
  return negative ? -value : value;
}

}  // namespace quarvelline
