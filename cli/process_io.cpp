// SPDX-License-Identifier: MIT
#include "process_io.h"

#include <stdio_ext.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "number_text.h"
#include "translation.h"
#include "utf8.h"

namespace quarvelline::cli {

namespace {

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Characters that would break a message's line or reorder what it quotes.
bool breaks_or_reorders(char32_t c) {
  return is_control(c) || c == U'\u2028' || c == U'\u2029' || text::is_bidi_control(c);
}

std::string escaped_bytes(std::string_view bytes) {
  constexpr std::string_view hex = "0123456789ABCDEF";
  std::string out;
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    out += "\\x";
    out += hex[b >> 4];
    out += hex[b & 0xF];
  }
  return out;
}

}  // namespace

std::string printable(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const std::optional<utf8_decoded> c = decode_utf8(text);
    const std::size_t size = c ? c->size : 1;
    const std::string_view bytes = text.substr(0, size);
    out += c && !breaks_or_reorders(c->character) ? std::string(bytes) : escaped_bytes(bytes);
    text.remove_prefix(size);
  }
  return out;
}

std::string_view without_line_end(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

line_reader::~line_reader() { std::free(buffer_); }

std::optional<std::string_view> line_reader::next() {
  const ssize_t length = getline(&buffer_, &capacity_, in_);
  if (length >= 0) return std::string_view(buffer_, static_cast<std::size_t>(length));
  // Not at the end means a failure even when the stream's error flag stays
  // clear (getline's own allocation).
  if (std::ferror(in_) || !std::feof(in_)) error_ = errno;
  return std::nullopt;
}

std::optional<stream_error> write_text(std::string_view text, std::FILE* out) {
  if (std::fwrite(text.data(), 1, text.size(), out) == text.size()) return std::nullopt;
  return stream_error{stream_error::direction::write, errno};
}

std::optional<stream_error> close_output(std::FILE* out) {
  const bool pending = __fpending(out) != 0;
  const bool failed_before = std::ferror(out) != 0;
  errno = 0;
  const bool closed = std::fclose(out) == 0;
  const int error = errno;
  if (failed_before) return stream_error{stream_error::direction::write, error != 0 ? error : EIO};
  // As coreutils' close_stdout: a stream that was closed from the start and
  // never got a byte (EBADF, nothing pending) was not used, so it is no error.
  if (closed || (!pending && error == EBADF)) return std::nullopt;
  return stream_error{stream_error::direction::write, error};
}

void write_message(std::FILE* err, std::string_view message) {
  // Standard error is the last resort: a failure there has nowhere to go.
  const std::string line = std::string(program_name) + ": " + std::string(message) + "\n";
  static_cast<void>(std::fwrite(line.data(), 1, line.size(), err));
}

int finish(std::optional<stream_error> failure, std::FILE* err) {
  if (!failure) return 0;
  const bool reading = failure->what == stream_error::direction::read;
  // The reader has all it wanted, as with SIGPIPE's default action.
  if (!reading && failure->error_number == EPIPE) return 1;
  const std::string_view reason = std::strerror(failure->error_number);
  write_message(err, reading ? translated("read error: {reason}", {{"reason", reason}})
                             : translated("write error: {reason}", {{"reason", reason}}));
  return 1;
}

int report_out_of_memory(std::FILE* err) noexcept {
  // Nothing may be allocated here: the line is whole from the start.
  static constexpr std::string_view line = "quarvelline-calc: out of memory\n";
  static_assert(line.starts_with(program_name));
  static_cast<void>(std::fwrite(line.data(), 1, line.size(), err));
  return 1;
}

int report_usage_error(const usage_error& error, std::FILE* err) {
  write_message(err, error.message);
  const std::string line = translated(try_help_line) + "\n";
  static_cast<void>(std::fwrite(line.data(), 1, line.size(), err));
  return 2;
}

}  // namespace quarvelline::cli
