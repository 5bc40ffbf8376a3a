#include "encoding.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <stdexcept>

namespace quarvelline {
namespace {

struct iconv_closer {
  void operator()(iconv_t cd) const { iconv_close(cd); }
};
using converter = std::unique_ptr<std::remove_pointer_t<iconv_t>, iconv_closer>;

converter open_converter() {
  const iconv_t cd = iconv_open("WINDOWS-1251", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error("iconv cannot convert UTF-8 to Windows-1251");
  return converter(cd);
}

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the UTF-8 sequence at the front of text, or 1 when it is not a
// well-formed sequence, so that one "?" stands for one character.
std::size_t sequence_length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
  if (length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i)
    if (!is_continuation(static_cast<unsigned char>(text[i]))) return 1;
  return length;
}

}  // namespace

std::string to_windows_1251(std::string_view utf8) {
  const converter cd = open_converter();
  std::string out(utf8.size(), '\0');  // never more bytes than UTF-8 has
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* next = out.data();
  std::size_t out_left = out.size();
  while (in_left > 0) {
    if (iconv(cd.get(), &in, &in_left, &next, &out_left) != static_cast<std::size_t>(-1)) break;
    if (errno != EILSEQ && errno != EINVAL) throw std::runtime_error("iconv failed on the report text");
    // Unrepresentable or malformed: write "?" and go on after the character.
    const std::size_t skipped = sequence_length(std::string_view(in, in_left));
    *next++ = '?';
    --out_left;
    in += skipped;
    in_left -= skipped;
  }
  out.resize(static_cast<std::size_t>(next - out.data()));
  return out;
}

}  // namespace quarvelline
