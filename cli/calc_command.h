// SPDX-License-Identifier: MIT
// quarvelline-calc as plain functions, so that tests and the fuzzer run the
// same code as the program: arguments to an invocation, one input text to
// one answer line, and a stream of lines to a stream of answers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "standard_values.h"

namespace quarvelline::cli {

inline constexpr std::string_view program_name = "quarvelline-calc";
inline constexpr std::string_view separator_option = "--separator";

// The full usage, for --help on standard output and after a usage error on
// standard error.
extern const std::string_view usage_text;

// What the arguments ask for.
struct invocation {
  enum class action : std::uint8_t { answer, help, version };
  action what = action::answer;
  char32_t separator = U'.';
  // Views into the arguments, answered in order; none: standard input is read.
  std::vector<std::string_view> values;
  // Each result followed by its nearest value in this series.
  std::optional<network::e_series> series;
};

// The reason the arguments make no sense, shown after the program name.
struct usage_error {
  std::string message;
};

// The usage errors of an option that takes a value.
//   missing_argument("--law")   -> "option '--law' needs an argument"
//   invalid_value("--law", "Г") -> "invalid value 'Г' for '--law'"
//   unknown_option("-x")         -> "unknown option '-x'"
//   invalid_separator("5")        -> "invalid separator '5'"
usage_error missing_argument(std::string_view option);
usage_error invalid_value(std::string_view option, std::string_view text);
usage_error unknown_option(std::string_view argument);
usage_error invalid_separator(std::string_view text);

// The text of option `name` at arguments[i], given as "name=TEXT" or as
// "name" and then TEXT, to which `i` moves; nothing when TEXT is missing.
//   {"--law=log"}, 0, "--law"      -> "log", i = 0
//   {"--law", "log"}, 0, "--law"   -> "log", i = 1
//   {"--law"}, 0, "--law"          -> nothing
std::optional<std::string_view> option_text(std::span<const std::string_view> arguments, std::size_t& i,
                                            std::string_view name);

using parsed_arguments = std::variant<invocation, usage_error>;

// The arguments after the program name. --help and --version end the parse
// at once; "--" makes every later argument a value; an argument starting with
// "-" and a digit or the decimal separator is a value, any other an option.
//   {"--separator", ",", "-1,5", "2"}, U'.' -> answer {U',', {"-1,5", "2"}}
//   {"--separator=5"}, U'.'                 -> error "invalid separator '5'"
//   {"-x"}, U'.'                            -> error "unknown option '-x'"
//   {"--series=E12", "120"}, U'.'           -> answer {U'.', {"120"}, E12}
//   {"--series", "E7"}, U'.'                -> error "invalid value 'E7' for '--series'"
parsed_arguments parse_arguments(std::span<const std::string_view> arguments, char32_t default_separator);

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
// seven display texts (C1 C2 C3 C4 R2 R4 R5) separated by tabs, with a series
// each followed by the nearest standard value of the value shown.
//   answer_line("120", U'.', E12) -> "833\t820\t0.0125\t0.012\t...\t7.2\t6.8"
std::string answer_line(std::string_view input, char32_t separator,
                        std::optional<network::e_series> series = std::nullopt);

// One line as read, without its end: "\n" and one "\r" before it.
std::string_view without_line_end(std::string_view line);

// A failed read or write and the errno it left.
struct stream_error {
  enum class direction : std::uint8_t { read, write };
  direction what;
  int error_number;
};

// Everything the invocation asks for, written to `out`: the usage, the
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

// Writes the message and the usage to `err`; the exit status of a usage error, 2.
int report_usage_error(const usage_error& error, std::FILE* err);

}  // namespace quarvelline::cli
