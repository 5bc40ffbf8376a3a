// SPDX-License-Identifier: MIT
// quarvelline-calc as plain functions, so that tests and the fuzzer run the
// same code as the program: one input text to one answer line, a stream of
// lines to a stream of answers, and the messages and exit statuses.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "arguments.h"
#include "network.h"

namespace quarvelline::cli {

// The character `text` holds when it can serve as decimal separator: exactly
// one well-formed UTF-8 character that is not a digit, a sign, an exponent
// letter, a space or a line break or other control character.
//   separator_character(",")          -> U','
//   separator_character("\xD9\xAB")   -> U'\u066B' (Arabic decimal separator)
//   separator_character(",,")         -> nothing
//   separator_character("e")          -> nothing
//   separator_character("\xC0\x80")   -> nothing (overlong)
std::optional<char32_t> separator_character(std::string_view text);

// The separator for a locale's radix text: its one character, or "." when it
// is not a valid separator.
char32_t separator_or_point(std::string_view radix);

// The decimal separator of the locale the environment names (LC_ALL,
// LC_NUMERIC, LANG).
char32_t locale_decimal_separator();

// The text with every byte that is a control character or not part of
// well-formed UTF-8 written as \xNN, so that a message stays one line.
//   printable("a\tb\xFF") -> "a\\x09b\\xFF"
std::string printable(std::string_view text);

// The answer to one input text, without a line break: the message, or the
// seven display texts (C1 C2 C3 C4 R2 R4 R5) separated by tabs, each one
// whose kind has a series in `choice` followed by the member nearest to the
// computed value (not to the shown text).
//   answer_line("120", U'.', {E12, E12})  -> "833\t820\t0.0125\t0.012\t...\t7.2\t6.8"
//   answer_line("180", U'.', {E12, E12})  -> "...\t11\t10" (R5 is 10.8 kOhm)
//   answer_line("120", U'.', {none, E6})  -> "833\t1000\t0.0125\t0.015\t...\t1.2\t7.2"
std::string answer_line(std::string_view input, char32_t separator, const network::value_choice& choice = {});

// One line as read, without its end: "\n" and one "\r" before it.
std::string_view without_line_end(std::string_view line);

// A failed read or write and the errno it left.
struct stream_error {
  enum class direction : std::uint8_t { read, write };
  direction what;
  int error_number;
};

// Everything a call of the lines asks for, written to `out`: the usage, the
// version, the answers to its values, or else to every line of `in`. Stops
// at the first failure. `out` may still hold buffered output: see close_output.
std::optional<stream_error> run(const invocation& call, std::FILE* in, std::FILE* out);

// Writes all of `text` to `out`, or the errno of the failure.
std::optional<stream_error> write_text(std::string_view text, std::FILE* out);

// Flushes and closes `out`, which is where a full disk often shows first.
std::optional<stream_error> close_output(std::FILE* out);

// Writes "quarvelline-calc: MESSAGE" as one line to `err`.
void write_message(std::FILE* err, std::string_view message);

// The exit status for the outcome of run and close_output (0 or 1), after
// writing a one-line message for a failure to `err`. A reader that went away
// (EPIPE) ends the program without a message.
int finish(std::optional<stream_error> failure, std::FILE* err);

// Writes the message and try_help_line to `err`; the exit status of a usage
// error, 2.
int report_usage_error(const usage_error& error, std::FILE* err);

}  // namespace quarvelline::cli
