// SPDX-License-Identifier: MIT
// libFuzzer target: the bytes are quarvelline-calc's standard input, read
// by the program's own loop. Whatever they hold (CR LF, a last line without
// LF, NUL bytes, malformed UTF-8, very long lines), each input line gets
// exactly one output line, the one answer_line gives for it, and that line
// is a message of the check stage (no text reaches an internal fault) or
// seven non-empty tab-separated texts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "calc_command.h"
#include "tone_block.h"

namespace {

using namespace quarvelline;

void require(bool condition) {
  if (!condition) std::abort();
}

// The lines of the content as a reader of text expects them, without the
// line ends; written independently of the program's reader.
std::vector<std::string_view> expected_lines(std::string_view content) {
  std::vector<std::string_view> lines;
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
  }
  return lines;
}

bool is_check_stage_message_text(std::string_view line) {
  constexpr calc_message all[] = {
      calc_message::not_a_number,      calc_message::negative,      calc_message::zero,
      calc_message::below_minimum,     calc_message::above_maximum, calc_message::check_error,
      calc_message::calculation_error, calc_message::display_error};
  for (const calc_message m : all)
    if (line == message_text(m)) return is_check_stage_message(m);
  return false;
}

bool is_seven_texts(std::string_view line) {
  std::size_t texts = 0;
  for (std::size_t start = 0;; ++texts) {
    const std::size_t tab = line.find('\t', start);
    if (line.substr(start, tab - start).empty()) return false;
    if (tab == std::string_view::npos) return texts + 1 == result_field_count;
    start = tab + 1;
  }
}

// The program's output for `content` on standard input.
std::string output_for(std::string_view content, text::decimal_separator separator) {
  std::FILE* in = fmemopen(const_cast<char*>(content.data()), content.size(), "r");
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  require(in != nullptr && out != nullptr);
  cli::invocation call;
  call.separator = separator;
  require(!cli::run(call, in, out).has_value());
  require(std::fclose(out) == 0 && std::fclose(in) == 0);
  std::string output(buffer, size);
  std::free(buffer);
  return output;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the separator, the rest is the input; fmemopen
  // cannot open an empty buffer.
  if (size < 2) return 0;
  constexpr text::decimal_separator separators[] = {U',', U'.', U'\u066B', U'\U0001F600'};
  const text::decimal_separator separator = separators[data[0] % std::size(separators)];
  const std::string_view content(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::string output = output_for(content, separator);
  const std::vector<std::string_view> inputs = expected_lines(content);
  std::string_view rest = output;
  for (const std::string_view input : inputs) {
    const std::size_t end = rest.find('\n');
    require(end != std::string_view::npos);
    const std::string_view line = rest.substr(0, end);
    require(line == cli::answer_line(input, separator));
    require(is_check_stage_message_text(line) || is_seven_texts(line));
    rest.remove_prefix(end + 1);
  }
  require(rest.empty());
  return 0;
}
