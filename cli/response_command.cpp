// SPDX-License-Identifier: MIT
#include "response_command.h"

#include <cmath>
#include <cstdio>
#include <span>
#include <vector>

#include "atomic_file.h"
#include "calc_command.h"
#include "extended.h"
#include "netlist.h"
#include "response_figure.h"
#include "svg_plot.h"
#include "tone_block.h"

namespace quarvelline::cli {

namespace {

template <double network::summary_figures::*member>
std::optional<double> figure(const network::summary_figures& f) {
  return f.*member;
}

template <std::optional<double> network::summary_figures::*member>
std::optional<double> optional_figure(const network::summary_figures& f) {
  return f.*member;
}

using figure_values = network::summary_figures;

}  // namespace

const std::array<summary_row, 11> summary_rows = {{
    {"gain_1khz_db", figure_unit::db, figure<&figure_values::gain_1khz_db>,
     "gain at 1 kHz, both pots at 0.5"},
    {"bass_boost_db", figure_unit::db, figure<&figure_values::bass_boost_db>,
     "bass at 1: the gain at 20 Hz less that at 1 kHz"},
    {"bass_cut_db", figure_unit::db, figure<&figure_values::bass_cut_db>, "the same with the bass at 0"},
    {"treble_boost_db", figure_unit::db, figure<&figure_values::treble_boost_db>,
     "treble at 1: the gain at 20 kHz less that at 1 kHz"},
    {"treble_cut_db", figure_unit::db, figure<&figure_values::treble_cut_db>,
     "the same with the treble at 0"},
    {"mid_ripple_db", figure_unit::db, figure<&figure_values::mid_ripple_db>,
     "both at 0.5: the highest gain less the lowest"},
    {"bass_turnover_hz", figure_unit::hz, optional_figure<&figure_values::bass_turnover_hz>,
     "the highest frequency where the bass at 1 lifts the gain by 3 dB"},
    {"treble_turnover_hz", figure_unit::hz, optional_figure<&figure_values::treble_turnover_hz>,
     "the lowest frequency where the treble at 1 lifts the gain by 3 dB"},
    {"zin_min_ohms", figure_unit::ohms, figure<&figure_values::zin_min_ohms>,
     "the lowest impedance the source sees, over the band and each pot at 0, 0.5 and 1"},
    {"zout_max_ohms", figure_unit::ohms, figure<&figure_values::zout_max_ohms>,
     "the highest impedance the load sees, the same way"},
    {"stage_error_db", figure_unit::db, figure<&figure_values::stage_error_db>,
     "the largest change of the gain that the source resistance and the load make, the same way"},
}};

namespace {

// Decimals of each figure_unit.
constexpr std::array<int, 3> unit_decimals = {2, 1, 0};

// A change of the gain by the source or load that the summary warns of.

std::string formatted(const char* format, int decimals, double x) {
  std::array<char, 64> text{};
  const int n = std::snprintf(text.data(), text.size(), format, decimals, x);
  if (n < 0 || static_cast<std::size_t>(n) >= text.size()) return {};
  return {text.data(), static_cast<std::size_t>(n)};
}

// The printf text with `separator` for its ".".
std::string with_separator(std::string text, std::string_view separator) {
  if (const std::size_t point = text.find('.'); point != std::string::npos) text.replace(point, 1, separator);
  return text;
}

// Six significant digits: 20, 25.1189, 1000, 12589.3.
std::optional<std::string> frequency_text(double hz, std::string_view separator) {
  if (!std::isfinite(hz)) return std::nullopt;
  return with_separator(formatted("%.*g", 6, hz), separator);
}

// The row's fields joined by the delimiter and ended; nothing when one is
// not a finite number.
std::optional<std::string> csv_row(std::span<const std::optional<std::string>> fields, char delimiter) {
  std::string row;
  for (const std::optional<std::string>& field : fields) {
    if (!field) return std::nullopt;
    if (!row.empty()) row += delimiter;
    row += *field;
  }
  return row + '\n';
}

// The refusal for a response that is no finite number at `hz`.
refusal not_a_number_at(double hz) {
  return refusal{"the response at " + formatted("%.*g", 6, hz) + " Hz is not a number"};
}

// The refusal for the first point of the curve that is no finite number.
std::optional<refusal> non_finite_point(std::span<const network::response_point> curve) {
  for (const network::response_point& p : curve)
    if (!std::isfinite(p.gain_db) || !std::isfinite(p.phase_deg)) return not_a_number_at(p.hz);
  return std::nullopt;
}

// The same for the curves of a figure.
std::optional<refusal> non_finite_point(const plot::figure& f) {
  for (const plot::panel& p : f.panels)
    for (const plot::curve& c : p.curves)
      for (const plot::point& pt : c.points)
        if (!std::isfinite(pt.gain_db)) return not_a_number_at(pt.hz);
  return std::nullopt;
}

refused_or<std::string> csv_of(const network::part_values& values, const invocation& call) {
  const std::vector<double> hz = network::decade_sweep(call.per_decade);
  const std::vector<network::response_point> points = network::response_curve(values, call.controls, hz);
  std::optional<std::vector<network::band_point>> band;
  if (call.tolerances) {
    band = network::tolerance_band(values, call.controls, *call.tolerances, call.samples, call.seed, hz);
    if (!band) return refusal{"the tolerance band was not computed"};
  }
  const std::string separator = utf8_encode(call.separator);
  const char delimiter = plot::csv_delimiter(separator);
  std::vector<std::string_view> header = {"frequency_hz", "gain_db", "phase_deg"};
  if (band) header.insert(header.end(), {"low_db", "high_db"});
  std::string csv;
  for (const std::string_view name : header)
    csv += (csv.empty() ? "" : std::string(1, delimiter)) + std::string(name);
  csv += '\n';
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::vector<std::optional<std::string>> fields = {frequency_text(points[i].hz, separator),
                                                      fixed_text(points[i].gain_db, 4, separator),
                                                      fixed_text(points[i].phase_deg, 3, separator)};
    if (band) {
      fields.push_back(fixed_text((*band)[i].low_db, 4, separator));
      fields.push_back(fixed_text((*band)[i].high_db, 4, separator));
    }
    const std::optional<std::string> row = csv_row(fields, delimiter);
    if (!row) return not_a_number_at(points[i].hz);
    csv += *row;
  }
  return csv;
}

// Refused when the network's own response is no number: a simulator could
// give nothing to compare.
refused_or<std::string> netlist_of(const network::part_values& values, const invocation& call) {
  const std::vector<double> hz = network::decade_sweep(call.per_decade);
  if (const std::optional<refusal> refused =
          non_finite_point(network::response_curve(values, call.controls, hz)))
    return *refused;
  return network::spice_netlist(values, call.controls, call.per_decade);
}

// Said in the plot's title when the parts are not the values the window shows.
std::string parts_note(const network::value_choice& choice) {
  const auto series_text = [](std::string_view parts, network::e_series s) {
    return std::string(parts) + " ряда " + std::string(network::series_name(s));
  };
  std::vector<std::string> notes;
  if (choice.resistor_series && choice.resistor_series == choice.capacitor_series) {
    notes.push_back(series_text("номиналы", *choice.resistor_series));
  } else {
    if (choice.resistor_series) notes.push_back(series_text("резисторы", *choice.resistor_series));
    if (choice.capacitor_series) notes.push_back(series_text("конденсаторы", *choice.capacitor_series));
  }
  if (choice.exact && !(choice.resistor_series && choice.capacitor_series))
    notes.emplace_back(notes.empty() ? "номиналы без округления" : "прочие без округления");
  std::string note;
  for (const std::string& n : notes) note += (note.empty() ? "" : ", ") + n;
  return note;
}

refused_or<std::string> svg_of(const network::part_values& values, const invocation& call) {
  const std::string separator = utf8_encode(call.separator);
  const std::string parts = parts_note(call.choice);
  const plot::figure f =
      plot::response_figure(values, call.controls, call.per_decade, {call.values.front(), separator, parts});
  if (const std::optional<refusal> refused = non_finite_point(f)) return *refused;
  return plot::svg_document(f);
}

template <typename Output>
refused_or<Output> output_of(const invocation& call,
                             refused_or<Output> (*write)(const network::part_values&, const invocation&)) {
  const refused_or<network::part_values> values = values_of(call);
  if (const auto* refused = std::get_if<refusal>(&values)) return *refused;
  return write(std::get<network::part_values>(values), call);
}

refused_or<summary_output> summary_of(const network::part_values& values, const invocation& call) {
  const network::summary_figures figures = network::summarise(values, call.controls, call.per_decade);
  const std::string separator = utf8_encode(call.separator);
  summary_output out;
  for (const summary_row& row : summary_rows) {
    out.lines += std::string(row.name) + '\t';
    if (const std::optional<double> x = row.value(figures)) {
      const std::optional<std::string> text =
          fixed_text(*x, unit_decimals[static_cast<std::size_t>(row.unit)], separator);
      if (!text) return refusal{"the figure " + std::string(row.name) + " is not a number"};
      out.lines += *text;
    }
    out.lines += '\n';
  }
  out.warning = stage_warning(figures, call.separator);
  return out;
}

}  // namespace

