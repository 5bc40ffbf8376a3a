// SPDX-License-Identifier: MIT
// What the page asks of the libraries, through embind: the seven display
// texts or the message for a typed R, and for the network built from them
// the response window's figure as SVG, its CSV, the SPICE netlist and the
// summary figures with the stage advice. Every answer is a plain object;
// one that cannot be given has an "error" text instead, as the window says it.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "design.h"
#include "design_texts.h"
#include "figures.h"
#include "netlist.h"
#include "network.h"
#include "number_text.h"
#include "report.h"
#include "setting_faults.h"
#include "stage_advice.h"
#include "svg_plot.h"
#include "tone_block.h"
#include "unit_input.h"
#include "window_figure.h"

namespace quarvelline::web {

namespace {

using emscripten::val;

text::decimal_separator separator_of(const std::string& utf8) { return text::separator_or_point(utf8); }

val error_object(std::string_view text) {
  val answer = val::object();
  answer.set("error", std::string(text));
  return answer;
}

// {texts: [C1 .. R5]} or {message}: what the main window shows for the text.
val calculate(const std::string& input, const std::string& separator_utf8) {
  const text::decimal_separator separator = separator_of(separator_utf8);
  val answer = val::object();
  const tone_block_result result = compute_tone_block(input, separator.character());
  if (const auto* message = std::get_if<calc_message>(&result)) {
    answer.set("message", std::string(message_text(*message)));
    return answer;
  }
  const std::optional<display_texts> texts =
      format_results(std::get<component_values>(result), separator.character());
  if (!texts) {
    answer.set("message", std::string(message_text(calc_message::display_error)));
    return answer;
  }
  val list = val::array();
  for (const std::string& t : *texts) list.call<void>("push", t);
  answer.set("texts", list);
  return answer;
}

// The line quarvelline-calc prints for the text: the message, or the seven
// texts parted by tabs.
std::string calc_line(const std::string& input, const std::string& separator_utf8) {
  const val answer = calculate(input, separator_utf8);
  if (!answer["message"].isUndefined()) return answer["message"].as<std::string>();
  std::string line;
  const val texts = answer["texts"];
  for (unsigned i = 0; i < result_field_count; ++i) line += (i ? "\t" : "") + texts[i].as<std::string>();
  return line;
}

// The report file's bytes for the input text and the seven texts the result
// labels hold (shown or not), as the window saves them: Windows-1251.
val report(const std::string& input, const val& label_texts) {
  result_texts texts;
  for (unsigned i = 0; i < result_field_count; ++i) texts[i] = label_texts[i].as<std::string>();
  const std::string bytes = report_bytes(input, texts);
  // A copy: the view into the module's memory lasts only until it grows.
  return val::global("Uint8Array")
      .new_(
          emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())));
}

// ---- The response view ----

// The page's settings: R as typed, the separator, the pots 0..10, their
// tapers by command-line name with m in percent, the source and the load as
// typed (an empty load: none), which pot moved last, and the plot's room.
struct settings {
  std::string r_text;
  text::decimal_separator separator;
  network::part_values parts;
  network::controls controls;
  network::pot_role last_moved;
};

bool is_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// The pots' tapers and the stages around the network (the positions too,
// which a design does not use), or the text that says what is wrong with them.
std::variant<network::controls, std::string> stages_of(const val& request,
                                                       text::decimal_separator separator) {
  network::controls c;
  c.treble = request["treble"].as<double>() / response::scale_top;
  c.bass = request["bass"].as<double>() / response::scale_top;
  for (const auto& [role, key] : {std::pair{0, "trebleTaper"}, std::pair{1, "bassTaper"}}) {
    const val taper = request[key];
    const network::taper_name* name = network::named_taper(taper["kind"].as<std::string>());
    if (name == nullptr) return std::string("Неизвестный закон регулятора.");
    c.tapers[static_cast<std::size_t>(role)] = {name->kind, taper["mid"].as<double>() / 100};
  }
  const response::unit_reading source =
      response::read_value(request["source"].as<std::string>(), response::source_field, separator);
  if (!source.accepted())
    return response::refusal_status("Источник", *source.refusal, response::source_field, separator);
  c.source_ohms = source.si;
  if (const std::string load_text = request["load"].as<std::string>(); !is_blank(load_text)) {
    const response::unit_reading load =
        response::read_value(load_text, response::load_resistance_field, separator);
    if (!load.accepted())
      return response::refusal_status("Нагрузка", *load.refusal, response::load_resistance_field, separator);
    c.load_ohms = load.si;
  }
  if (const std::optional<network::setting_fault> fault = network::controls_error(c))
    return std::string(response::setting_fault_text(*fault));
  return c;
}

