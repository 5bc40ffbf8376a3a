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
#include "design_command.h"
#include "design_file.h"
#include "netlist.h"
#include "process_io.h"
#include "response_figure.h"
#include "svg_plot.h"
#include "tone_block.h"
#include "translation.h"
#include "utf8.h"

namespace quarvelline::cli {

// Some texts lean on the row before them ("the same with the bass at 0", "its bass rotation"), so
// moving or inserting a row can change what its neighbour says.
const std::array<figure_help, network::figure_count> figure_helps = {{
    {network::figure::gain_1khz, N_("gain at 1 kHz, both pots at 0.5")},
    {network::figure::bass_boost, N_("bass at 1: the gain at 20 Hz less that with the bass at 0.5")},
    {network::figure::bass_cut, N_("the same with the bass at 0")},
    {network::figure::treble_boost, N_("treble at 1: the gain at 20 kHz less that with the treble at 0.5")},
    {network::figure::treble_cut, N_("the same with the treble at 0")},
    {network::figure::bass_range, N_("(boost - cut) / 2, the bass's \"+-N dB\"")},
    {network::figure::treble_range, N_("the same for the treble")},
    {network::figure::bass_turnover,
     N_("the highest frequency up to 1 kHz where the bass at 1 lifts the gain 3 dB above its own at 1 kHz")},
    {network::figure::bass_cut_turnover, N_("the same where the bass at 0 lowers it by 3 dB")},
    {network::figure::treble_turnover,
     N_("the lowest frequency from 1 kHz where the treble at 1 lifts the gain 3 dB above its own at 1 kHz")},
    {network::figure::treble_cut_turnover, N_("the same where the treble at 0 lowers it by 3 dB")},
    {network::figure::flat_treble, N_("the treble rotation of the flattest response over the band, to 0.01")},
    {network::figure::flat_bass, N_("its bass rotation")},
    {network::figure::flat_ripple, N_("its highest gain less its lowest")},
    {network::figure::mid_ripple, N_("both pots at 0.5: the highest gain less the lowest")},
    {network::figure::zin_min, N_("the lowest impedance the source sees, over every rotation and the band")},
    {network::figure::zout_max, N_("the highest impedance the load sees, the same way")},
    {network::figure::level_loss,
     N_("how much the source and the load lower the gain at 1 kHz, both pots at 0.5: a loss the next stage's "
        "gain restores")},
    {network::figure::shape_error, N_("how much more, at most, they change the gain anywhere over every "
                                      "rotation and the band: how much they "
                                      "bend the curves")},
}};

namespace {

// Makes a plain function out of an accessor given as a template argument, so that pot_rows can
// hold it. The accessors call front() and back(), which are undefined on an empty vector; the test
// here is what lets them go without one.
template <auto member>
std::optional<double> pot_value(const network::pot_advice& a) {
  if (a.suitable_kohm.empty()) return std::nullopt;
  return member(a);
}

}  // namespace

// Taking front() for the lowest and back() for the highest relies on suitable_kohm being in
// ascending order. best_kohm can be absent by itself and needs no pot_value around it.
const std::array<pot_row, 3> pot_rows = {{
    {"pot_lowest_kohm", pot_value<[](const network::pot_advice& a) { return a.suitable_kohm.front(); }>,
     N_("the smallest pot of --pot-series with which shape_error_db stays within 1 dB (the parts scaled to "
        "it)")},
    {"pot_highest_kohm", pot_value<[](const network::pot_advice& a) { return a.suitable_kohm.back(); }>,
     N_("the largest")},
    {"pot_best_kohm", [](const network::pot_advice& a) { return a.best_kohm; },
     N_("the one with the least shape_error_db, the nearest to VALUE among equals; no value when none "
        "suits")},
}};

namespace {

// Decimals of each network::figure_unit.
constexpr std::array<int, 4> unit_decimals = {2, 1, 0, 2};

// The row's fields as a CSV line; nothing when one is not a finite number.
std::optional<std::string> csv_row(std::span<const std::optional<std::string>> fields,
                                   text::decimal_separator separator) {
  std::vector<std::string> texts;
  for (const std::optional<std::string>& field : fields) {
    // One field without text drops the whole row: an empty cell would look like a valid line to a
    // script. The caller knows the frequency and words the refusal.
    if (!field) return std::nullopt;
    texts.push_back(*field);
  }
  return text::csv_line(texts, separator) + '\n';
}

// The refusal for a response that is no finite number at `hz`.
refusal not_a_number_at(double hz) {
  // With no call at hand the number is written with the default separator. Should the frequency
  // itself have no text, "?" stands in, so that the refusal is still given.
  return refusal{translated("the response at {hz} Hz is not a number",
                            {{"hz", text::general_text(hz, 6, {}).value_or("?")}})};
}

// The refusal for the first point of the curve that is not meaningful.
std::optional<refusal> meaningless_point(std::span<const network::response_point> curve) {
  for (const network::response_point& p : curve)
    if (!network::is_meaningful(p)) return not_a_number_at(p.hz);
  return std::nullopt;
}

// The same for the curves of a figure.
std::optional<refusal> meaningless_point(const plot::figure& f) {
  // Goes through the points in drawing order, panel by panel and curve by curve, so the frequency
  // it names is that of the first bad point drawn, not necessarily the lowest one.
  for (const plot::panel& p : f.panels)
    for (const plot::curve& c : p.curves)
      for (const plot::point& pt : c.points)
        if (!network::is_meaningful_gain(pt.gain_db)) return not_a_number_at(pt.hz);
  return std::nullopt;
}

// Computes everything for one list of frequencies and builds the whole text before returning, so a
// bad number in the last row still refuses the output instead of leaving a partial table.
refused_or<std::string> csv_of(const network::part_values& values, const invocation& call) {
  const std::vector<double> hz = network::decade_sweep(call.per_decade);
  const std::vector<network::response_point> points = network::response_curve(values, call.controls, hz);
  // Comes before the band, so that no samples are drawn for a curve that is refused anyway.
  if (const std::optional<refusal> refused = meaningless_point(points)) return *refused;
  std::optional<std::vector<network::band_point>> band;
  if (call.tolerances) {
    // The band gets the same hz as the curve; the rows below pair (*band)[i] with points[i] by
    // index alone.
    band = network::tolerance_band(values, call.controls, *call.tolerances, call.samples, call.seed, hz);
    if (!band) return refusal{translated("the tolerance band was not computed")};
  }
  const text::decimal_separator separator = call.separator;
  std::vector<std::string> header = {"frequency_hz", "gain_db", "phase_deg"};
  // These two names and the two fields pushed in the loop depend on the same condition and must
  // keep the same order, or the header no longer fits the columns.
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
    // The curve was checked above but the band was not: a low or high that is no finite number
    // first shows here, as a field without text.
    const std::optional<std::string> row = csv_row(fields, separator);
    if (!row) return not_a_number_at(points[i].hz);
    csv += *row;
  }
  return csv;
}

// Refused when the network's own response is no number: a simulator could
// give nothing to compare.
refused_or<std::string> netlist_of(const network::part_values& values, const invocation& call) {
  // The sweep uses the per_decade that the netlist is given too, so the response is checked at the
  // density the simulator will be asked for.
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
  // Two absent series also compare equal, so the first test is needed before the dereference. One
  // shared series is named once for all the parts instead of twice.
  if (choice.resistor_series && choice.resistor_series == choice.capacitor_series) {
    notes.push_back(series_text("номиналы", *choice.resistor_series));
  } else {
    if (choice.resistor_series) notes.push_back(series_text("резисторы", *choice.resistor_series));
    if (choice.capacitor_series) notes.push_back(series_text("конденсаторы", *choice.capacitor_series));
  }
  // Adds the unrounded parts only if at least one kind has no series. After a series note they are
  // called "прочие", the others; with no note before them the words speak of all the values.
  if (choice.origin == network::value_origin::exact_single &&
      !(choice.resistor_series && choice.capacitor_series))
    notes.emplace_back(notes.empty() ? "номиналы без округления" : "прочие без округления");
  std::string note;
  for (const std::string& n : notes) note += (note.empty() ? "" : ", ") + n;
  return note;
}

// R as the title shows it: the value, or the project's with the call's separator.
//   "120" -> "120"     project "4.7", separator "," -> "4,7"
std::string r_title(const invocation& call) {
  // front() needs a value to be there: part_values_of_call has already insisted on exactly one
  // without a project, and on none with one, which is why the project is tested first.
  if (!call.project) return std::string(call.values.front());
  std::string text = call.project->r_kohm;
  // The project writes its fraction with "."; only that one byte is replaced, by a separator that
  // may take more bytes in UTF-8.
  if (const std::size_t point = text.find('.'); point != std::string::npos)
    text.replace(point, 1, call.separator.utf8());
  return text;
}

// The check runs over the figure's own curves, since these are what is drawn, and before
// svg_document turns them into text.
refused_or<std::string> svg_of(const network::part_values& values, const invocation& call) {
  const std::string parts = parts_note(call.choice);
  const plot::figure f =
      plot::response_figure(values, call.controls, call.per_decade, {r_title(call), call.separator, parts});
  if (const std::optional<refusal> refused = meaningless_point(f)) return *refused;
  return plot::svg_document(f);
}

// The common way in for the four outputs: the parts are worked out and checked once, then handed
// to the writer. A writer therefore never sees parts that part_values_of_call refused. Output
// follows from the writer's return type, a string or a summary_output.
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
  // The index is the pot_role's number, so the treble's sentence has to stay first. The array's
  // size comes from network::pots, which ties it to the number of pots.
  constexpr std::array<std::string_view, network::pots.size()> sentences = {
      N_("the pots' tolerance of {percent} % can draw the treble pot's track shorter than its two end "
         "resistances"),
      N_("the pots' tolerance of {percent} % can draw the bass pot's track shorter than its two end "
         "resistances")};
  return refusal{translated(sentences.at(static_cast<std::size_t>(pot)),
                            {{"percent", text::decimal_text(percent, {})}})};
}

