// SPDX-License-Identifier: MIT
// libFuzzer target for the report's Windows-1251 encoding, against a decoder
// and a code page table of its own:
// - to_windows_1251 of the whole input writes one byte per character: the
//   character's Windows-1251 byte, or "?" exactly where the code page has
//   none; every byte that is not part of a well-formed UTF-8 character (an
//   overlong form, a surrogate, a code point above U+10FFFF, a truncated
//   sequence, a stray continuation byte) is one "?" of its own;
// - report_bytes of eight texts cut from the input (FuzzedDataProvider) is
//   the fixed layout with each text encoded in its place: 19 lines, each
//   ending in CR LF, whenever the texts hold no CR or LF.
#include <fuzzer/FuzzedDataProvider.h>
#include <iconv.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "encoding.h"
#include "report.h"
#include "tone_block.h"

namespace {

using quarvelline::report_bytes;
using quarvelline::result_field_count;
using quarvelline::result_texts;
using quarvelline::to_windows_1251;

[[noreturn]] void fail(std::string_view what, std::string_view input) {
  std::fprintf(stderr, "%.*s; input of %zu bytes:", static_cast<int>(what.size()), what.data(), input.size());
  for (unsigned char c : input) std::fprintf(stderr, " %02X", c);
  std::fprintf(stderr, "\n");
  std::abort();
}

// ---- the code page, from iconv in the other direction ----

// Windows-1251 byte of each code point of the upper half; 0x98 has none.
struct upper_half_entry {
  char32_t code_point;
  unsigned char byte;
};

std::vector<upper_half_entry> read_upper_half() {
  const iconv_t cd = iconv_open("UTF-32LE", "WINDOWS-1251");
  if (cd == reinterpret_cast<iconv_t>(-1)) fail("iconv cannot read Windows-1251", {});
  std::vector<upper_half_entry> table;
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    char in = static_cast<char>(byte);
    unsigned char out[4];
    char* in_at = &in;
    char* out_at = reinterpret_cast<char*>(out);
    std::size_t in_left = 1, out_left = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1)) continue;
    if (out_left != 0) fail("iconv gave no single code point", std::string_view(&in, 1));
    const char32_t c = out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
    table.push_back({c, static_cast<unsigned char>(byte)});
  }
  iconv_close(cd);
  if (table.size() != 127) fail("Windows-1251 should define 127 upper-half bytes", {});
  return table;
}

char windows_1251_byte(char32_t c) {
  static const std::vector<upper_half_entry> upper_half = read_upper_half();
  if (c < 0x80) return static_cast<char>(c);
  for (const upper_half_entry& e : upper_half)
    if (e.code_point == c) return static_cast<char>(e.byte);
  return '?';
}

// ---- UTF-8, strictly (the well-formed byte sequences of Unicode) ----

struct byte_range {
  unsigned char low, high;
};

// The ranges the bytes after a lead byte must fall in, by lead byte.
struct sequence_form {
  unsigned char lead_low, lead_high;
  std::array<byte_range, 3> next;
  std::size_t length;
};

constexpr byte_range tail = {0x80, 0xBF};
constexpr sequence_form well_formed[] = {
    {0xC2, 0xDF, {tail}, 2},
    {0xE0, 0xE0, {byte_range{0xA0, 0xBF}, tail}, 3},  // no overlong forms
    {0xE1, 0xEC, {tail, tail}, 3},
    {0xED, 0xED, {byte_range{0x80, 0x9F}, tail}, 3},  // no surrogates
    {0xEE, 0xEF, {tail, tail}, 3},
    {0xF0, 0xF0, {byte_range{0x90, 0xBF}, tail, tail}, 4},
    {0xF1, 0xF3, {tail, tail, tail}, 4},
    {0xF4, 0xF4, {byte_range{0x80, 0x8F}, tail, tail}, 4},  // nothing above U+10FFFF
};

// One character, or `length` bytes of an ill-formed sequence (code_point
// then unused): the maximal ill-formed subpart, at least one byte.
struct decoded {
  bool well_formed;
  char32_t code_point;
  std::size_t length;
};

