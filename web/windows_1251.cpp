// SPDX-License-Identifier: MIT
// The report's encoding over emscripten's musl iconv, which, unlike glibc's,
// converts a character that Windows-1251 lacks to "*" without an error. One
// character at a time, whatever it does not convert exactly becomes "?", as
// encoding.h promises: a character Windows-1251 lacks, or a byte that is not
// well-formed UTF-8.
#include <iconv.h>

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "encoding.h"
#include "utf8.h"

namespace quarvelline {
namespace {

// The one byte of a well-formed character, or "?".
char windows_1251_byte(iconv_t cd, std::string_view character) {
  std::array<char, 8> out{};
  char* in = const_cast<char*>(character.data());
  std::size_t in_left = character.size();
  char* next = out.data();
  std::size_t out_left = out.size();
  // Not 0: the character was replaced (musl counts it as irreversible) or refused.
  const std::size_t replaced = iconv(cd, &in, &in_left, &next, &out_left);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  return replaced == 0 && in_left == 0 && next == out.data() + 1 ? out[0] : '?';
}

}  // namespace

std::string to_windows_1251(std::string_view utf8) {
  const iconv_t cd = iconv_open("WINDOWS-1251", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error("iconv cannot convert UTF-8 to Windows-1251");
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const std::optional<utf8_decoded> c = decode_utf8(utf8);
    const std::size_t size = c ? c->size : 1;
    out += c ? windows_1251_byte(cd, utf8.substr(0, size)) : '?';
    utf8.remove_prefix(size);
  }
  iconv_close(cd);
  return out;
}

}  // namespace quarvelline
