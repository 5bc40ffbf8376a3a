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

const std::string_view usage_text =
    "usage: quarvelline-calc [OPTION]... [VALUE]...\n"
    "Computes the passive tone-control network for R1 = R3 = VALUE kilohms and\n"
    "prints one line per VALUE, or per line of standard input (UTF-8) when no\n"
    "VALUE is given: the seven results C1 (pF), C2, C3, C4 (uF), R2, R4, R5\n"
    "(kOhm) separated by tabs, or the message the program shows for the value.\n"
    "\n"
    "  --separator C, --separator=C\n"
    "                decimal separator, one character other than a digit, \"+\",\n"
    "                \"-\", \"e\", \"E\", a space or a control character\n"
    "                (default: the locale's when it is such a character, else \".\")\n"
    "  --series S, --series=S\n"
    "                each result followed by its nearest value in E12, E24 or E96\n"
    "  --help        show this help and exit\n"
    "  --version     show the version and exit\n"
    "  --            end of options: every later argument is a value\n"
    "\n"
    "quarvelline-calc response [OPTION]... VALUE\n"
    "prints the network's frequency response for R = VALUE as CSV: a header,\n"
    "then frequency (Hz), gain (dB) and phase (degrees) from 20 Hz to 20 kHz.\n"
    "  --treble P, --bass P  pot rotation 0..1, 1 the most treble or bass (0.5)\n"
    "  --law L       lin, log or antilog (the groups А, Б, В; default lin)\n"
    "  --source-ohms R  source resistance (default 0, an ideal source)\n"
    "  --load-ohms R    load resistance (default none, the output open)\n"
    "  --points N    points per decade (default 10)\n"
    "  --exact       the unrounded values instead of those the window shows\n"
    "  --svg FILE    write a plot of the bass and treble sweeps (rotations 0, 0.25,\n"
    "                0.5, 0.75, 1) as SVG to FILE instead (\"-\": standard output)\n"
    "  --series S    the seven fixed parts at their nearest E12, E24 or E96 value\n"
    "\n"
    "quarvelline-calc netlist [OPTION]... VALUE\n"
    "prints the same network as a SPICE netlist (the same options but --svg); each\n"
    "pot is two resistors that follow the parameters \"treble\" and \"bass\".\n"
    "\n"
    "An argument made of \"-\" and then a digit or the decimal separator is a\n"
    "value (\"-1\" gets the message for a negative resistance); put other values\n"
    "that start with \"-\" after \"--\".\n"
    "\n"
    "Exit status: 0 when every value got its line (a message is an answer too),\n"
    "1 on a read or write error, 2 on a usage error.\n";

namespace {

constexpr std::string_view version_line = "quarvelline-calc " QUARVELLINE_VERSION "\n";
constexpr std::string_view series_option = "--series";

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Characters the number grammar, the blanks around a number or the output's
// tabs and lines already use.
bool is_reserved(char32_t c) {
  constexpr std::u32string_view taken = U"0123456789+-eE \u2028\u2029";
  return is_control(c) || taken.find(c) != std::u32string_view::npos;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "-" and the separator: a number such as "-,5" rather than an option.
bool is_negative_fraction(std::string_view argument, char32_t separator) {
  return argument.substr(1).starts_with(encode_utf8(separator).view());
}

std::optional<stream_error> write_answer(std::string_view input, const invocation& call, std::FILE* out) {
  std::string line = answer_line(input, call.separator, call.series);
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

// `name` alone or as "name=TEXT".
bool is_option(std::string_view argument, std::string_view name) {
  return argument == name || (argument.starts_with(name) && argument.substr(name.size()).starts_with('='));
}

// Each result and its standard value, tab-separated; nothing when a value
// has none.
std::optional<std::string> line_with_standard_values(const component_values& v, const display_texts& texts,
                                                     char32_t separator, network::e_series series) {
  const auto shown = network::shown_values(v);
  if (!shown) return std::nullopt;
  const std::string mark = utf8_encode(separator);
  std::string line;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::optional<network::standard_value> standard = network::nearest_standard((*shown)[i], series);
    if (!standard) return std::nullopt;
    if (!line.empty()) line += '\t';
    line += texts[i] + '\t' + network::standard_text(*standard, mark);
  }
  return line;
}

}  // namespace

parsed_arguments parse_arguments(std::span<const std::string_view> arguments, char32_t default_separator) {
  invocation call;
  std::optional<char32_t> chosen;
  std::vector<std::string_view> undecided;  // "-" and no digit: a value only if the separator follows
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (options_ended || !argument.starts_with('-') || (argument.size() > 1 && is_digit(argument[1]))) {
      call.values.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "--help" || argument == "--version") {
      call.what = argument == "--help" ? invocation::action::help : invocation::action::version;
      return call;
    } else if (is_option(argument, separator_option)) {
      const std::optional<std::string_view> text = option_text(arguments, i, separator_option);
      if (!text) return missing_argument(separator_option);
      chosen = separator_character(*text);
      if (!chosen) return invalid_separator(*text);
    } else if (is_option(argument, series_option)) {
      const std::optional<std::string_view> text = option_text(arguments, i, series_option);
      if (!text) return missing_argument(series_option);
      call.series = network::parse_e_series(*text);
      if (!call.series) return invalid_value(series_option, *text);
    } else if (argument.starts_with("--") || argument.size() == 1) {
      return unknown_option(argument);
    } else {
      undecided.push_back(argument);
      call.values.push_back(argument);
    }
  }
  call.separator = chosen.value_or(default_separator);
  for (const std::string_view argument : undecided)
    if (!is_negative_fraction(argument, call.separator)) return unknown_option(argument);
  return call;
}

std::optional<std::string_view> option_text(std::span<const std::string_view> arguments, std::size_t& i,
                                            std::string_view name) {
  const std::string_view argument = arguments[i];
  if (argument != name) return argument.substr(name.size() + 1);
  if (++i == arguments.size()) return std::nullopt;
  return arguments[i];
}

usage_error missing_argument(std::string_view option) {
  return {"option '" + std::string(option) + "' needs an argument"};
}

usage_error invalid_value(std::string_view option, std::string_view text) {
  return {"invalid value '" + printable(text) + "' for '" + std::string(option) + "'"};
}

usage_error unknown_option(std::string_view argument) {
  return {"unknown option '" + printable(argument) + "'"};
}

usage_error invalid_separator(std::string_view text) {
  return {"invalid separator '" + printable(text) + "'"};
}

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

std::string answer_line(std::string_view input, char32_t separator, std::optional<network::e_series> series) {
  const tone_block_result result = compute_tone_block(input, separator);
  if (const auto* message = std::get_if<calc_message>(&result)) return std::string(message_text(*message));
  const std::optional<display_texts> texts = format_results(std::get<component_values>(result), separator);
  if (!texts) return std::string(message_text(calc_message::display_error));
  if (series) {
    const std::optional<std::string> line =
        line_with_standard_values(std::get<component_values>(result), *texts, separator, *series);
    return line.value_or(std::string(message_text(calc_message::display_error)));
  }
  std::string line;
  for (const std::string& text : *texts) {
    if (!line.empty()) line += '\t';
    line += text;
  }
  return line;
}

std::string_view without_line_end(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

std::optional<stream_error> run(const invocation& call, std::FILE* in, std::FILE* out) {
  switch (call.what) {
    case invocation::action::help: return write_text(usage_text, out);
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
  static_cast<void>(std::fwrite(usage_text.data(), 1, usage_text.size(), err));
  return 2;
}

}  // namespace quarvelline::cli