decoded decode_at(std::string_view s, std::size_t at) {
  const auto lead = static_cast<unsigned char>(s[at]);
  if (lead < 0x80) return {true, lead, 1};
  for (const sequence_form& form : well_formed) {
    if (lead < form.lead_low || lead > form.lead_high) continue;
    char32_t c = lead & (form.length == 2 ? 0x1F : form.length == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < form.length; ++k) {
      if (at + k >= s.size()) return {false, 0, k};
      const auto next = static_cast<unsigned char>(s[at + k]);
      if (next < form.next[k - 1].low || next > form.next[k - 1].high) return {false, 0, k};
      c = c << 6 | (next & 0x3F);
    }
    return {true, c, form.length};
  }
  return {false, 0, 1};
}

// How many "?" an ill-formed stretch becomes: the encoder writes one for
// every byte that does not belong to a character.
std::size_t marks_for(const decoded& d) { return d.length; }

std::string expected_windows_1251(std::string_view utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const decoded d = decode_at(utf8, at);
    if (d.well_formed) {
      out += windows_1251_byte(d.code_point);
    } else {
      out.append(marks_for(d), '?');
    }
    at += d.length;
  }
  return out;
}

void check_encoding(std::string_view utf8) {
  const std::string got = to_windows_1251(utf8);
  const std::string expected = expected_windows_1251(utf8);
  if (got == expected) return;
  std::size_t at = 0;
  while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
  char what[120];
  std::snprintf(what, sizeof what,
                "to_windows_1251: %zu bytes, expected %zu; first difference at output byte %zu", got.size(),
                expected.size(), at);
  fail(what, utf8);
}

// ---- the report ----

constexpr std::size_t report_lines = 19;
constexpr std::size_t input_line = 6;  // zero-based
constexpr std::array<std::size_t, result_field_count> result_lines = {10, 11, 12, 13, 14, 15, 16};
constexpr std::string_view line_end = "\r\n";

// Nothing but the layout's own line ends: every CR followed by LF, every LF
// after a CR, 19 of them, the last at the very end.
bool is_19_crlf_lines(std::string_view bytes) {
  std::size_t line_ends = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const bool cr = bytes[at] == '\r', lf = bytes[at] == '\n';
    if (cr && (at + 1 == bytes.size() || bytes[at + 1] != '\n')) return false;
    if (lf && (at == 0 || bytes[at - 1] != '\r')) return false;
    line_ends += lf ? 1 : 0;
  }
  return line_ends == report_lines && bytes.ends_with(line_end);
}

// The report of empty texts, cut into its lines without their CR LF; a value
// line then holds two spaces where its text goes.
const std::vector<std::string>& empty_report_lines() {
  static const std::vector<std::string> lines = [] {
    const std::string bytes = report_bytes("", result_texts{});
    if (!is_19_crlf_lines(bytes))
      fail("the report of empty texts is not 19 lines each ending in CR LF", bytes);
    std::vector<std::string> l;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t end = bytes.find(line_end, at);
      l.push_back(bytes.substr(at, end - at));
      at = end + line_end.size();
    }
    return l;
  }();
  return lines;
}

// The line of the empty report with the encoded text between its two spaces.
std::string value_line(std::size_t line, std::string_view text) {
  const std::string& empty = empty_report_lines()[line];
  const std::size_t gap = empty.find("  ");
  if (gap == std::string::npos) fail("a value line has no place for its text", empty);
  return empty.substr(0, gap + 1) + expected_windows_1251(text) + empty.substr(gap + 1);
}

std::string expected_report(std::string_view input, const result_texts& results) {
  std::vector<std::string> lines = empty_report_lines();
  lines[input_line] = value_line(input_line, input);
  for (std::size_t i = 0; i < results.size(); ++i)
    lines[result_lines[i]] = value_line(result_lines[i], results[i]);
  std::string bytes;
  for (const std::string& line : lines) bytes += line + std::string(line_end);
  return bytes;
}

bool holds_line_break(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

void check_report(FuzzedDataProvider& provider) {
  const std::string input = provider.ConsumeRandomLengthString();
  result_texts results;
  for (std::string& r : results) r = provider.ConsumeRandomLengthString();

  const std::string bytes = report_bytes(input, results);
  if (bytes != expected_report(input, results))
    fail("report_bytes differs from the layout with the encoded texts", bytes);

  bool plain = !holds_line_break(input);
  for (const std::string& r : results) plain = plain && !holds_line_break(r);
  if (plain && !is_19_crlf_lines(bytes)) fail("the report is not 19 lines each ending in CR LF", bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check_encoding(std::string_view(reinterpret_cast<const char*>(data), size));
  FuzzedDataProvider provider(data, size);
  check_report(provider);
  return 0;
}
