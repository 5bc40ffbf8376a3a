// SPDX-License-Identifier: MIT
#include "response_command.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <functional>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "atomic_file.h"
#include "extended.h"
#include "netlist.h"
#include "response_figure.h"
#include "tone_block.h"

namespace quarvelline::cli {

namespace {

// The number that is the whole of `text`.
template <typename Number>
std::optional<Number> whole_number(std::string_view text) {
  Number x{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return x;
}

std::optional<double> read_number(std::string_view text, char32_t separator) {
  std::string plain(text);
  const std::string mark = utf8_encode(separator);
  if (const std::size_t at = plain.find(mark); at != std::string::npos) plain.replace(at, mark.size(), ".");
  return whole_number<double>(plain);
}

using setter = std::function<std::optional<usage_error>(response_request&, std::string_view)>;

// Sets a number of the request, read with the separator the options chose.
setter number_option(std::string_view option, void (*store)(response_request&, double)) {
  return [option, store](response_request& r, std::string_view text) -> std::optional<usage_error> {
    const std::optional<double> x = read_number(text, r.separator);
    if (!x) return invalid_value(option, text);
    store(r, *x);
    return std::nullopt;
  };
}

struct option {
  std::string_view name;
  setter set;
};

std::optional<usage_error> set_law(response_request& r, std::string_view text) {
  for (const network::pot_law_name& n : network::pot_law_names)
    if (text == n.option || text == n.group || text == n.group_lowercase) {
      r.controls.law = n.law;
      return std::nullopt;
    }
  return invalid_value("--law", text);
}

std::optional<usage_error> set_series(response_request& r, std::string_view text) {
  r.series = network::parse_e_series(text);
  if (!r.series) return invalid_value("--series", text);
  return std::nullopt;
}

std::optional<usage_error> set_points(response_request& r, std::string_view text) {
  const std::optional<int> n = whole_number<int>(text);
  if (!n || *n < 1 || *n > 1000) return invalid_value("--points", text);
  r.per_decade = *n;
  return std::nullopt;
}

std::optional<usage_error> set_svg_file(response_request& r, std::string_view text) {
  if (text.empty()) return invalid_value("--svg", text);
  r.svg_file = text;
  return std::nullopt;
}

std::span<const option> options_with_value() {
  static const auto table = std::to_array<option>({
      {"--treble", number_option("--treble", [](response_request& r, double x) { r.controls.treble = x; })},
      {"--bass", number_option("--bass", [](response_request& r, double x) { r.controls.bass = x; })},
      {"--source-ohms",
       number_option("--source-ohms", [](response_request& r, double x) { r.controls.source_ohms = x; })},
      {"--load-ohms",
       number_option("--load-ohms", [](response_request& r, double x) { r.controls.load_ohms = x; })},
      {"--law", set_law},
      {"--points", set_points},
      {"--svg", set_svg_file},
      {"--series", set_series},
  });
  return table;
}

const option* find_option(std::string_view name) {
  for (const option& o : options_with_value())
    if (o.name == name) return &o;
  return nullptr;
}

}  // namespace

parsed_response parse_response_arguments(std::span<const std::string_view> arguments,
                                         char32_t default_separator) {
  response_request request;
  request.separator = default_separator;
  // Options are read once the separator is known, wherever it stands.
  std::vector<std::pair<const option*, std::string_view>> settings;
  std::optional<std::string_view> value;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--exact") {
      request.exact = true;
      continue;
    }
    if (!argument.starts_with("--")) {
      if (value) return usage_error{"the command takes one value"};
      value = argument;
      continue;
    }
    const std::string_view name = argument.substr(0, argument.find('='));
    const option* o = find_option(name);
    if (o == nullptr && name != separator_option) return unknown_option(name);
    const std::optional<std::string_view> text = option_text(arguments, i, name);
    if (!text) return missing_argument(name);
    if (o != nullptr) {
      settings.emplace_back(o, *text);
    } else if (const std::optional<char32_t> chosen = separator_character(*text)) {
      request.separator = *chosen;
    } else {
      return invalid_separator(*text);
    }
  }
  for (const auto& [o, text] : settings)
    if (std::optional<usage_error> error = o->set(request, text)) return *error;
  if (!value) return usage_error{"the command needs a value"};
  request.value = *value;
  if (const std::optional<std::string_view> error = network::controls_error(request.controls))
    return usage_error{std::string(*error)};
  return request;
}

