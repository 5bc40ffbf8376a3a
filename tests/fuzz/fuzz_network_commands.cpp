// SPDX-License-Identifier: MIT
// libFuzzer target: the arguments of quarvelline-calc response, netlist,
// summary and design, parsed as the program parses them and run into memory. The first
// byte picks the command word and the locale's separator; the other bytes
// are the arguments, one a line. Whatever they say, the parse gives a call
// or a one-line usage error; the call exits 0 with output that holds no
// number that is not finite (and for the CSV one row a frequency), or 1 with
// one line on standard error and nothing else.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "arguments.h"
#include "network.h"
#include "require.h"
#include "response_command.h"

namespace {

using namespace quarvelline;

// The arguments, one a line; argv holds no NUL, so none is one.
std::vector<std::string_view> lines_of(std::string_view content) {
  std::vector<std::string_view> lines;
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    lines.push_back(content.substr(0, end));
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
  }
  return lines;
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "nan" or "inf" as a word of their own, in any case: what printf makes of
// a number that is not finite.
bool has_non_finite_word(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  for (const std::string_view word : {"nan", "inf"})
    for (std::size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
      const bool starts = at == 0 || !is_letter(lower[at - 1]);
      const bool ends = at + word.size() == lower.size() || !is_letter(lower[at + word.size()]);
      if (starts && ends) return true;
    }
  return false;
}

std::size_t count(std::string_view text, char c) {
  return static_cast<std::size_t>(std::ranges::count(text, c));
}

struct captured {
  int status;
  std::string out, err;
};

captured run(const cli::invocation& call) {
  char *out_buffer = nullptr, *err_buffer = nullptr;
  std::size_t out_size = 0, err_size = 0;
  std::FILE* out = open_memstream(&out_buffer, &out_size);
  std::FILE* err = open_memstream(&err_buffer, &err_size);
  require(out != nullptr && err != nullptr, "out != nullptr && err != nullptr");
  const int status = cli::run_network_command(call, out, err);
  // run_network_command closes `out` itself.
  require(std::fclose(err) == 0, "std::fclose(err) == 0");
  captured c{status, std::string(out_buffer, out_size), std::string(err_buffer, err_size)};
  std::free(out_buffer);
  std::free(err_buffer);
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  constexpr std::string_view words[] = {"response", "netlist", "summary", "design"};
  constexpr text::decimal_separator separators[] = {U'.', U','};
  const std::string_view content(reinterpret_cast<const char*>(data + 1), size - 1);
  if (content.find('\0') != std::string_view::npos) return 0;
  std::vector<std::string_view> arguments = {words[data[0] % std::size(words)]};
  for (const std::string_view line : lines_of(content)) arguments.push_back(line);

  const cli::parsed_arguments parsed = cli::parse_arguments(arguments, separators[(data[0] / 3) % 2]);
  if (const auto* error = std::get_if<cli::usage_error>(&parsed)) {
    require(!error->message.empty() && error->message.find('\n') == std::string::npos,
            "!error->message.empty() && error->message.find('\\n') == std::string::npos");
    return 0;
  }
  if (const auto* refused = std::get_if<cli::refused_file>(&parsed)) {
    require(!refused->message.empty() && refused->message.find('\n') == std::string::npos,
            "!refused->message.empty() && refused->message.find('\\n') == std::string::npos");
    return 0;
  }
  cli::invocation call = std::get<cli::invocation>(parsed);
  require(call.command != cli::command::lines, "call.command != cli::command::lines");
  if (call.what != cli::invocation::action::answer) return 0;
  // What costs time, not what differs: a few points and samples; the plot
  // to the memory stream, never to a file.
  call.per_decade = std::min(call.per_decade, 12);
  call.samples = std::min(call.samples, 8);
  if (call.svg_file) call.svg_file = "-";

  const captured c = run(call);
  if (c.status == 1) {
    require(c.out.empty(), "c.out.empty()");
    require(
        c.err.starts_with("quarvelline-calc: ") && c.err.ends_with('\n') && count(c.err, '\n') == 1,
        "c.err.starts_with(\"quarvelline-calc: \") && c.err.ends_with('\\n') && count(c.err, '\\n') == 1");
    return 0;
  }
  require(c.status == 0, "c.status == 0");
  require(!c.out.empty() && !has_non_finite_word(c.out), "!c.out.empty() && !has_non_finite_word(c.out)");
  // The warning of parts taken as shown far from their values, the summary's.
  require(count(c.err, '\n') <= 2, "count(c.err, '\\n') <= 2");
  if (call.command == cli::command::response && !call.svg_file)
    require(count(c.out, '\n') == network::decade_sweep(call.per_decade).size() + 1,
            "count(c.out, '\\n') == network::decade_sweep(call.per_decade).size() + 1");
  return 0;
}
