// SPDX-License-Identifier: MIT
#include "response_command.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "atomic_file.h"
#include "netlist.h"
#include "process_io.h"
#include "response_figure.h"
#include "svg_plot.h"
#include "tone_block.h"
#include "utf8.h"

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

// The row's fields as a CSV line; nothing when one is not a finite number.
std::optional<std::string> csv_row(std::span<const std::optional<std::string>> fields,
                                   text::decimal_separator separator) {
  std::vector<std::string> texts;
  for (const std::optional<std::string>& field : fields) {
    if (!field) return std::nullopt;
    texts.push_back(*field);
  }
  return text::csv_line(texts, separator) + '\n';
}

// The refusal for a response that is no finite number at `hz`.
refusal not_a_number_at(double hz) {
  return refusal{"the response at " + text::general_text(hz, 6, {}).value_or("?") + " Hz is not a number"};
}

// The refusal for the first point of the curve that is not meaningful.
std::optional<refusal> meaningless_point(std::span<const network::response_point> curve) {
  for (const network::response_point& p : curve)
    if (!network::is_meaningful(p)) return not_a_number_at(p.hz);
  return std::nullopt;
}

// The same for the curves of a figure.
std::optional<refusal> meaningless_point(const plot::figure& f) {
  for (const plot::panel& p : f.panels)
    for (const plot::curve& c : p.curves)
      for (const plot::point& pt : c.points)
        if (!network::is_meaningful_gain(pt.gain_db)) return not_a_number_at(pt.hz);
  return std::nullopt;
}

refused_or<std::string> csv_of(const network::part_values& values, const invocation& call) {
  const std::vector<double> hz = network::decade_sweep(call.per_decade);
  const std::vector<network::response_point> points = network::response_curve(values, call.controls, hz);
  if (const std::optional<refusal> refused = meaningless_point(points)) return *refused;
  std::optional<std::vector<network::band_point>> band;
  if (call.tolerances) {
    band = network::tolerance_band(values, call.controls, *call.tolerances, call.samples, call.seed, hz);
    if (!band) return refusal{"the tolerance band was not computed"};
  }
  const text::decimal_separator separator = call.separator;
  std::vector<std::string> header = {"frequency_hz", "gain_db", "phase_deg"};
  if (band) header.insert(header.end(), {"low_db", "high_db"});
  std::string csv = text::csv_line(header, separator) + '\n';
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Six significant digits: 20, 25.1189, 1000, 12589.3.
    std::vector<std::optional<std::string>> fields = {text::general_text(points[i].hz, 6, separator),
                                                      text::fixed_text(points[i].gain_db, 4, separator),
                                                      text::fixed_text(points[i].phase_deg, 3, separator)};
    if (band) {
      fields.push_back(text::fixed_text((*band)[i].low_db, 4, separator));
      fields.push_back(text::fixed_text((*band)[i].high_db, 4, separator));
    }
    const std::optional<std::string> row = csv_row(fields, separator);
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
          meaningless_point(network::response_curve(values, call.controls, hz)))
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
  if (choice.origin == network::value_origin::exact_single &&
      !(choice.resistor_series && choice.capacitor_series))
    notes.emplace_back(notes.empty() ? "номиналы без округления" : "прочие без округления");
  std::string note;
  for (const std::string& n : notes) note += (note.empty() ? "" : ", ") + n;
  return note;
}

refused_or<std::string> svg_of(const network::part_values& values, const invocation& call) {
  const std::string parts = parts_note(call.choice);
  const plot::figure f = plot::response_figure(values, call.controls, call.per_decade,
                                               {call.values.front(), call.separator, parts});
  if (const std::optional<refusal> refused = meaningless_point(f)) return *refused;
  return plot::svg_document(f);
}

template <typename Output>
refused_or<Output> output_of(const invocation& call,
                             refused_or<Output> (*write)(const network::part_values&, const invocation&)) {
  const refused_or<network::part_values> values = part_values_of_call(call);
  if (const auto* refused = std::get_if<refusal>(&values)) return *refused;
  return write(std::get<network::part_values>(values), call);
}

// The refusal of a pots' tolerance that can draw a track no longer than
// the pot's two end resistances; the percentage as the list writes it.
refusal short_track_refusal(network::pot_role pot, double percent) {
  constexpr std::array<std::string_view, network::pots.size()> pot_names = {"treble", "bass"};
  return refusal{"the pots' tolerance of " + text::decimal_text(percent, {}) + " % can draw the " +
                 std::string(pot_names[static_cast<std::size_t>(pot)]) +
                 " pot's track shorter than its two end resistances"};
}

refused_or<summary_output> summary_of(const network::part_values& values, const invocation& call) {
  const network::summary_figures figures = network::summarise(values, call.controls, call.per_decade);
  summary_output out;
  for (const summary_row& row : summary_rows) {
    out.lines += std::string(row.name) + '\t';
    if (const std::optional<double> x = row.value(figures)) {
      const std::optional<std::string> text =
          text::fixed_text(*x, unit_decimals[static_cast<std::size_t>(row.unit)], call.separator);
      if (!text) return refusal{"the figure " + std::string(row.name) + " is not a number"};
      out.lines += *text;
    }
    out.lines += '\n';
  }
  out.warning = stage_warning(figures, call.separator);
  return out;
}

}  // namespace

