// SPDX-License-Identifier: MIT
// quarvelline-calc: the calculator for scripts and cross-checks.
//   printf '120\nabc\n' | quarvelline-calc --separator ,
//   quarvelline-calc 120 10
//   quarvelline-calc response --treble 0.9 --taper audio:15 120
//   quarvelline-calc netlist --source-ohms 600 120 >tone.cir
//   quarvelline-calc summary --load-ohms 10000 120
#include <cstdio>
#include <new>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "calc_command.h"
#include "process_io.h"
#include "response_command.h"
#include "translation.h"

int main(int argc, char** argv) {
  using namespace quarvelline::cli;
  // A failed allocation anywhere is a message and status 1, never an abort.
  try {
    use_the_users_language();
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const parsed_arguments parsed = parse_arguments(arguments, locale_decimal_separator());
    if (const auto* error = std::get_if<usage_error>(&parsed)) return report_usage_error(*error, stderr);
    if (const auto* refused = std::get_if<refused_file>(&parsed)) {
      write_message(stderr, refused->message);
      return 1;
    }
    const invocation& call = std::get<invocation>(parsed);
    if (call.what == invocation::action::answer && call.command != command::lines)
      return run_network_command(call, stdout, stderr);
    const std::optional<stream_error> failure = run(call, stdin, stdout);
    const std::optional<stream_error> closing = close_output(stdout);
    return finish(failure ? failure : closing, stderr);
  } catch (const std::bad_alloc&) {
    return report_out_of_memory(stderr);
  }
}
