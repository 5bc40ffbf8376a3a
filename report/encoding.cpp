// SPDX-License-Identifier: MIT
#include "encoding.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <stdexcept>

#include "utf8.h"

namespace quarvelline {
namespace {

struct iconv_closer {
  void operator()(iconv_t cd) const { iconv_close(cd); }
};
using converter = std::unique_ptr<std::remove_pointer_t<iconv_t>, iconv_closer>;

struct conversion {
  const char* to;
  const char* from;
  const char* unavailable;  // the error when iconv lacks it
};
constexpr conversion encoding = {"WINDOWS-1251", "UTF-8", "iconv cannot convert UTF-8 to Windows-1251"};
constexpr conversion decoding = {"UTF-8", "WINDOWS-1251", "iconv cannot convert Windows-1251 to UTF-8"};

converter open_converter(const conversion& c) {
  const iconv_t cd = iconv_open(c.to, c.from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(c.unavailable);
  return converter(cd);
}

// Bytes that one "?" stands for: a whole character that Windows-1251 lacks,
// or the one byte where the text stops being well-formed UTF-8.
std::size_t replaced_length(std::string_view text) {
  const std::optional<utf8_decoded> c = decode_utf8(text);
  return c ? c->size : 1;
}

// glibc's iconv drops the Unicode tag characters U+E0000..U+E007F without an
// error when the target lacks them; they must become "?" like any other.
bool is_tag_character(char32_t c) { return c >= 0xE0000 && c <= 0xE007F; }

// Bytes before the first tag character (all of them when there is none).
std::size_t length_before_tag(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::optional<utf8_decoded> c = decode_utf8(text.substr(at));
    if (c && is_tag_character(c->character)) break;
    at += c ? c->size : 1;
  }
  return at;
}

// Appends a stretch without tag characters to out, "?" for each character
// iconv cannot convert and for each byte of broken UTF-8.
void convert_stretch(iconv_t cd, std::string_view utf8, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + utf8.size());  // never more bytes than UTF-8 has
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* next = out.data() + start;
  std::size_t out_left = utf8.size();
  while (in_left > 0) {
    if (iconv(cd, &in, &in_left, &next, &out_left) != static_cast<std::size_t>(-1)) break;
    if (errno != EILSEQ && errno != EINVAL) throw std::runtime_error("iconv failed on the report text");
    const std::size_t skipped = replaced_length(std::string_view(in, in_left));
    *next++ = '?';
    --out_left;
    in += skipped;
    in_left -= skipped;
  }
  out.resize(static_cast<std::size_t>(next - out.data()));
}

}  // namespace

std::string to_windows_1251(std::string_view utf8) {
  const converter cd = open_converter(encoding);
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const std::size_t stretch = length_before_tag(utf8);
    convert_stretch(cd.get(), utf8.substr(0, stretch), out);
    utf8.remove_prefix(stretch);
    if (utf8.empty()) break;
    out += '?';
    utf8.remove_prefix(decode_utf8(utf8)->size);
  }
  return out;
}

std::optional<std::string> from_windows_1251(std::string_view bytes) {
  const converter cd = open_converter(decoding);
  std::string out(bytes.size() * 3, '\0');  // no character takes more than three bytes in UTF-8
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  char* next = out.data();
  std::size_t out_left = out.size();
  if (iconv(cd.get(), &in, &in_left, &next, &out_left) == static_cast<std::size_t>(-1)) {
    if (errno == EILSEQ) return std::nullopt;  // 0x98
    throw std::runtime_error("iconv failed on Windows-1251 text");
  }
  out.resize(static_cast<std::size_t>(next - out.data()));
  return out;
}

}  // namespace quarvelline
