// One character as UTF-8 bytes, without touching the heap.
#pragma once

#include <array>
#include <cstddef>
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

}  // namespace quarvelline