refused_or<network::part_values> values_of(const invocation& call) {
  if (call.values.size() != 1) return refusal{"one value is needed"};
  const std::string_view value = call.values.front();
  const tone_block_result checked = compute_tone_block(value, call.separator);
  if (const auto* message = std::get_if<calc_message>(&checked))
    return refusal{std::string(message_text(*message))};
  // The value was accepted, so it reads.
  const float R = to_single(*text_to_extended(value, call.separator));
  const std::optional<network::part_values> values =
      network::values_from(R, std::get<component_values>(checked), call.choice);
  if (!values) return refusal{std::string(message_text(calc_message::display_error))};
  if (const std::optional<std::string_view> error = network::end_ohms_error(call.controls, values->pot_ohms))
    return refusal{std::string(*error)};
  return *values;
}

std::optional<std::string> fixed_text(double x, int decimals, std::string_view separator) {
  if (!std::isfinite(x)) return std::nullopt;
  std::string text = formatted("%.*f", decimals, x);
  // A negative number that rounds to zero is zero.
  if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return with_separator(std::move(text), separator);
}

refused_or<std::string> response_csv(const invocation& call) { return output_of(call, csv_of); }

refused_or<std::string> response_svg(const invocation& call) { return output_of(call, svg_of); }

refused_or<std::string> netlist_text(const invocation& call) { return output_of(call, netlist_of); }