// Refused, as response and netlist refuse, when the response those would
// print is no number; then when a figure is.
refused_or<summary_output> summary_of(const network::part_values& values, const invocation& call) {
  // The summary prints none of this sweep; it is computed only for the check, so that a design
  // gets the same answer from every command.
  if (const std::optional<refusal> refused = meaningless_point(
          network::response_curve(values, call.controls, network::decade_sweep(call.per_decade))))
    return *refused;
  const network::summary_figures figures = network::summarise(values, call.controls);
  const refused_or<std::string> lines = figure_lines(figures, call.separator);
  if (const auto* refused = std::get_if<refusal>(&lines)) return *refused;
  const network::pot_advice advice = network::advise_pot(values, call.controls, call.pot_series);
  // The rows and the warning are made from the same advice, so they cannot name different pots.
  // The warning stays apart from the lines because it goes to standard error, away from what a
  // script reads.
  return summary_output{std::get<std::string>(lines) + pot_lines(advice, call.separator),
                        shape_warning(figures, call.controls, advice, call.pot_series, call.separator)};
}

}  // namespace

namespace {

// The parts for R: the value with the call's separator, or the project's R
// with "." and the project's own parts over the standard ones.
refused_or<network::part_values> parts_for_r(const invocation& call) {
  // The text and its separator must be chosen together: a project's "4.7" is read with "." even
  // when the call writes its numbers with a comma. front() relies on the caller having counted the
  // values.
  const std::string_view r_text = call.project ? std::string_view(call.project->r_kohm) : call.values.front();
  const char32_t separator = call.project ? U'.' : call.separator.character();
  // Done for a project as well, where it only checks R: the computed components are used solely in
  // the branch without a project.
  const tone_block_result checked = compute_tone_block(r_text, separator);
  if (const auto* message = std::get_if<calc_message>(&checked))
    return refusal{std::string(message_text(*message))};
  const std::optional<network::part_values> values =
      call.project ? project::parts_as_used(r_text, call.choice, call.project->own)
                   : network::part_values_from_components(std::get<component_values>(checked), call.choice);
  if (!values) return refusal{std::string(message_text(calc_message::display_error))};
  return *values;
}

}  // namespace

