// SPDX-License-Identifier: MIT
// quarvelline-calc: the calculator for scripts and cross-checks.
//   printf '120\nabc\n' | quarvelline-calc --separator ,
//   quarvelline-calc 120 10
//   quarvelline-calc response --treble 0.9 --law log 120
//   quarvelline-calc netlist --source-ohms 600 120 >tone.cir
#include <cstdio>
#include <string_view>
#include <vector>

#include "calc_command.h"
#include "response_command.h"

int main(int argc, char** argv) {
  using namespace quarvelline::cli;
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  if (!arguments.empty() && (arguments.front() == response_command || arguments.front() == netlist_command))
    return run_network_command(arguments.front(), std::span(arguments).subspan(1), locale_decimal_separator(),
                               stdout, stderr);
  const parsed_arguments parsed = parse_arguments(arguments, locale_decimal_separator());
  if (const auto* error = std::get_if<usage_error>(&parsed)) return report_usage_error(*error, stderr);
  const std::optional<stream_error> failure = run(std::get<invocation>(parsed), stdin, stdout);
  const std::optional<stream_error> closing = close_output(stdout);
  return finish(failure ? failure : closing, stderr);
}