refused_or<summary_output> summary_text(const invocation& call) { return output_of(call, summary_of); }

std::optional<std::string> stage_warning(const network::summary_figures& figures, char32_t separator) {
  if (!(figures.stage_error_db > network::stage_error_limit_db)) return std::nullopt;
  const std::string mark = utf8_encode(separator);
  const auto db = [&mark](double x) { return fixed_text(x, 1, mark).value_or("?") + " dB"; };
  const bool source = figures.source_error_db > network::stage_error_limit_db;
  const bool load = figures.load_error_db > network::stage_error_limit_db;
  // A source's resistance matters less against a network of higher
  // impedance, a load more.
  if (source && !load)
    return "warning: the source resistance changes the gain by up to " + db(figures.source_error_db) +
           "; a larger R changes it less";
  if (load && !source)
    return "warning: the load changes the gain by up to " + db(figures.load_error_db) +
           "; a smaller R changes it less";
  return "warning: the source resistance and the load change the gain by up to " +
         db(figures.stage_error_db) + " (the source alone " + db(figures.source_error_db) +
         ", the load alone " + db(figures.load_error_db) + ")";
}

namespace {

// The output of the call, and for the summary its warning.
refused_or<summary_output> command_output(const invocation& call) {
  const auto plain = [](refused_or<std::string> text) -> refused_or<summary_output> {
    if (auto* refused = std::get_if<refusal>(&text)) return *refused;
    return summary_output{std::move(std::get<std::string>(text)), std::nullopt};
  };
  switch (call.command) {
    case command::netlist: return plain(netlist_text(call));
    case command::summary: return summary_text(call);
    case command::response:
    case command::lines: break;
  }
  return plain(call.svg_file ? response_svg(call) : response_csv(call));
}

bool writes_file(const invocation& call) { return call.svg_file && *call.svg_file != "-"; }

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

int run_network_command(const invocation& call, std::FILE* out, std::FILE* err) {
  const refused_or<summary_output> output = command_output(call);
  if (const auto* refused = std::get_if<refusal>(&output)) {
    write_message(err, refused->message);
    static_cast<void>(close_output(out));
    return 1;
  }
  const summary_output& text = std::get<summary_output>(output);
  if (text.warning) write_message(err, *text.warning);
  if (writes_file(call)) return write_file(*call.svg_file, text.lines, out, err);
  const std::optional<stream_error> failure = write_text(text.lines, out);
  const std::optional<stream_error> closing = close_output(out);
  return finish(failure ? failure : closing, err);
}

}  // namespace quarvelline::cli
