// SPDX-License-Identifier: MIT
// quarvelline-calc's lines as plain functions, so that tests and the fuzzer
// run the same code as the program: one input text to one answer line, and
// a stream of lines to a stream of answers.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "arguments.h"
#include "network.h"
#include "number_text.h"
#include "process_io.h"

namespace quarvelline::cli {

// The answer to one input text, without a line break: the message, or the
// seven display texts (C1 C2 C3 C4 R2 R4 R5) separated by tabs, each one
// whose kind has a series in `choice` followed by the member nearest to the
// computed value (not to the shown text). Neither ever holds the input.
//   answer_line("120", U'.', {E12, E12})  -> "833\t820\t0.0125\t0.012\t...\t7.2\t6.8"
//   answer_line("180", U'.', {E12, E12})  -> "...\t11\t10" (R5 is 10.8 kOhm)
//   answer_line("120", U'.', {none, E6})  -> "833\t1000\t0.0125\t0.015\t...\t1.2\t7.2"
std::string answer_line(std::string_view input, text::decimal_separator separator,
                        const network::value_choice& choice = {});

// Everything a call of the lines asks for, written to `out`: the usage, the
// version, the answers to its values, or else to every line of `in`. Stops
// at the first failure. `out` may still hold buffered output: see close_output.
std::optional<stream_error> run(const invocation& call, std::FILE* in, std::FILE* out);

}  // namespace quarvelline::cli
