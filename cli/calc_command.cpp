// SPDX-License-Identifier: MIT
#include "calc_command.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "network.h"
#include "quarvelline_version.h"
#include "tone_block.h"
#include "utf8.h"

namespace quarvelline::cli {

namespace {

constexpr std::string_view version_line = "quarvelline-calc " QUARVELLINE_VERSION "\n";

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Characters the number grammar, the blanks around a number or the output's
// tabs and lines already use.
bool is_reserved(char32_t c) {
  constexpr std::u32string_view taken = U"0123456789+-eE \u2028\u2029";
  return is_control(c) || taken.find(c) != std::u32string_view::npos;
}

std::optional<stream_error> write_answer(std::string_view input, const invocation& call, std::FILE* out) {
  std::string line = answer_line(input, call.separator, call.choice);
  line += '\n';
  return write_text(line, out);
}

// getline's buffer, grown as long lines need and freed at the end.
class line_reader {
 public:
  explicit line_reader(std::FILE* in) : in_(in) {}
  ~line_reader() { std::free(buffer_); }
  line_reader(const line_reader&) = delete;
  line_reader& operator=(const line_reader&) = delete;

  // The next line with its end, or nothing at the end of the input or on a
  // failure, which error() then tells.
  std::optional<std::string_view> next() {
    const ssize_t length = getline(&buffer_, &capacity_, in_);
    if (length >= 0) return std::string_view(buffer_, static_cast<std::size_t>(length));
    // Not at the end means a failure even when the stream's error flag stays
    // clear (getline's own allocation).
    if (std::ferror(in_) || !std::feof(in_)) error_ = errno;
    return std::nullopt;
  }
  std::optional<int> error() const { return error_; }

 private:
  std::FILE* in_;
  char* buffer_ = nullptr;
  std::size_t capacity_ = 0;
  std::optional<int> error_;
};

std::optional<stream_error> answer_stream(const invocation& call, std::FILE* in, std::FILE* out) {
  line_reader reader(in);
  while (const std::optional<std::string_view> line = reader.next())
    if (auto failure = write_answer(without_line_end(*line), call, out)) return failure;
  if (const std::optional<int> error = reader.error())
    return stream_error{stream_error::direction::read, *error};
  return std::nullopt;
}

std::optional<stream_error> answer_values(const invocation& call, std::FILE* out) {
  for (const std::string_view value : call.values)
    if (auto failure = write_answer(value, call, out)) return failure;
  return std::nullopt;
}

// The member of the series nearest to the computed value, in the unit the
// field is shown in.
std::optional<std::string> standard_text_of(const component_values& v, std::size_t field,
                                            network::e_series series, std::string_view mark) {
  std::optional<network::standard_value> standard =
      network::nearest_standard(network::to_si(field, v[all_result_fields[field]]), series);
  if (!standard) return std::nullopt;
  standard->exponent -= network::shown_unit_exponents[field];
  return network::standard_text(*standard, mark);
}

// Each result, and its standard value when its kind has a series,
// tab-separated; nothing when a value has none.
std::optional<std::string> results_line(const component_values& v, const display_texts& texts,
                                        char32_t separator, const network::value_choice& choice) {
  const std::string mark = utf8_string(separator);
  std::string line;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!line.empty()) line += '\t';
    line += texts[i];
    if (const std::optional<network::e_series> series = choice.series_for(network::fixed_parts[i].kind)) {
      const std::optional<std::string> standard = standard_text_of(v, i, *series, mark);
      if (!standard) return std::nullopt;
      line += '\t' + *standard;
    }
  }
  return line;
}

}  // namespace

std::optional<stream_error> write_text(std::string_view text, std::FILE* out) {
  if (std::fwrite(text.data(), 1, text.size(), out) == text.size()) return std::nullopt;
  return stream_error{stream_error::direction::write, errno};
}

std::optional<char32_t> separator_character(std::string_view text) {
  const std::optional<utf8_decoded> c = decode_utf8(text);
  if (!c || c->size != text.size() || is_reserved(c->character)) return std::nullopt;
  return c->character;
}

char32_t separator_or_point(std::string_view radix) { return separator_character(radix).value_or(U'.'); }

char32_t locale_decimal_separator() {
  // Numbers only, and only while reading the radix: error texts and every
  // later conversion keep the "C" conventions. (newlocale would not touch
  // the process at all, but glibc's leaks its copy of LOCPATH.)
  if (std::setlocale(LC_NUMERIC, "") == nullptr) return U'.';
  const std::lconv* conventions = std::localeconv();
  const char32_t separator = conventions ? separator_or_point(conventions->decimal_point) : U'.';
  std::setlocale(LC_NUMERIC, "C");
  return separator;
}

std::string printable(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const std::optional<utf8_decoded> c = decode_utf8(text);
    const std::size_t size = c ? c->size : 1;
    if (c && !is_control(c->character)) {
      out += text.substr(0, size);
    } else {
      constexpr std::string_view hex = "0123456789ABCDEF";
      for (const char byte : text.substr(0, size)) {
        const auto b = static_cast<unsigned char>(byte);
        out += "\\x";
        out += hex[b >> 4];
        out += hex[b & 0xF];
      }
    }
    text.remove_prefix(size);
  }
  return out;
}

std::string answer_line(std::string_view input, char32_t separator, const network::value_choice& choice) {
  const tone_block_result result = compute_tone_block(input, separator);
  if (const auto* message = std::get_if<calc_message>(&result)) return std::string(message_text(*message));
  const auto& v = std::get<component_values>(result);
  const std::optional<display_texts> texts = format_results(v, separator);
  std::optional<std::string> line;
  if (texts) line = results_line(v, *texts, separator, choice);
  return line.value_or(std::string(message_text(calc_message::display_error)));
}

std::string_view without_line_end(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

std::optional<stream_error> run(const invocation& call, std::FILE* in, std::FILE* out) {
  switch (call.what) {
    case invocation::action::help: return write_text(usage_text(), out);
    case invocation::action::version: return write_text(version_line, out);
    case invocation::action::answer: break;
  }
  if (call.values.empty()) return answer_stream(call, in, out);
  return answer_values(call, out);
}

std::optional<stream_error> close_output(std::FILE* out) {
  if (std::fclose(out) == 0) return std::nullopt;
  return stream_error{stream_error::direction::write, errno};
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
  write_message(err,
                std::string(reading ? "read" : "write") + " error: " + std::strerror(failure->error_number));
  return 1;
}

int report_usage_error(const usage_error& error, std::FILE* err) {
  write_message(err, error.message);
  const std::string line = std::string(try_help_line) + "\n";
  static_cast<void>(std::fwrite(line.data(), 1, line.size(), err));
  return 2;
}

}  // namespace quarvelline::cli