// The order matters: the values are counted before front() is used, and both track checks need
// pot_ohms, which is known only once the parts are. The cheaper fault, the end resistances of the
// undisturbed pot, is told before the one that depends on the tolerances.
refused_or<network::part_values> part_values_of_call(const invocation& call) {
  // A project brings its own R, so the call must then give no value; without one it must give
  // exactly one.
  if (call.values.size() != (call.project ? 0 : 1)) return refusal{translated("one value is needed")};
  const refused_or<network::part_values> parts = parts_for_r(call);
  if (const auto* refused = std::get_if<refusal>(&parts)) return *refused;
  // Points into parts, which lives to the end of the function; the return copies the values out.
  const network::part_values* values = &std::get<network::part_values>(parts);
  if (const std::optional<network::setting_fault> fault =
          network::end_ohms_error(call.controls, values->pot_ohms))
    return refusal{std::string(setting_fault_text(*fault))};
  // A track that is long enough at its nominal value may still be drawn too short, so the pots are
  // checked again, but only when tolerances were asked for.
  if (call.tolerances)
    if (const std::optional<network::pot_role> pot =
            network::pot_with_short_drawn_track(call.controls, *call.tolerances, values->pot_ohms))
      return short_track_refusal(*pot, call.tolerances->pot_percent);
  return *values;
}

