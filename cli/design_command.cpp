// SPDX-License-Identifier: MIT
#include "design_command.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <variant>

#include "figures.h"
#include "translation.h"

namespace quarvelline::cli {

namespace {

// The design's figures in words: summary's name, the unit, the decimals of
// what can be reached (summary's), and the refusals of a target, "{target}"
// for it and "{low}" to "{high}" for the turnover's part of the band.
struct figure_words {
  network::design_figure figure;
  // The key is output as it stands, while the unit and the four patterns are kept untranslated
  // here and go through translated() only when a message is built.
  std::string_view key, unit;
  int reached_decimals;
  // An empty outside means the figure has no band, and failure_pattern then uses unreachable.
  std::string_view outside, too_low, too_high, unreachable;
};
// Rows must stand in the order of network::design_figure's enumerators, because words_of indexes
// by the enumerator's value. A swapped pair would still compile and give a figure another one's
// words.
constexpr std::array<figure_words, network::design_figure_count> figure_table = {{
    {network::design_figure::bass_turnover, "bass_turnover_hz", N_("Hz"), 1,
     N_("the bass turnover of {target} Hz is outside {low} to {high} Hz"),
     N_("the bass turnover of {target} Hz is too low"), N_("the bass turnover of {target} Hz is too high"),
     N_("the bass turnover of {target} Hz cannot be reached with the other targets")},
    {network::design_figure::treble_turnover, "treble_turnover_hz", N_("Hz"), 1,
     N_("the treble turnover of {target} Hz is outside {low} to {high} Hz"),
     N_("the treble turnover of {target} Hz is too low"),
     N_("the treble turnover of {target} Hz is too high"),
     N_("the treble turnover of {target} Hz cannot be reached with the other targets")},
    // A range has no part of the band to be outside of.
    {network::design_figure::bass_range, "bass_range_db", N_("dB"), 2, "",
     N_("the bass range of {target} dB is too small"), N_("the bass range of {target} dB is too large"),
     N_("the bass range of {target} dB cannot be reached with the other targets")},
    {network::design_figure::treble_range, "treble_range_db", N_("dB"), 2, "",
     N_("the treble range of {target} dB is too small"), N_("the treble range of {target} dB is too large"),
     N_("the treble range of {target} dB cannot be reached with the other targets")},
}};

// at() throws std::out_of_range for a value past the table instead of reading beyond it.
const figure_words& words_of(network::design_figure f) {
  return figure_table.at(static_cast<std::size_t>(f));
}

// "C3 and C4", "R2, R4 and C3".
std::string part_list(const std::array<bool, result_field_count>& moves) {
  std::vector<std::string> names;
  // A flag's position is its part's position in network::fixed_parts, so the names come out in
  // that table's order.
  for (std::size_t i = 0; i < moves.size(); ++i)
    if (moves[i]) names.emplace_back(network::fixed_parts[i].name);
  return listed(names, translated(" and "));
}

// What larger parts do to a figure: a turnover goes lower or higher, a
// range narrows or widens.
std::string_view larger_parts_do(network::design_figure f, int direction) {
  // Only the sign of direction counts. The text returned is still untranslated; lever_lines
  // translates it.
  const bool turnover =
      f == network::design_figure::bass_turnover || f == network::design_figure::treble_turnover;
  if (turnover) return direction < 0 ? N_("larger lowers it") : N_("larger raises it");
  return direction < 0 ? N_("larger narrows it") : N_("larger widens it");
}

// A number the user gave, or a band's end: as short as it reads.
std::string number(double x, text::decimal_separator separator) {
  return text::general_text(x, 6, separator).value_or("?");
}

// An end of what can be reached, to summary's decimals.
std::string reached_number(double x, const figure_words& w, text::decimal_separator separator) {
  return text::fixed_text(x, w.reached_decimals, separator).value_or("?");
}

// The refusal's own pattern among the figure's.
std::string_view failure_pattern(const figure_words& w, network::design_failure failure) {
  // The unreachable pattern doubles as the fallback for an outside_band refusal of a range. no_pot
  // is listed only to complete the switch, since refusal_text answers it before asking for a
  // pattern.
  switch (failure) {
    case network::design_failure::outside_band:
      if (!w.outside.empty()) return w.outside;
      break;
    case network::design_failure::too_low: return w.too_low;
    case network::design_failure::too_high: return w.too_high;
    case network::design_failure::unreachable:
    case network::design_failure::no_pot: break;
  }
  return w.unreachable;
}

// The figure's target as the request has it (the default ranges computed).
double target_of(const network::design_request& r, network::design_figure f) {
  switch (f) {
    case network::design_figure::bass_turnover: return r.bass_turnover_hz;
    case network::design_figure::treble_turnover: return r.treble_turnover_hz;
    case network::design_figure::bass_range:
      // A range the user left out still needs a number in the message, so the one today_ranges
      // computes for this request stands in.
      return r.bass_range_db.value_or(network::today_ranges(r).bass_db);
    case network::design_figure::treble_range:
      return r.treble_range_db.value_or(network::today_ranges(r).treble_db);
  }
  return std::nan("");
}

// The part of the band a turnover is looked for in.
network::design_interval band_of(network::design_figure f) {
  // The two turnovers share reference_hz as a border: bass lies below it, treble above. A range
  // gets the treble interval too, which does no harm because no range pattern contains {low} or
  // {high}.
  return f == network::design_figure::bass_turnover
             ? network::design_interval{network::band_low_hz, network::reference_hz}
             : network::design_interval{network::reference_hz, network::band_high_hz};
}

// The computed value in its shown unit and the standard one, for one field.
struct part_line {
  // standard and standard_si are set together, and both stay empty when the part's kind has no
  // series or the series yields no nearest member.
  std::optional<std::string> computed, standard;
  std::optional<double> standard_si;
};

// Takes si in ohms or farads. The nearest member is sought from this unrounded value, not from the
// text shown for it.
part_line part_line_of(double si, std::size_t field, const network::value_choice& choice,
                       text::decimal_separator separator) {
  part_line line;
  line.computed = text::general_text(si / network::unit_scale(field), 6, separator);
  const std::optional<network::e_series> series = choice.series_for(network::fixed_parts[field].kind);
  if (!series) return line;
  if (const std::optional<network::standard_value> s = network::nearest_standard(si, *series)) {
    // The unit is changed by shifting the decimal exponent, so no floating-point division touches
    // the digits. With a shown unit of kOhm (exponent 3), mantissa 68 and exponent 2 become 68 and
    // -1, which reads 6.8.
    line.standard =
        text::scaled_decimal_text(s->mantissa, s->exponent - network::shown_unit_exponents[field], separator);
    // Stays in ohms or farads, unlike the text, because design_text feeds it back into the network
    // calculation.
    line.standard_si = s->value();
  }
  return line;
}

}  // namespace

// Turnovers not given become 0, whereas ranges not given stay empty, so that target_of can tell
// them apart and fill in the computed default.
network::design_request design_request_of(const invocation& call) {
  const design_targets& t = call.design;
  network::design_request r{.bass_turnover_hz = t.bass_turnover_hz.value_or(0),
                            .treble_turnover_hz = t.treble_turnover_hz.value_or(0),
                            .bass_range_db = t.bass_range_db,
                            .treble_range_db = t.treble_range_db,
                            .stages = call.controls,
                            .pot_series = call.pot_series};
  // The option is in kOhm and the request in ohms, so 47 becomes 47000. Without the option
  // pot_ohms is left alone, and refusal_text reads its presence as "the user fixed the pot".
  if (t.pot_kohm) r.pot_ohms = *t.pot_kohm * 1e3;
  return r;
}

// Each lever gives a pair: the figure's untranslated key, and a translated text of the form "C3
// and C4: larger lowers it".
std::vector<lever_line> lever_lines() {
  std::vector<lever_line> lines;
  for (const network::design_lever& lever : network::design_levers) {
    lines.push_back(
        {std::string(words_of(lever.figure).key),
         part_list(lever.moves) + ": " + translated(larger_parts_do(lever.figure, lever.direction))});
  }
  return lines;
}

// Builds the parts table first and the figures after it, and returns either the whole text or a
// refusal, never a partial table.
refused_or<std::string> design_text(const invocation& call) {
  const network::design_request request = design_request_of(call);
  const network::design_outcome outcome = network::design(request);
  if (const auto* refused = std::get_if<network::design_refusal>(&outcome))
    return refusal{refusal_text(request, *refused, call.separator)};
  const network::design_result& d = std::get<network::design_result>(outcome);
  // The pot is not matched to a series here: its one value fills both the computed and the
  // standard column of the R1_R3 line.
  const std::optional<std::string> pot = text::general_text(d.parts.pot_ohms / 1e3, 6, call.separator);
  if (!pot) return refusal{translated("the pot's value is not a number")};
  std::string text = "R1_R3\t" + *pot + '\t' + *pot + '\n';
  // Collects the network as it would be built from standard parts. The loop must fill every entry
  // of fixed before summarise reads it.
  network::part_values standard{.pot_ohms = d.parts.pot_ohms};
  for (std::size_t i = 0; i < network::fixed_parts.size(); ++i) {
    const part_line line = part_line_of(d.parts.fixed[i], i, call.choice, call.separator);
    const std::string name(network::fixed_parts[i].name);
    // A choice without a series for this part's kind also ends here, because line.standard is then
    // empty.
    if (!line.computed || !line.standard || !line.standard_si)
      return refusal{translated("the computed {part} has no value in its series", {{"part", name}})};
    text += name + '\t' + *line.computed + '\t' + *line.standard + '\n';
    standard.fixed[i] = *line.standard_si;
  }
  // The figures describe the standard parts, not the computed ones, so they can differ a little
  // from the targets asked for.
  const refused_or<std::string> figures =
      figure_lines(network::summarise(standard, call.controls), call.separator);
  if (const auto* refused = std::get_if<refusal>(&figures)) return *refused;
  return text + std::get<std::string>(figures);
}

// Builds the sentence from the inside out, each step wrapping the text so far as {refusal}: first
// the reason, then the reachable span, then the buffer hint. All three together read like "the
// bass turnover of 50 Hz is too low: 80.5 to 310.5 Hz can be reached with the other targets; a
// buffer ...".
std::string refusal_text(const network::design_request& request, const network::design_refusal& refused,
                         text::decimal_separator separator) {
  // Must come first: this failure concerns the pot and not a figure, so the figure's words and
  // target below would not fit it.
  if (refused.failure == network::design_failure::no_pot)
    return request.pot_ohms
               ? translated("the end resistances leave no track on a pot of {kohm} kOhm",
                            {{"kohm", number(*request.pot_ohms / 1e3, separator)}})
               : translated("the end resistances leave no track on any {series} pot from 10 kOhm to 1 MOhm",
                            {{"series", network::pot_series_name(request.pot_series)}});
  const figure_words& w = words_of(refused.figure);
  const network::design_interval band = band_of(refused.figure);
  std::string text = translated(failure_pattern(w, refused.failure),
                                {{"target", number(target_of(request, refused.figure), separator)},
                                 {"low", number(band.low, separator)},
                                 {"high", number(band.high, separator)}});
  // The span's ends replace the band's here, and are shown with the figure's own decimals: one for
  // a turnover, two for a range.
  if (refused.reachable)
    text = translated("{refusal}: {low} to {high} {unit} can be reached with the other targets",
                      {{"refusal", text},
                       {"low", reached_number(refused.reachable->low, w, separator)},
                       {"high", reached_number(refused.reachable->high, w, separator)},
                       {"unit", translated(w.unit)}});
  // buffer_places is indexed by the enumerator's value, so its order has to follow that
  // enumeration.
  if (refused.buffer)
    text = translated(
        "{refusal}; a buffer (a cathode or emitter follower) {place} would let every target be reached",
        {{"refusal", text},
         {"place", translated(buffer_places.at(static_cast<std::size_t>(*refused.buffer)))}});
  return text;
}

}  // namespace quarvelline::cli