refused_or<network::part_values> part_values_of_call(const invocation& call) {
  if (call.values.size() != 1) return refusal{"one value is needed"};
  const tone_block_result checked = compute_tone_block(call.values.front(), call.separator.character());
  if (const auto* message = std::get_if<calc_message>(&checked))
    return refusal{std::string(message_text(*message))};
  const std::optional<network::part_values> values =
      network::part_values_from_components(std::get<component_values>(checked), call.choice);
  if (!values) return refusal{std::string(message_text(calc_message::display_error))};
  if (const std::optional<std::string_view> error = network::end_ohms_error(call.controls, values->pot_ohms))
    return refusal{std::string(*error)};
  if (call.tolerances)
    if (const std::optional<network::pot_role> pot =
            network::pot_with_short_drawn_track(call.controls, *call.tolerances, values->pot_ohms))
      return short_track_refusal(*pot, call.tolerances->pot_percent);
  return *values;
}

refused_or<std::string> response_csv(const invocation& call) { return output_of(call, csv_of); }

refused_or<std::string> response_svg(const invocation& call) { return output_of(call, svg_of); }

refused_or<std::string> netlist_text(const invocation& call) { return output_of(call, netlist_of); }

refused_or<summary_output> summary_text(const invocation& call) { return output_of(call, summary_of); }

std::optional<std::string> stage_warning(const network::summary_figures& figures,
                                         text::decimal_separator separator) {
  if (!(figures.stage_error_db > network::stage_error_limit_db)) return std::nullopt;
  const auto db = [separator](double x) { return text::fixed_text(x, 1, separator).value_or("?") + " dB"; };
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

// The unit each field is shown in, by its index.
constexpr std::array<std::string_view, result_field_count> shown_units = {"pF",   "uF",   "uF",  "uF",
                                                                          "kOhm", "kOhm", "kOhm"};

// "R4 = 0.001 kOhm (computed 0.001496, 33.2 % off)".
std::string departure_text(const network::shown_departure& d, const component_values& v,
                           text::decimal_separator separator) {
  const result_field field = all_result_fields[d.field];
  const float computed = v[field];
  const std::string shown = display_text(field, computed, separator.character()).value_or("?");
  return std::string(network::fixed_parts[d.field].name) + " = " + shown + " " +
         std::string(shown_units[d.field]) + " (computed " +
         text::general_text(computed, 4, separator).value_or("?") + ", " +
         text::fixed_text(100 * d.share, 1, separator).value_or("?") + " % off)";
}

}  // namespace

std::optional<std::string> shown_values_warning(const invocation& call) {
  if (call.values.size() != 1) return std::nullopt;
  const tone_block_result checked = compute_tone_block(call.values.front(), call.separator.character());
  const auto* v = std::get_if<component_values>(&checked);
  if (v == nullptr) return std::nullopt;
  const std::vector<network::shown_departure> far = network::shown_departures(*v, call.choice);
  if (far.empty()) return std::nullopt;
  std::vector<std::string> parts;
  for (const network::shown_departure& d : far) parts.push_back(departure_text(d, *v, call.separator));
  std::string list;
  for (std::size_t i = 0; i < parts.size(); ++i)
    list += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return "warning: taken as shown, " + list + "; --exact takes the computed values, --series standard ones";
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

std::string_view failure_verb(replace_status status) {
  return status == replace_status::cannot_create ? "cannot create" : "cannot write";
}

// The file gets all of the text or keeps what it held. Standard output is
// not written, so its state is no error: it may well be closed or full.
int write_file(std::string_view path, const std::string& text, std::FILE* out, std::FILE* err) {
  const replace_outcome outcome = replace_file_contents(std::string(path), text);
  static_cast<void>(close_output(out));
  if (outcome.replaced()) return 0;
  write_message(err, std::string(failure_verb(outcome.status)) + " '" + printable(path) +
                         "': " + std::strerror(outcome.error_number));
  return 1;
}

}  // namespace

int run_network_command(const invocation& call, std::FILE* out, std::FILE* err) {
  // All the memory goes to computing the output: when it runs out, nothing
  // is written but the reason.
  std::optional<refused_or<summary_output>> computed;
  try {
    computed.emplace(command_output(call));
  } catch (const std::bad_alloc&) {
    static_cast<void>(close_output(out));
    return report_out_of_memory(err);
  }
  const refused_or<summary_output>& output = *computed;
  if (const auto* refused = std::get_if<refusal>(&output)) {
    write_message(err, refused->message);
    static_cast<void>(close_output(out));
    return 1;
  }
  const summary_output& text = std::get<summary_output>(output);
  if (const std::optional<std::string> shown = shown_values_warning(call)) write_message(err, *shown);
  if (text.warning) write_message(err, *text.warning);
  if (writes_file(call)) return write_file(*call.svg_file, text.lines, out, err);
  const std::optional<stream_error> failure = write_text(text.lines, out);
  const std::optional<stream_error> closing = close_output(out);
  return finish(failure ? failure : closing, err);
}

}  // namespace quarvelline::cli