// This and the three functions below differ only in the writer they pass, so the same call is
// refused for its parts in the same words by each of them.
refused_or<std::string> response_csv(const invocation& call) { return output_of(call, csv_of); }

refused_or<std::string> response_svg(const invocation& call) { return output_of(call, svg_of); }

refused_or<std::string> netlist_text(const invocation& call) { return output_of(call, netlist_of); }

refused_or<summary_output> summary_text(const invocation& call) { return output_of(call, summary_of); }

// Keeps two cases apart: a figure without a value leaves its name and an empty field, so the set
// of lines stays the same for every design, while a value that is no finite number refuses the
// whole text.
refused_or<std::string> figure_lines(const network::summary_figures& figures,
                                     text::decimal_separator separator) {
  std::string lines;
  for (const network::figure_row& row : network::figure_rows) {
    lines += std::string(row.key) + '\t';
    if (const std::optional<double> x = row.value(figures)) {
      // The row's unit picks the decimals by its number: unit 0 gets two, as in "-27.33", unit 1
      // one and unit 2 none. A new figure_unit needs its entry in unit_decimals, or this reads
      // past the array.
      const std::optional<std::string> text =
          text::fixed_text(*x, unit_decimals[static_cast<std::size_t>(row.unit)], separator);
      if (!text) return refusal{translated("the figure {key} is not a number", {{"key", row.key}})};
      lines += *text;
    }
    lines += '\n';
  }
  return lines;
}

namespace {

std::string kohm_text(double kohm, text::decimal_separator separator) {
  return text::general_text(kohm, 6, separator).value_or("?");
}

}  // namespace

// Cannot refuse, unlike figure_lines: a pot without a value leaves its name, a tab and nothing
// more, so with no suitable pot the three lines are still there.
std::string pot_lines(const network::pot_advice& advice, text::decimal_separator separator) {
  std::string lines;
  for (const pot_row& row : pot_rows) {
    lines += std::string(row.name) + '\t';
    if (const std::optional<double> kohm = row.value(advice)) lines += kohm_text(*kohm, separator);
    lines += '\n';
  }
  return lines;
}

// shape_warning indexes this with a buffer_place's number, so the order here must stay that of the
// enum.
const std::array<std::string_view, 3> buffer_places = {N_("between the source and the network"),
                                                       N_("between the network and the load"),
                                                       N_("on both sides of the network")};

namespace {

// How much the stages bend the curves, the first words of the warning.
std::string bending(const network::controls& c, std::string_view db) {
  // A capacitance alone counts as a load. With neither a source nor a load the last sentence would
  // be chosen, but this is called only after the shape error has passed its limit.
  const bool source = c.source_ohms != 0, load = c.load_ohms || c.load_farads != 0;
  const std::string_view sentence =
      source && !load   ? N_("the source resistance bends the curves by up to {db} dB")
      : load && !source ? N_("the load bends the curves by up to {db} dB")
                        : N_("the source resistance and the load bend the curves by up to {db} dB");
  return translated(sentence, {{"db", db}});
}

}  // namespace

