// SPDX-License-Identifier: MIT
// quarvelline-calc's streams: reading lines, writing and closing the output,
// and the one-line messages on standard error with their exit statuses.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "arguments.h"

namespace quarvelline::cli {

// Text from outside (an argument, a file name) as a message may quote it:
// one line that reads in the order it was written. Every byte of a character
// that is a control character (C0, DEL, C1: tab, line feed, CR, VT, FF, NEL),
// a line or paragraph separator (U+2028, U+2029) or a bidi control (U+061C,
// U+200E, U+200F, U+202A..U+202E, U+2066..U+2069), and every byte not part
// of well-formed UTF-8, is written as \xNN (upper-case hex): the one form for
// all of them, since a stray byte has no character to name.
//   printable("a\tb\xFF")       -> "a\\x09b\\xFF"
//   printable("a\u2028b")       -> "a\\xE2\\x80\\xA8b"
//   printable("1\u202E,5")      -> "1\\xE2\\x80\\xAE,5"
//   printable("--ключ")         -> "--ключ"
std::string printable(std::string_view text);

// One line as read, without its end: "\n" and one "\r" before it.
std::string_view without_line_end(std::string_view line);

// A failed read or write and the errno it left.
struct stream_error {
  enum class direction : std::uint8_t { read, write };
  direction what;
  int error_number;
};

// getline's buffer, grown as long lines need and freed at the end.
class line_reader {
 public:
  explicit line_reader(std::FILE* in) : in_(in) {}
  ~line_reader();
  line_reader(const line_reader&) = delete;
  line_reader& operator=(const line_reader&) = delete;

  // The next line with its end, or nothing at the end of the input or on a
  // failure, which error() then tells.
  std::optional<std::string_view> next();
  std::optional<int> error() const { return error_; }

 private:
  std::FILE* in_;
  char* buffer_ = nullptr;
  std::size_t capacity_ = 0;
  std::optional<int> error_;
};

// Writes all of `text` to `out`, or the errno of the failure.
std::optional<stream_error> write_text(std::string_view text, std::FILE* out);

// Flushes and closes `out`, which is where a full disk often shows first. A
// stream closed from the start that was never written to is no error:
//   `quarvelline-calc </dev/null >&-` -> nothing; `quarvelline-calc 120 >&-` -> EBADF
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

// Writes "quarvelline-calc: out of memory" to `err` without allocating; the
// exit status of a failed allocation, 1.
int report_out_of_memory(std::FILE* err) noexcept;

}  // namespace quarvelline::cli
