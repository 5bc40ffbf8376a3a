// SPDX-License-Identifier: MIT
// UTF-8 in both directions, one character at a time, without touching the
// heap (utf8_string aside, for callers that keep the bytes).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quarvelline {

struct utf8_char {
  std::array<char, 4> bytes{};
  std::size_t size = 0;

  std::string_view view() const { return {bytes.data(), size}; }
};

constexpr utf8_char encode_utf8(char32_t c) {
  utf8_char u;
  auto put = [&u](unsigned value) { u.bytes[u.size++] = static_cast<char>(value); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | ((c >> 18) & 0x07));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return u;
}

// The same bytes as a string: utf8_string(U',') -> ",", utf8_string(U'٫') -> "\xD9\xAB".
inline std::string utf8_string(char32_t c) { return std::string(encode_utf8(c).view()); }

// One decoded character and the number of bytes it took.
struct utf8_decoded {
  char32_t character = 0;
  std::size_t size = 0;

  friend constexpr bool operator==(const utf8_decoded&, const utf8_decoded&) = default;
};

namespace utf8_detail {

// The well-formed byte sequences of Unicode's table 3-7 for lead bytes from
// C2 on: the second byte's narrower range is what rules out overlong forms
// (E0, F0), surrogates (ED) and code points above U+10FFFF (F4). Every later
// byte is any continuation byte 80..BF.
struct sequence_form {
  unsigned char lead_min, lead_max;
  unsigned char second_min, second_max;
  std::size_t size;
};

inline constexpr std::array<sequence_form, 8> multibyte_forms = {{
    {0xC2, 0xDF, 0x80, 0xBF, 2},
    {0xE0, 0xE0, 0xA0, 0xBF, 3},
    {0xE1, 0xEC, 0x80, 0xBF, 3},
    {0xED, 0xED, 0x80, 0x9F, 3},
    {0xEE, 0xEF, 0x80, 0xBF, 3},
    {0xF0, 0xF0, 0x90, 0xBF, 4},
    {0xF1, 0xF3, 0x80, 0xBF, 4},
    {0xF4, 0xF4, 0x80, 0x8F, 4},
}};

constexpr std::optional<sequence_form> form_of(unsigned char lead) {
  for (const sequence_form& form : multibyte_forms)
    if (lead >= form.lead_min && lead <= form.lead_max) return form;
  return std::nullopt;
}

constexpr bool is_continuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

}  // namespace utf8_detail

// The character at the front of `bytes`, decoded strictly: only the shortest
// form, no surrogates, nothing above U+10FFFF. Nothing when `bytes` is empty
// or does not start with a well-formed sequence; the caller decides how many
// bytes to skip then (one is always safe).
//   decode_utf8("A1")               -> {U'A', 1}
//   decode_utf8("\xD0\x81-")        -> {U'Ё', 2}
//   decode_utf8("\xE2\x82\xAC")     -> {U'€', 3}
//   decode_utf8("\xF0\x9F\x98\x80") -> {U'\U0001F600', 4}
//   decode_utf8("")                 -> nothing
//   decode_utf8("\x80")             -> nothing (a continuation byte cannot lead)
//   decode_utf8("\xC0\x80")         -> nothing (U+0000 in two bytes: overlong)
//   decode_utf8("\xE0\x80\x80")     -> nothing (overlong)
//   decode_utf8("\xED\xA0\x80")     -> nothing (U+D800, a surrogate)
//   decode_utf8("\xF4\x90\x80\x80") -> nothing (U+110000, beyond Unicode)
//   decode_utf8("\xE2\x82")         -> nothing (cut short)
constexpr std::optional<utf8_decoded> decode_utf8(std::string_view bytes) {
  using namespace utf8_detail;
  if (bytes.empty()) return std::nullopt;
  const auto byte = [bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (byte(0) < 0x80) return utf8_decoded{byte(0), 1};
  const std::optional<sequence_form> form = form_of(byte(0));
  if (!form || bytes.size() < form->size) return std::nullopt;
  if (byte(1) < form->second_min || byte(1) > form->second_max) return std::nullopt;
  // The lead keeps 7 - size payload bits, every continuation byte six.
  char32_t c = byte(0) & (0x7Fu >> form->size);
  for (std::size_t i = 1; i < form->size; ++i) {
    if (!is_continuation(byte(i))) return std::nullopt;
    c = (c << 6) | (byte(i) & 0x3Fu);
  }
  return utf8_decoded{c, form->size};
}

}  // namespace quarvelline
