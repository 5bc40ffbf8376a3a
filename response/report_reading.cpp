// SPDX-License-Identifier: MIT
#include "report_reading.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace quarvelline::response {

namespace {

constexpr std::string_view input_caption = "Сопротивление каждого из резисторов R1 и R3: ";
constexpr std::string_view input_unit = " кОм";

class converter {
 public:
  converter() : handle_(iconv_open("UTF-8", "WINDOWS-1251")) {}
  ~converter() {
    if (ok()) iconv_close(handle_);
  }
  converter(const converter&) = delete;
  converter& operator=(const converter&) = delete;
  bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }  // NOLINT: iconv's failure value
  iconv_t get() const { return handle_; }

 private:
  iconv_t handle_;
};

}  // namespace

std::optional<std::string> from_windows_1251(std::string_view bytes) {
  const converter c;
  if (!c.ok()) return std::nullopt;
  std::string in(bytes);
  std::vector<char> out(in.size() * 3 + 1);  // a byte is at most three in UTF-8
  char* in_at = in.data();
  std::size_t in_left = in.size();
  char* out_at = out.data();
  std::size_t out_left = out.size();
  if (iconv(c.get(), &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1))
    return std::nullopt;
  return std::string(out.data(), static_cast<std::size_t>(out_at - out.data()));
}

std::optional<std::string> r_text_from_report(std::string_view bytes) {
  const std::optional<std::string> text = from_windows_1251(bytes);
  if (!text) return std::nullopt;
  const std::size_t at = text->find(input_caption);
  if (at == std::string::npos) return std::nullopt;
  const std::size_t start = at + input_caption.size();
  const std::size_t line_end = text->find("\r\n", start);
  if (line_end == std::string::npos) return std::nullopt;
  const std::string_view line = std::string_view(*text).substr(start, line_end - start);
  if (!line.ends_with(input_unit)) return std::nullopt;
  return std::string(line.substr(0, line.size() - input_unit.size()));
}

}  // namespace quarvelline::response