// The settings, or the text that says what is wrong with them.
std::variant<settings, std::string> settings_of(const val& request) {
  settings s{request["r"].as<std::string>(),
             separator_of(request["separator"].as<std::string>()),
             {},
             {},
             request["lastMoved"].as<std::string>() == "treble" ? network::pot_role::treble
                                                                : network::pot_role::bass};
  const tone_block_result computed = compute_tone_block(s.r_text, s.separator.character());
  if (const auto* message = std::get_if<calc_message>(&computed)) return std::string(message_text(*message));
  const std::optional<network::part_values> parts =
      network::part_values_from_components(std::get<component_values>(computed), {});
  if (!parts) return std::string(message_text(calc_message::display_error));
  s.parts = *parts;

  auto stages = stages_of(request, s.separator);
  if (const auto* refusal = std::get_if<std::string>(&stages)) return *refusal;
  s.controls = std::get<network::controls>(stages);
  if (const std::optional<network::setting_fault> fault =
          network::end_ohms_error(s.controls, s.parts.pot_ohms))
    return std::string(response::setting_fault_text(*fault));
  return s;
}

// The axes that hold every position of both pots, kept while only the
// positions change, so that a slider step moves the curves and not the axes.
struct held_axes_cache {
  std::optional<network::part_values> parts;
  network::controls stages;
  std::optional<response::held_axes> axes;
};

bool same_but_positions(const network::controls& a, const network::controls& b) {
  const auto same_taper = [](const network::taper& x, const network::taper& y) {
    return x.kind == y.kind && x.mid == y.mid;
  };
  return same_taper(a.tapers[0], b.tapers[0]) && same_taper(a.tapers[1], b.tapers[1]) &&
         a.end_ohms == b.end_ohms && a.source_ohms == b.source_ohms && a.load_ohms == b.load_ohms &&
         a.load_farads == b.load_farads;
}

std::optional<response::held_axes> held_axes_of(const settings& s) {
  static held_axes_cache cache;
  if (!cache.parts || cache.parts->pot_ohms != s.parts.pot_ohms || cache.parts->fixed != s.parts.fixed ||
      !same_but_positions(cache.stages, s.controls)) {
    cache = {s.parts, s.controls,
             response::held_axes_for(s.parts, s.controls, response::frequency_range::audio, false)};
  }
  return cache.axes;
}

// The band the page has computed for these settings, if any: {hz, low, high}
// triples over the window's frequencies.
std::optional<std::vector<network::band_point>> band_of(const val& request) {
  const val triples = request["band"];
  if (!triples.as<bool>()) return std::nullopt;
  const std::vector<double> hz = response::window_frequencies(response::frequency_range::audio);
  if (triples["length"].as<std::size_t>() != 3 * hz.size()) return std::nullopt;
  std::vector<network::band_point> band;
  for (unsigned i = 0; i < hz.size(); ++i)
    band.push_back(
        {triples[3 * i].as<double>(), triples[3 * i + 1].as<double>(), triples[3 * i + 2].as<double>()});
  return band;
}

response::figure_request request_of(const settings& s, const val& request) {
  response::figure_request r;
  r.used = s.parts;
  r.controls = s.controls;
  r.last_moved = s.last_moved;
  r.r_text = s.r_text;
  r.separator = s.separator;
  r.axes = held_axes_of(s);
  r.band = band_of(request);
  return r;
}

// {svg, csv, description, netlist} for the settings, or {error}; the SVG
// `width` x `height` px, or the figure's own size when they are 0; with
// request.band, band's answer for the same settings, shaded under the curves.
val response_view(const val& request) {
  const auto checked = settings_of(request);
  if (const auto* refusal = std::get_if<std::string>(&checked)) return error_object(*refusal);
  const auto& s = std::get<settings>(checked);
  const response::figure_request r = request_of(s, request);
  response::window_figure drawn = response::make_window_figure(r);
  // Drawn for the room the page has, so that its text keeps a readable size.
  const double width = request["width"].as<double>(), height = request["height"].as<double>();
  if (width > 0 && height > 0) drawn.figure.size = plot::figure_size{width, height};
  val answer = val::object();
  answer.set("svg", plot::svg_document(drawn.figure));
  answer.set("csv", response::csv_text(drawn, s.separator));
  answer.set("description", response::figure_summary(r, drawn));
  answer.set("netlist", network::spice_netlist(s.parts, s.controls, network::default_per_decade));
  return answer;
}