std::optional<std::string> shape_warning(const network::summary_figures& figures, const network::controls& c,
                                         const network::pot_advice& advice, network::pot_series series,
                                         text::decimal_separator separator) {
  // An error exactly at the limit gives no warning. The negated comparison also ends here for NaN,
  // which compares false with everything.
  if (!(figures.shape_error_db > network::shape_error_limit_db)) return std::nullopt;
  const std::string_view series_name = network::pot_series_name(series);
  const std::string bent = bending(c, text::fixed_text(figures.shape_error_db, 2, separator).value_or("?"));
  const std::string limit = text::decimal_text(network::shape_error_limit_db, separator);
  const std::vector<double>& suitable = advice.suitable_kohm;
  std::string text;
  if (suitable.empty()) {
    // Advice that names no place falls back to a buffer on both sides.
    const auto place = static_cast<std::size_t>(advice.buffer.value_or(network::buffer_place::both));
    text = translated(
        "{bent} and no {series} pot keeps it within {limit} dB; put a buffer (a cathode or emitter follower) "
        "{place}",
        {{"bent", bent},
         {"series", series_name},
         {"limit", limit},
         {"place", translated(buffer_places[place])}});
  } else if (suitable.size() == 1) {
    // With one suitable pot the first and last are the same, and the range below would read as a
    // pot "of 250 to 250 kOhm".
    text = translated("{bent}; the {series} pot of {kohm} kOhm alone keeps it within {limit} dB",
                      {{"bent", bent},
                       {"series", series_name},
                       {"kohm", kohm_text(suitable.front(), separator)},
                       {"limit", limit}});
  } else {
    text = translated("{bent}; {series} pots of {low} to {high} kOhm keep it within {limit} dB",
                      {{"bent", bent},
                       {"series", series_name},
                       {"low", kohm_text(suitable.front(), separator)},
                       {"high", kohm_text(suitable.back(), separator)},
                       {"limit", limit}});
    // The best is added to a finished sentence, with its comma inside the translated piece, so the
    // range reads as complete when there is none.
    if (advice.best_kohm)
      text += translated(", {kohm} kOhm the best", {{"kohm", kohm_text(*advice.best_kohm, separator)}});
  }
  // write_message puts the program's name before this, so the user sees "quarvelline-calc:
  // warning: " and then the text.
  return translated("warning: {text}", {{"text", text}});
}

namespace {

// The unit each field is shown in, by its index.
constexpr std::array<std::string_view, result_field_count> shown_units = {
    N_("pF"), N_("uF"), N_("uF"), N_("uF"), N_("kOhm"), N_("kOhm"), N_("kOhm")};

// "R4 = 0.001 kOhm (computed 0.001496, 33.2 % off)".
std::string departure_text(const network::shown_departure& d, const component_values& v,
                           text::decimal_separator separator) {
  // d.field indexes all_result_fields, fixed_parts and shown_units alike, so these three must list
  // the parts in the same order.
  const result_field field = all_result_fields[d.field];
  const float computed = v[field];
  // The shown value is made again from the computed one by display_text: 0.001496 becomes "0.001".
  // The difference of 0.000496 is 0.332 of the computed value, and the share, a fraction, is
  // multiplied by 100 to read 33.2 %.
  const std::string shown = display_text(field, computed, separator.character()).value_or("?");
  return translated("{part} = {shown} {unit} (computed {computed}, {share} % off)",
                    {{"part", network::fixed_parts[d.field].name},
                     {"shown", shown},
                     {"unit", translated(shown_units[d.field])},
                     {"computed", text::general_text(computed, 4, separator).value_or("?")},
                     {"share", text::fixed_text(100 * d.share, 1, separator).value_or("?")}});
}

}  // namespace

