// SPDX-License-Identifier: MIT
#include "project_refusal.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "translation.h"

namespace quarvelline::cli {

namespace {

using project::refusal_detail;

// Each detail's words; "{value}", "{low}", "{high}" and "{unit}" are the refusal's.
struct detail_words {
  refusal_detail detail;
  std::string_view pattern;
};
// Rows are found by their detail, so their order is free except that the first one also serves as
// pattern_of's fallback. The size is written out: a new detail needs both a row and a larger
// count, since a size left too large would add a row with an empty pattern. N_ only marks the
// words; translated looks them up when a refusal is told.
constexpr std::array<detail_words, 36> detail_patterns = {{
    {refusal_detail::none, N_("not a value the design can have")},
    {refusal_detail::unreadable, N_("cannot be read")},
    {refusal_detail::not_a_regular_file, N_("not a regular file")},
    {refusal_detail::larger_than_limit, N_("larger than 1 MiB")},
    {refusal_detail::too_large_to_read, N_("too large to read")},
    {refusal_detail::not_json, N_("not JSON")},
    {refusal_detail::nested_too_deep, N_("nested deeper than {high}")},
    {refusal_detail::not_a_design, N_("cannot be read as a design")},
    {refusal_detail::not_a_json_object, N_("not a JSON object")},
    {refusal_detail::wrong_format, N_("not \"{value}\"")},
    {refusal_detail::newer_version, N_("version {value} is newer than this program's {high}")},
    {refusal_detail::below, N_("{value} is below {low}")},
    {refusal_detail::not_an_object, N_("not an object")},
    {refusal_detail::not_a_number, N_("not a number")},
    {refusal_detail::not_a_finite_number, N_("not a finite number")},
    {refusal_detail::not_a_whole_number, N_("not a whole number")},
    {refusal_detail::not_true_or_false, N_("not true or false")},
    {refusal_detail::not_a_name_in_quotes, N_("not a name in quotes")},
    {refusal_detail::not_a_number_in_quotes, N_("not a number in quotes")},
    {refusal_detail::unknown_name, N_("unknown name \"{value}\"")},
    {refusal_detail::unknown_series, N_("unknown series \"{value}\"")},
    {refusal_detail::unknown_taper, N_("unknown taper \"{value}\"")},
    {refusal_detail::wrong_unit, N_("\"{value}\" is not \"{unit}\"")},
    {refusal_detail::missing, N_("missing")},
    {refusal_detail::outside, N_("{value} is outside {low} to {high}")},
    {refusal_detail::outside_to_below, N_("{value} is outside {low} to below {high}")},
    {refusal_detail::negative, N_("{value} is negative")},
    {refusal_detail::not_above, N_("{value} is not above {low}")},
    {refusal_detail::not_between, N_("{value} is not above {low} and below {high}")},
    {refusal_detail::r_not_a_number, N_("not a number with \".\" before the fraction")},
    {refusal_detail::r_negative, N_("negative")},
    {refusal_detail::r_zero, N_("zero")},
    {refusal_detail::r_below_least, N_("below {low} kOhm")},
    {refusal_detail::r_above_most, N_("above {high} kOhm")},
    {refusal_detail::r_not_computed, N_("cannot be computed")},
    {refusal_detail::ends_leave_no_track, N_("twice {value} is not below the pot's {high} Ohm")},
}};

// A range in a unit: the parts' values.
constexpr std::string_view outside_in_unit = N_("{value} is outside {low} to {high} {unit}");

// The units the file's parts are written in, as the user reads them.
struct unit_words {
  // file is compared with the refusal's unit exactly as the design file spells it; shown is the
  // marked word that unit_shown translates.
  std::string_view file, shown;
};
constexpr std::array<unit_words, 2> units = {{
    {"Ohm", N_("Ohm")},
    // TRANSLATORS: farads, the unit of a capacitor's value in a design file.
    {"F", N_("F")},
}};

// A unit without a row, the empty one included, comes back unchanged, so a refusal that has no
// unit passes through here without a test.
std::string unit_shown(std::string_view file_unit) {
  for (const unit_words& u : units)
    if (u.file == file_unit) return translated(u.shown);
  return std::string(file_unit);
}

// Gives the untranslated pattern, because detail_text must still choose between it and
// outside_in_unit before translating.
std::string_view pattern_of(refusal_detail d) {
  for (const detail_words& w : detail_patterns)
    if (w.detail == d) return w.pattern;
  // A detail without a row is told in the general words of none rather than as an empty message.
  return detail_patterns.front().pattern;
}

std::string detail_text(const project::refusal& r) {
  // Only outside has a second wording with the unit: "5", "1", "3" and "Ohm" give "5 is outside 1
  // to 3 Ohm", while the same refusal with an empty unit ends at "3".
  const bool in_unit = r.detail == refusal_detail::outside && !r.unit.empty();
  const std::string_view pattern = in_unit ? outside_in_unit : pattern_of(r.detail);
  // A wrong unit quotes the file's own.
  const std::string unit = r.detail == refusal_detail::wrong_unit ? r.unit : unit_shown(r.unit);
  // One set of arguments serves every pattern, so a row can name any of the four without a change
  // here.
  std::string text =
      translated(pattern, {{"value", r.value}, {"low", r.low}, {"high", r.high}, {"unit", unit}});
  // Zero means that no system call failed. The system's reason follows the translated words in
  // brackets, and strerror's text is copied at once because a later call may overwrite it.
  if (r.error_number != 0) text += std::string(" (") + std::strerror(r.error_number) + ")";
  return text;
}

}  // namespace

std::string project_refusal_text(const project::refusal& r) {
  const std::string detail = detail_text(r);
  // The key stays as the file spells it, outside the translation, so the user can search for it.
  // An empty key stands for the file as a whole and gets no colon.
  return r.key.empty() ? detail : r.key + ": " + detail;
}

}  // namespace quarvelline::cli
