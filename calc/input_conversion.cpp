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
#include <cstdint>

#include "extended.h"
#include "tone_block.h"
#include "utf8.h"

namespace quarvelline {
namespace {

// The extended values nearest the powers of ten, as x87 images (significand,
// sign and biased exponent), so that every build scales by the same bits;
// 10^0 .. 10^27 are exact.
constexpr extended image(std::uint64_t significand, std::uint16_t sign_exponent) {
  return extended_from_bits(significand, sign_exponent);
}
// 10^0 .. 10^31
constexpr extended pow10_units[32] = {
    image(0x8000000000000000, 0x3FFF), image(0xA000000000000000, 0x4002), image(0xC800000000000000, 0x4005),
    image(0xFA00000000000000, 0x4008), image(0x9C40000000000000, 0x400C), image(0xC350000000000000, 0x400F),
    image(0xF424000000000000, 0x4012), image(0x9896800000000000, 0x4016), image(0xBEBC200000000000, 0x4019),
    image(0xEE6B280000000000, 0x401C), image(0x9502F90000000000, 0x4020), image(0xBA43B74000000000, 0x4023),
    image(0xE8D4A51000000000, 0x4026), image(0x9184E72A00000000, 0x402A), image(0xB5E620F480000000, 0x402D),
    image(0xE35FA931A0000000, 0x4030), image(0x8E1BC9BF04000000, 0x4034), image(0xB1A2BC2EC5000000, 0x4037),
    image(0xDE0B6B3A76400000, 0x403A), image(0x8AC7230489E80000, 0x403E), image(0xAD78EBC5AC620000, 0x4041),
    image(0xD8D726B7177A8000, 0x4044), image(0x878678326EAC9000, 0x4048), image(0xA968163F0A57B400, 0x404B),
    image(0xD3C21BCECCEDA100, 0x404E), image(0x84595161401484A0, 0x4052), image(0xA56FA5B99019A5C8, 0x4055),
    image(0xCECB8F27F4200F3A, 0x4058), image(0x813F3978F8940984, 0x405C), image(0xA18F07D736B90BE5, 0x405F),
    image(0xC9F2C9CD04674EDF, 0x4062), image(0xFC6F7C4045812296, 0x4065),
};
// 10^0, 10^32 .. 10^480
constexpr extended pow10_thirty_twos[16] = {
    image(0x8000000000000000, 0x3FFF), image(0x9DC5ADA82B70B59E, 0x4069), image(0xC2781F49FFCFA6D5, 0x40D3),
    image(0xEFB3AB16C59B14A3, 0x413D), image(0x93BA47C980E98CE0, 0x41A8), image(0xB616A12B7FE617AA, 0x4212),
    image(0xE070F78D3927556B, 0x427C), image(0x8A5296FFE33CC930, 0x42E7), image(0xAA7EEBFB9DF9DE8E, 0x4351),
    image(0xD226FC195C6A2F8C, 0x43BB), image(0x81842F29F2CCE376, 0x4426), image(0x9FA42700DB900AD2, 0x4490),
    image(0xC4C5E310AEF8AA17, 0x44FA), image(0xF28A9C07E9B09C59, 0x4564), image(0x957A4AE1EBF7F3D4, 0x45CF),
    image(0xB83ED8DC0795A262, 0x4639),
};
// 10^(512 * k) exists in extended for k <= 9 only.
constexpr extended pow10_five_hundred_twelves[10] = {
    image(0x8000000000000000, 0x3FFF), image(0xE319A0AEA60E91C7, 0x46A3), image(0xC976758681750C17, 0x4D48),
    image(0xB2B8353B3993A7E4, 0x53ED), image(0x9E8B3B5DC53D5DE5, 0x5A92), image(0x8CA554C020A1F0A6, 0x6137),
    image(0xF9895D25D88B5A8B, 0x67DB), image(0xDD5DC8A2BF27F3F8, 0x6E80), image(0xC46052028A20979B, 0x7525),
    image(0xAE3511626ED559F0, 0x7BCA),
};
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
    return up ? image(0x8000000000000000, 0x7FFF) : extended(0);  // infinity or zero
  // Three steps, each rounded to extended: the order is part of the result.
  for (extended p :
       {pow10_units[a % 32], pow10_thirty_twos[(a / 32) % 16], pow10_five_hundred_twelves[a / 512]}) {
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