// {rows: [[name, value], ...], warning} for the settings, or {error}.
val summary(const val& request) {
  const auto checked = settings_of(request);
  if (const auto* refusal = std::get_if<std::string>(&checked)) return error_object(*refusal);
  const auto& s = std::get<settings>(checked);
  const network::summary_figures figures = network::summarise(s.parts, s.controls);
  const network::pot_advice advice = network::advise_pot(s.parts, s.controls, network::default_pot_series);
  val rows = val::array();
  for (const response::readout& row :
       response::readouts(figures, advice, network::default_pot_series, s.separator)) {
    val pair = val::array();
    pair.call<void>("push", row.name);
    pair.call<void>("push", row.value);
    rows.call<void>("push", pair);
  }
  val answer = val::object();
  answer.set("rows", rows);
  answer.set("warning",
             response::stage_warning(figures, s.controls, advice, network::default_pot_series, s.separator));
  return answer;
}

// The window's draw, so that both show the same band for the same settings.
constexpr std::uint64_t band_seed = 1;

// {band: Float64Array of hz, low, high triples over the window's frequencies}
// for the settings and request.tolerances ({resistors, capacitors, pots, mid}
// in percent) with request.samples networks, or {error}. `progress`, when a
// function, hears the samples' worth done after each frequency.
val band(const val& request, const val& progress) {
  const auto checked = settings_of(request);
  if (const auto* refusal = std::get_if<std::string>(&checked)) return error_object(*refusal);
  const auto& s = std::get<settings>(checked);
  const val given = request["tolerances"];
  const network::tolerances t{given["resistors"].as<double>(), given["capacitors"].as<double>(),
                              given["pots"].as<double>(), given["mid"].as<double>()};
  if (const std::optional<network::setting_fault> fault = network::tolerances_error(t))
    return error_object(response::setting_fault_text(*fault));
  if (const std::optional<network::pot_role> pot =
          network::pot_with_short_drawn_track(s.controls, t, s.parts.pot_ohms))
    return error_object(response::short_drawn_track_text(*pot));
  const int samples = request["samples"].as<int>();
  if (samples < 1) return error_object("Число испытаний должно быть не меньше 1.");
  const std::vector<double> hz = response::window_frequencies(response::frequency_range::audio);
  const bool reports = progress.typeOf().as<std::string>() == "function";
  const std::optional<std::vector<network::band_point>> points =
      network::tolerance_band(s.parts, s.controls, t, samples, band_seed, hz, [&](int done) {
        if (reports) progress(done);
        return true;
      });
  if (!points) return error_object("Расчёт разброса прерван.");
  std::vector<double> triples;
  for (const network::band_point& p : *points) triples.insert(triples.end(), {p.hz, p.low_db, p.high_db});
  val answer = val::object();
  answer.set("band",
             val::global("Float64Array").new_(emscripten::typed_memory_view(triples.size(), triples.data())));
  return answer;
}

// ---- Design from a target ----

// The window's series for the parts: E12 resistors and capacitors, as quarvelline-calc design's default.
const network::value_choice design_parts_choice{network::value_origin::shown, network::e_series::e12,
                                                network::e_series::e12};

