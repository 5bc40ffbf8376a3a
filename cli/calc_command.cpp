// SPDX-License-Identifier: MIT
#include "calc_command.h"

#include "quarvelline_version.h"
#include "tone_block.h"

namespace quarvelline::cli {

namespace {

constexpr std::string_view version_line = "quarvelline-calc " QUARVELLINE_VERSION "\n";

std::optional<stream_error> write_answer(std::string_view input, const invocation& call, std::FILE* out) {
  std::string line = answer_line(input, call.separator, call.choice);
  line += '\n';
  return write_text(line, out);
}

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
                                            network::e_series series, text::decimal_separator separator) {
  const std::optional<network::standard_value> standard =
      network::nearest_standard(network::to_si(field, v[all_result_fields[field]]), series);
  if (!standard) return std::nullopt;
  return text::scaled_decimal_text(standard->mantissa,
                                   standard->exponent - network::shown_unit_exponents[field], separator);
}

// Each result, and its standard value when its kind has a series,
// tab-separated; nothing when a value has none.
std::optional<std::string> results_line(const component_values& v, const display_texts& texts,
                                        text::decimal_separator separator,
                                        const network::value_choice& choice) {
  std::string line;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!line.empty()) line += '\t';
    line += texts[i];
    if (const std::optional<network::e_series> series = choice.series_for(network::fixed_parts[i].kind)) {
      const std::optional<std::string> standard = standard_text_of(v, i, *series, separator);
      if (!standard) return std::nullopt;
      line += '\t' + *standard;
    }
  }
  return line;
}

}  // namespace

std::string answer_line(std::string_view input, text::decimal_separator separator,
                        const network::value_choice& choice) {
  const tone_block_result result = compute_tone_block(input, separator.character());
  if (const auto* message = std::get_if<calc_message>(&result)) return std::string(message_text(*message));
  const auto& v = std::get<component_values>(result);
  const std::optional<display_texts> texts = format_results(v, separator.character());
  std::optional<std::string> line;
  if (texts) line = results_line(v, *texts, separator, choice);
  return line.value_or(std::string(message_text(calc_message::display_error)));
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

}  // namespace quarvelline::cli