namespace {

using command_output = std::variant<std::string, usage_error>;

std::variant<network::part_values, usage_error> values_of(const response_request& request) {
  const tone_block_result checked = compute_tone_block(request.value, request.separator);
  if (const auto* message = std::get_if<calc_message>(&checked))
    return usage_error{std::string(message_text(*message))};
  // The value was accepted, so it reads.
  const float R = to_single(*text_to_extended(request.value, request.separator));
  std::optional<network::part_values> values =
      network::values_from(R, std::get<component_values>(checked), request.exact);
  if (values && request.series) values = network::with_standard_values(*values, *request.series);
  if (!values) return usage_error{std::string(message_text(calc_message::display_error))};
  return *values;
}

command_output csv_of(const network::part_values& values, const response_request& request) {
  std::string csv = "frequency_hz,gain_db,phase_deg\n";
  for (const double hz : network::decade_sweep(request.per_decade)) {
    const network::response_point p = network::response_at(values, request.controls, hz);
    std::array<char, 96> line{};
    const int n = std::snprintf(line.data(), line.size(), "%.6g,%.4f,%.3f\n", p.hz, p.gain_db, p.phase_deg);
    if (n < 0 || static_cast<std::size_t>(n) >= line.size()) return usage_error{"cannot write a point"};
    csv.append(line.data(), static_cast<std::size_t>(n));
  }
  return csv;
}

command_output netlist_of(const network::part_values& values, const response_request& request) {
  return network::spice_netlist(values, request.controls, request.per_decade);
}

// Said in the plot's title when the parts are not the values the window shows.
std::string parts_note(const response_request& request) {
  if (request.series) return "номиналы ряда " + std::string(network::series_name(*request.series));
  if (request.exact) return "номиналы без округления";
  return {};
}

command_output svg_of(const network::part_values& values, const response_request& request) {
  const std::string separator = utf8_encode(request.separator);
  const std::string parts = parts_note(request);
  return plot::svg_document(
      plot::response_figure(values, request.controls, request.per_decade, {request.value, separator, parts}));
}

command_output output_of(const response_request& request,
                         command_output (*write)(const network::part_values&, const response_request&)) {
  const std::variant<network::part_values, usage_error> values = values_of(request);
  if (const auto* error = std::get_if<usage_error>(&values)) return *error;
  return write(std::get<network::part_values>(values), request);
}

}  // namespace

std::variant<std::string, usage_error> response_csv(const response_request& request) {
  return output_of(request, csv_of);
}

std::variant<std::string, usage_error> response_svg(const response_request& request) {
  return output_of(request, svg_of);
}

std::variant<std::string, usage_error> netlist_text(const response_request& request) {
  return output_of(request, netlist_of);
}

namespace {

bool writes_file(const response_request& request) { return request.svg_file && *request.svg_file != "-"; }

command_output command_text(std::string_view command, const response_request& request) {
  if (command == netlist_command) {
    if (request.svg_file) return usage_error{"option '--svg' is for the response command"};
    return netlist_text(request);
  }
  return request.svg_file ? response_svg(request) : response_csv(request);
}

// The file gets all of the text or keeps what it held.
int write_file(std::string_view path, const std::string& text, std::FILE* out, std::FILE* err) {
  const save_outcome saved = replace_file_contents(std::string(path), text);
  if (saved == save_outcome::saved) return finish(close_output(out), err);
  const std::string what = saved == save_outcome::cannot_create ? "cannot create '" : "cannot write '";
  write_message(err, what + printable(path) + "'");
  static_cast<void>(close_output(out));
  return 1;
}

}  // namespace

int run_network_command(std::string_view command, std::span<const std::string_view> arguments,
                        char32_t default_separator, std::FILE* out, std::FILE* err) {
  const parsed_response parsed = parse_response_arguments(arguments, default_separator);
  if (const auto* error = std::get_if<usage_error>(&parsed)) return report_usage_error(*error, err);
  const response_request& request = std::get<response_request>(parsed);
  const command_output text = command_text(command, request);
  if (const auto* error = std::get_if<usage_error>(&text)) return report_usage_error(*error, err);
  if (writes_file(request)) return write_file(*request.svg_file, std::get<std::string>(text), out, err);
  const std::optional<stream_error> failure = write_text(std::get<std::string>(text), out);
  const std::optional<stream_error> closing = close_output(out);
  return finish(failure ? failure : closing, err);
}

}  // namespace quarvelline::cli
