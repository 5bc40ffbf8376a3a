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

converter open_converter() {
  const iconv_t cd = iconv_open("WINDOWS-1251", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error("iconv cannot convert UTF-8 to Windows-1251");
  return converter(cd);
}

// Bytes that one "?" stands for: a whole character that Windows-1251 lacks,
// or the one byte where the text stops being well-formed UTF-8.
std::size_t replaced_length(std::string_view text) {
  const std::optional<utf8_decoded> c = decode_utf8(text);
  return c ? c->size : 1;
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
    const std::size_t skipped = replaced_length(std::string_view(in, in_left));
    *next++ = '?';
    --out_left;
    in += skipped;
    in_left -= skipped;
  }
  out.resize(static_cast<std::size_t>(next - out.data()));
  return out;
}

}  // namespace quarvelline