// For the targets ([bass turnover, treble turnover, bass range, treble
// range]), request.potSeries and the stages: {parts: [{name, text, si}],
// reached: [texts], message}: R and the seven parts as bought, what they reach
// and R's line; or {refusal}, or {error}.
val design(const val& request) {
  const text::decimal_separator separator = separator_of(request["separator"].as<std::string>());
  const auto stages = stages_of(request, separator);
  if (const auto* refusal = std::get_if<std::string>(&stages)) return error_object(*refusal);
  const std::optional<network::pot_series> series =
      network::parse_pot_series(request["potSeries"].as<std::string>());
  if (!series) return error_object("Неизвестный ряд регуляторов.");
  const val targets = request["targets"];
  network::design_request r;
  r.bass_turnover_hz = targets[0].as<double>();
  r.treble_turnover_hz = targets[1].as<double>();
  r.bass_range_db = targets[2].as<double>();
  r.treble_range_db = targets[3].as<double>();
  r.stages = std::get<network::controls>(stages);
  r.pot_series = *series;
  std::optional<network::design_outcome> outcome;
  try {
    outcome = network::design(r);
  } catch (const std::invalid_argument&) {
    return error_object(response::design_stages_refused);
  }
  val answer = val::object();
  if (const auto* refusal = std::get_if<network::design_refusal>(&*outcome)) {
    const double target = refusal->failure == network::design_failure::no_pot
                              ? 0
                              : targets[static_cast<unsigned>(refusal->figure)].as<double>();
    answer.set("refusal", response::design_refusal_text(*refusal, target, *series, separator));
    return answer;
  }
  const auto& result = std::get<network::design_result>(*outcome);
  const std::optional<network::part_values> parts =
      response::bought_parts(result.parts, design_parts_choice, *series);
  if (!parts) return error_object(response::design_parts_off_series);
  val list = val::array();
  const auto add = [&](std::string_view name, double si, const response::unit_field& field) {
    const std::optional<std::string> shown = response::value_text(si, field, separator);
    val part = val::object();
    part.set("name", std::string(name));
    part.set("text", shown ? *shown : std::string("—"));
    part.set("si", si);
    list.call<void>("push", part);
  };
  add("R1, R3", parts->pot_ohms, response::source_field);
  for (std::size_t i = 0; i < parts->fixed.size(); ++i)
    add(network::fixed_parts[i].name, parts->fixed[i], response::part_field(i));
  const network::shape_figures shape = network::shape_of(*parts, r.stages);
  const std::array<std::optional<double>, network::design_figure_count> reached = {
      shape.bass_turnover_hz, shape.treble_turnover_hz, shape.bass_range_db, shape.treble_range_db};
  val texts = val::array();
  for (std::size_t i = 0; i < reached.size(); ++i)
    texts.call<void>(
        "push", response::design_reached_text(static_cast<network::design_figure>(i), reached[i], separator));
  answer.set("parts", list);
  answer.set("reached", texts);
  answer.set("message", response::design_result_text(parts->pot_ohms, *series,
                                                     network::level_loss_db(*parts, r.stages), separator));
  return answer;
}

// The design's targets as the page offers them: {caption, unit, low, high,
// decimals, value} by figure, and the pot series by name.
val design_form() {
  const response::design_targets initial;
  const std::array<double, network::design_figure_count> values = {
      initial.bass_turnover_hz, initial.treble_turnover_hz, initial.bass_range_db, initial.treble_range_db};
  val rows = val::array();
  for (std::size_t i = 0; i < values.size(); ++i) {
    const response::design_target_row& row = response::design_target_rows[i];
    val entry = val::object();
    entry.set("value", values[i]);
    entry.set("caption", std::string(row.caption));
    entry.set("unit", std::string(row.unit));
    entry.set("low", row.low);
    entry.set("high", row.high);
    entry.set("decimals", row.decimals);
    rows.call<void>("push", entry);
  }
  val series = val::array();
  for (const network::pot_series s : response::design_pot_series_choices)
    series.call<void>("push", std::string(network::pot_series_name(s)));
  val answer = val::object();
  answer.set("targets", rows);
  answer.set("potSeries", series);
  return answer;
}

// The tapers as the page offers them: {option, label, hasMid}.
val tapers() {
  val list = val::array();
  for (const network::taper_name& name : network::taper_names) {
    val entry = val::object();
    entry.set("option", std::string(name.option));
    std::string label(name.russian);
    label += " (группа " + std::string(name.group);
    if (!name.asian.empty()) label += ", маркировка " + std::string(name.asian);
    entry.set("label", label + ")");
    entry.set("hasMid", name.has_mid);
    list.call<void>("push", entry);
  }
  return list;
}

// The names of the result fields with their units, in field order.
val captions() {
  val list = val::array();
  for (const result_field f : all_result_fields) list.call<void>("push", field_caption(f));
  return list;
}

}  // namespace

EMSCRIPTEN_BINDINGS(quarvelline) {
  emscripten::function("calculate", &calculate);
  emscripten::function("calcLine", &calc_line);
  emscripten::function("report", &report);
  emscripten::function("responseView", &response_view);
  emscripten::function("summary", &summary);
  emscripten::function("band", &band);
  emscripten::function("design", &design);
  emscripten::function("designForm", &design_form);
  emscripten::function("tapers", &tapers);
  emscripten::function("captions", &captions);
}

}  // namespace quarvelline::web