// Computes the block again from the call's text, because the parts the outputs use have already
// had the choice applied. It stays silent on input it cannot read, since run_network_command asks
// only after the output was computed and any refusal told. A project's call has no values and so
// never gets this warning.
std::optional<std::string> shown_values_warning(const invocation& call) {
  if (call.values.size() != 1) return std::nullopt;
  const tone_block_result checked = compute_tone_block(call.values.front(), call.separator.character());
  const auto* v = std::get_if<component_values>(&checked);
  if (v == nullptr) return std::nullopt;
  const std::vector<network::shown_departure> far = network::shown_departures(*v, call.choice);
  if (far.empty()) return std::nullopt;
  std::vector<std::string> parts;
  for (const network::shown_departure& d : far) parts.push_back(departure_text(d, *v, call.separator));
  const std::string text =
      translated("taken as shown, {parts}; --exact takes the computed values, --series standard ones",
                 {{"parts", listed(parts, translated(" and "))}});
  return translated("warning: {text}", {{"text", text}});
}

namespace {

// The output of the call, and for the summary its warning.
refused_or<summary_output> command_output(const invocation& call) {
  // Gives the commands that return bare text the summary's type, without a warning, so that
  // run_network_command has one result to handle.
  const auto plain = [](refused_or<std::string> text) -> refused_or<summary_output> {
    if (auto* refused = std::get_if<refusal>(&text)) return *refused;
    return summary_output{std::move(std::get<std::string>(text)), std::nullopt};
  };
  switch (call.command) {
    case command::netlist: return plain(netlist_text(call));
    case command::summary: return summary_text(call);
    case command::design: return plain(design_text(call));
    // main sends lines to run, so of these two only response is expected to arrive at the return
    // below.
    case command::response:
    case command::lines: break;
  }
  // The choice depends on whether a file was named at all: "-" also gives the SVG, and writes_file
  // later sends it to standard output.
  return plain(call.svg_file ? response_svg(call) : response_csv(call));
}

bool writes_file(const invocation& call) { return call.svg_file && *call.svg_file != "-"; }

// Any status other than cannot_create is told as a failed write, so write_file must ask only after
// replaced() has said no.
std::string_view failure_pattern(replace_status status) {
  return status == replace_status::cannot_create ? N_("cannot create '{file}': {reason}")
                                                 : N_("cannot write '{file}': {reason}");
}

// The file gets all of the text or keeps what it held. Standard output is
// not written, so its state is no error: it may well be closed or full.
int write_file(std::string_view path, const std::string& text, std::FILE* out, std::FILE* err) {
  const replace_outcome outcome = replace_file_contents(std::string(path), text);
  static_cast<void>(close_output(out));
  if (outcome.replaced()) return 0;
  // The path goes through printable, so a line feed in a file name appears as \x0A and the message
  // stays one line.
  write_message(err,
                translated(failure_pattern(outcome.status),
                           {{"file", printable(path)}, {"reason", std::strerror(outcome.error_number)}}));
  return 1;
}

}  // namespace

// Computes everything first, then writes the warnings, then the output. A refusal or a lack of
// memory thus leaves standard output without a byte of a half-made result. Each way out closes
// out, so main must not close it again after this call.
int run_network_command(const invocation& call, std::FILE* out, std::FILE* err) {
  // All the memory goes to computing the output: when it runs out, nothing
  // is written but the reason.
  std::optional<refused_or<summary_output>> computed;
  // Covers only the computing. Memory that runs out further down reaches main's handler, which
  // gives the same message and status.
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
  // Both warnings go out before the output and leave the exit status as it is: a call that only
  // warns still ends with 0.
  if (const std::optional<std::string> shown = shown_values_warning(call)) write_message(err, *shown);
  if (text.warning) write_message(err, *text.warning);
  if (writes_file(call)) return write_file(*call.svg_file, text.lines, out, err);
  const std::optional<stream_error> failure = write_text(text.lines, out);
  // Closed even after a failed write, but the write's error is the one told. With a full disk it
  // holds the real reason, while close_output, finding the stream already failed, may have only
  // EIO to give.
  const std::optional<stream_error> closing = close_output(out);
  return finish(failure ? failure : closing, err);
}

}  // namespace quarvelline::cli
