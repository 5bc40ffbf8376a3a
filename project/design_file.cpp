// SPDX-License-Identifier: MIT
#include "design_file.h"

#include <cmath>
#include <limits>
#include <new>
#include <nlohmann/json.hpp>
#include <utility>

#include "bounded_read.h"

namespace quarvelline::project {

namespace {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

// ---- Names ----

template <typename Value>
struct named_value {
  Value value;
  // The tables below point these views at string literals, so a view taken from a table stays
  // valid for the whole run.
  std::string_view name;
};

// The words kept in the file, written by name_of and read back by object_reader::named. The first
// entry doubles as name_of's answer for a value the table lacks, so the order matters. Changing a
// word makes files that hold the former one fail with unknown_name.
constexpr std::array<named_value<part_origin>, 3> origin_names = {{
    {part_origin::standard, "standard"},
    {part_origin::typed, "typed"},
    {part_origin::designed, "designed"},
}};
// The view keeps the range as a flag, the file as a word: false is written as "audio", and "wide"
// is read as true.
constexpr std::array<named_value<bool>, 2> range_names = {{{false, "audio"}, {true, "wide"}}};
constexpr std::array<named_value<gain_axis>, 2> axis_names = {
    {{gain_axis::fixed, "fixed"}, {gain_axis::automatic, "auto"}}};
// Indexed like design_file::pots: controls_of takes entry 0 as treble and entry 1 as bass, and
// check_end_ohms casts the same index to a pot_role. The three have to stay in one order, or each
// knob would get the other's settings.
constexpr std::array<std::string_view, network::pots.size()> pot_keys = {"treble", "bass"};

// Ties a key to its field by a member pointer, so that band_json and read_band walk one table and
// a new tolerance needs only a new row.
struct tolerance_key {
  std::string_view key;
  double network::tolerances::*percent;
};
constexpr std::array<tolerance_key, 4> tolerance_keys = {{
    {"resistors", &network::tolerances::resistor_percent},
    {"capacitors", &network::tolerances::capacitor_percent},
    {"pots", &network::tolerances::pot_percent},
    {"mid", &network::tolerances::mid_percent},
}};

// Searches in table order and falls back to the first name, so it gives a usable word even for a
// value outside the table. The table must not be empty.
template <typename Value, std::size_t N>
std::string_view name_of(const std::array<named_value<Value>, N>& names, Value v) {
  for (const auto& n : names)
    if (n.value == v) return n.name;
  return names.front().name;
}

// `field` is an index into network::fixed_parts and is not checked here. Whatever is not a
// capacitor counts as a resistance.
std::string_view unit_of(std::size_t field) {
  return network::fixed_parts[field].kind == network::part_kind::capacitor ? "F" : "Ohm";
}

// ---- Writing ----

ordered_json pot_json(const pot_entry& p) {
  // An ordered_json keeps its keys in the order they are added, so the order of these assignments
  // is the order in the file.
  ordered_json j;
  j["position"] = p.position;
  j["taper"] = network::names_of(p.taper.kind).option;
  j["mid"] = p.taper.mid;
  j["end_ohms"] = p.end_ohms;
  return j;
}

// A default-constructed JSON value is null, which object_reader::optional turns back into an empty
// optional, so "nothing" survives writing and reading.
ordered_json optional_number(const std::optional<double>& x) { return x ? ordered_json(*x) : ordered_json(); }

// Writes the values the calculation works with, not the stored entries: a standard part gets the
// value that R and the series give, any other part its own. When parts_as_used gives nothing, the
// numbers are written as 0.
ordered_json parts_json(const design_file& f) {
  const std::optional<network::part_values> used = parts_as_used(f);
  ordered_json parts = ordered_json::object();
  for (std::size_t i = 0; i < f.parts.size(); ++i) {
    ordered_json p;
    p["value"] = used ? used->fixed[i] : 0.0;
    p["unit"] = unit_of(i);
    p["origin"] = origin_name(f.parts[i].origin);
    // Keyed by the name in network::fixed_parts, the same name read_part looks up, so the order of
    // parts in the file does not matter when reading.
    parts[std::string(network::fixed_parts[i].name)] = std::move(p);
  }
  return parts;
}

ordered_json band_json(const band_entry& b) {
  ordered_json tolerances;
  for (const tolerance_key& k : tolerance_keys) tolerances[std::string(k.key)] = b.tolerances.*k.percent;
  ordered_json j;
  j["shown"] = b.shown;
  j["tolerances"] = std::move(tolerances);
  j["samples"] = b.samples;
  return j;
}

ordered_json targets_json(const target_entry& t) {
  ordered_json j;
  j["bass_turnover_hz"] = t.bass_turnover_hz;
  j["treble_turnover_hz"] = t.treble_turnover_hz;
  j["bass_range_db"] = optional_number(t.bass_range_db);
  j["treble_range_db"] = optional_number(t.treble_range_db);
  j["pot_series"] = network::pot_series_name(t.pot_series);
  return j;
}

// ---- Reading ----

// Thrown inside the reader only; read_project turns it into its result.
struct refused {
  // Carries the finished refusal through all the nested readers, so none of them has to pass an
  // error back.
  refusal why;
};

// Being [[noreturn]], it lets callers go on after a failed check as if the value were good, with
// no return of their own.
[[noreturn]] void refuse(refusal why) { throw refused{std::move(why)}; }

// The shorthand for refusal_code::wrong_value. The arguments after `detail` are texts for the
// message and are told apart by position only, so one that is left out before another needs its
// own {}.
[[noreturn]] void wrong(const std::string& key, refusal_detail detail, std::string value = {},
                        std::string low = {}, std::string high = {}, std::string unit = {}) {
  refuse({refusal_code::wrong_value, key, detail, std::move(value), std::move(low), std::move(high),
          std::move(unit)});
}

// The shortest text that reads back as x, whole numbers without ".0":
//   10 -> "10"     0.05 -> "0.05"     1e308 -> "1e+308"
std::string number_text(double x) {
  // JSON would print the double 10 as "10.0", hence the detour through an integer. Below 1e15 a
  // whole double fits std::int64_t exactly; larger ones stay doubles, as the cast is undefined
  // beyond the integer's range. Negative zero comes out as "0".
  if (std::abs(x) < 1e15 && x == std::trunc(x)) return json(static_cast<std::int64_t>(x)).dump();
  return json(x).dump();
}

// A whole JSON number as a signed one; nothing past the signed range (JSON
// reads every whole number from 0 up as unsigned).
//   7 -> 7     -3 -> -3     18446744073709551615 -> nothing
std::optional<std::int64_t> signed_whole(const json& j) {
  // Callers test is_number_integer first, so what is not unsigned here is a negative whole number.
  // A fraction would be cut off by this get.
  if (!j.is_number_unsigned()) return j.get<std::int64_t>();
  const auto u = j.get<std::uint64_t>();
  // Compared as unsigned, before the cast: 9223372036854775807 still passes, 9223372036854775808
  // gives nothing instead of wrapping to a negative number.
  if (u > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
  return static_cast<std::int64_t>(u);
}

// One object of the file and its key path, for the messages.
class object_reader {
 public:
  // Refuses anything but an object at once, so the other methods can look up keys without testing
  // the type again.
  object_reader(const json& j, std::string path) : j_(j), path_(std::move(path)) {
    if (!j_.is_object()) wrong(path_, refusal_detail::not_an_object);
  }

  // Joins the path with dots, the top level having an empty one: "pots", then "pots.treble", then
  // "pots.treble.mid". These paths are what a refusal names.
  std::string key(std::string_view name) const {
    return path_.empty() ? std::string(name) : path_ + "." + std::string(name);
  }

  // Null means the key is absent. A key whose value is JSON null is found, and each caller decides
  // what that means. The pointer leads into the document and lasts as long as it does.
  const json* find(std::string_view name) const {
    const auto it = j_.find(std::string(name));
    return it == j_.end() ? nullptr : &*it;
  }

  // An absent section reads as an empty object, so every field in it keeps its default. A section
  // that is there but is null or a list is refused by the constructor.
  object_reader object(std::string_view name) const {
    // Static because the returned reader keeps a reference to it; a local object would be gone by
    // the time the reader is used.
    static const json empty = json::object();
    const json* j = find(name);
    return {j ? *j : empty, key(name)};
  }

  // A finite number, stored in `x` when the key is there.
  void number(std::string_view name, double& x) const {
    if (const json* j = find(name)) x = finite_number(*j, key(name));
  }

  // A number or null.
  void optional(std::string_view name, std::optional<double>& x) const {
    // Three cases: an absent key leaves x as it was, null empties it, a number replaces it.
    const json* j = find(name);
    if (!j) return;
    if (j->is_null())
      x.reset();
    else
      x = finite_number(*j, key(name));
  }

  void boolean(std::string_view name, bool& x) const {
    const json* j = find(name);
    if (!j) return;
    // Only a JSON true or false will do; 0, 1 and "true" are refused.
    if (!j->is_boolean()) wrong(key(name), refusal_detail::not_true_or_false);
    x = j->get<bool>();
  }

  // Both limits are included, and x is written only once the number has passed them.
  void whole(std::string_view name, int& x, int lowest, int highest) const {
    const json* j = find(name);
    if (!j) return;
    // The parser stores 5.0 and 5e0 as floating point, so they are refused here although their
    // value is whole. So is a whole number too long for 64 bits.
    if (!j->is_number_integer()) wrong(key(name), refusal_detail::not_a_whole_number);
    const std::optional<std::int64_t> n = signed_whole(*j);
    // The empty case has to come first: it stands for a number past the signed range, which has no
    // value to compare.
    if (!n || *n < lowest || *n > highest)
      wrong(key(name), refusal_detail::outside, j->dump(), std::to_string(lowest), std::to_string(highest));
    x = static_cast<int>(*n);
  }

  // The text of a name; nothing when the key is not there.
  std::optional<std::string> name(std::string_view key_name) const {
    const json* j = find(key_name);
    if (!j) return std::nullopt;
    if (!j->is_string()) wrong(key(key_name), refusal_detail::not_a_name_in_quotes);
    return j->get<std::string>();
  }

  // The match is exact, case included: "Wide" is unknown where the table has "wide". An absent key
  // leaves x alone.
  template <typename Value, std::size_t N>
  void named(std::string_view key_name, Value& x, const std::array<named_value<Value>, N>& names) const {
    const std::optional<std::string> text = name(key_name);
    if (!text) return;
    for (const auto& n : names)
      if (n.name == *text) {
        x = n.value;
        return;
      }
    wrong(key(key_name), refusal_detail::unknown_name, *text);
  }

 private:
  static double finite_number(const json& j, const std::string& key) {
    // Tested before get, which throws on a string: that exception would end in read_project's
    // catch-all and lose the key from the message.
    if (!j.is_number()) wrong(key, refusal_detail::not_a_number);
    const double x = j.get<double>();
    if (!std::isfinite(x)) wrong(key, refusal_detail::not_a_finite_number);
    return x;
  }

  // A reference, not a copy: the parsed document must outlive each reader made from it. In
  // read_project it is a temporary that lives until design_of has returned.
  const json& j_;
  std::string path_;
};

void check_range(const std::string& key, double x, double lowest, double highest,
                 std::string_view unit = {}) {
  // Both ends are included. Negative zero compares equal to 0 and would pass a range starting
  // there, so it is refused separately by its sign bit.
  if (x >= lowest && x <= highest && !(x == 0 && std::signbit(x))) return;
  wrong(key, refusal_detail::outside, number_text(x), number_text(lowest), number_text(highest),
        std::string(unit));
}

// Looks at the sign bit rather than x < 0, so that -0.0 is refused as well.
void check_not_negative(const std::string& key, double x) {
  if (std::signbit(x)) wrong(key, refusal_detail::negative, number_text(x));
}

// The series a name means, "E6" .. "E96".
network::e_series series_named(const object_reader& r, std::string_view key, network::e_series fallback) {
  const std::optional<std::string> text = r.name(key);
  if (!text) return fallback;
  const std::optional<network::e_series> s = network::parse_e_series(*text);
  // The name is turned back into text and compared, so only the exact spelling series_name writes
  // is accepted, even if the parser should take others.
  if (!s || network::series_name(*s) != *text) wrong(r.key(key), refusal_detail::unknown_series, *text);
  return *s;
}

// R is kept as text and only its JSON type is judged here: 120 and "120" both give "120". Whether
// the text is a usable resistance is left to check_r.
void read_r(const object_reader& top, design_file& f) {
  const json* r = top.find("r_kohm");
  if (!r) return;
  if (r->is_number() && std::isfinite(r->get<double>()))
    f.r_kohm = r->dump();  // 120 as well as "120": a person may well write it so
  else if (r->is_string())
    f.r_kohm = r->get<std::string>();
  else
    wrong("r_kohm", refusal_detail::not_a_number_in_quotes);
}

// Why the calculation refuses R.
[[noreturn]] void wrong_r(calc_message m) {
  // Each case ends in wrong, which does not return, so none falls into the next. The least R goes
  // in the message's low place and the highest in its high place, hence the different number of
  // empty arguments.
  switch (m) {
    case calc_message::not_a_number: wrong("r_kohm", refusal_detail::r_not_a_number);
    case calc_message::negative: wrong("r_kohm", refusal_detail::r_negative);
    case calc_message::zero: wrong("r_kohm", refusal_detail::r_zero);
    case calc_message::below_minimum:
      wrong("r_kohm", refusal_detail::r_below_least, {}, number_text(lowest_r_kohm));
    case calc_message::above_maximum:
      wrong("r_kohm", refusal_detail::r_above_most, {}, {}, number_text(highest_r_kohm));
    default: wrong("r_kohm", refusal_detail::r_not_computed);
  }
}

void check_r(const design_file& f) {
  // Computed here for the reason of a failure, which parts_as_used drops by returning just
  // nothing.
  const tone_block_result checked = compute_tone_block(f.r_kohm, U'.');
  if (const auto* m = std::get_if<calc_message>(&checked)) wrong_r(*m);
  // R can pass the calculation and still give no part values for the chosen series, so this second
  // check needs both series to have been read already.
  if (!parts_as_used(f)) wrong("r_kohm", refusal_detail::r_not_computed);
}

void read_part(const object_reader& parts, std::size_t i, part_entry& p) {
  const std::string_view name = network::fixed_parts[i].name;
  // A part missing from the file keeps the entry it came with, origin included.
  if (!parts.find(name)) return;
  const object_reader r = parts.object(name);
  r.named("origin", p.origin, origin_names);
  // The unit may be left out, but one that is given has to match the kind of part. Values are not
  // converted.
  if (const std::optional<std::string> unit = r.name("unit"); unit && *unit != unit_of(i))
    wrong(r.key("unit"), refusal_detail::wrong_unit, *unit, {}, {}, std::string(unit_of(i)));
  const bool capacitor = network::fixed_parts[i].kind == network::part_kind::capacitor;
  const double lowest = capacitor ? network::least_capacitor_farads : network::least_resistor_ohms;
  const double highest = capacitor ? network::most_capacitor_farads : network::most_resistor_ohms;
  // Starts empty instead of from p.value, so that an absent value and a null one are treated alike
  // below.
  std::optional<double> value;
  r.optional("value", value);
  // Only a standard part can do without a value, since its value follows from R and the series.
  // The origin therefore has to be read before this line.
  if (!value && p.origin != part_origin::standard) wrong(r.key("value"), refusal_detail::missing);
  if (value) {
    check_range(r.key("value"), *value, lowest, highest, unit_of(i));
    // A standard part's number is range-checked and stored too, but own_parts leaves it out, so it
    // does not override the calculated one.
    p.value = *value;
  }
}

void read_pot(const object_reader& pots, std::size_t i, pot_entry& p) {
  const object_reader r = pots.object(pot_keys[i]);
  r.number("position", p.position);
  // The check runs on the entry whether or not the file had the key, so a default has to lie in
  // the range as well.
  check_range(r.key("position"), p.position, 0, position_top);
  if (const std::optional<std::string> taper = r.name("taper")) {
    const network::taper_name* name = network::named_taper(*taper);
    if (name == nullptr) wrong(r.key("taper"), refusal_detail::unknown_taper, *taper);
    p.taper.kind = name->kind;
  }
  r.number("mid", p.taper.mid);
  check_range(r.key("mid"), p.taper.mid, network::lowest_mid, network::highest_mid);
  r.number("end_ohms", p.end_ohms);
  // Only the sign can be judged here. Whether the ends leave any track depends on the pot value R
  // gives, which check_end_ohms compares once everything is read.
  check_not_negative(r.key("end_ohms"), p.end_ohms);
}

void read_stages(const object_reader& r, stage_entry& s) {
  r.number("source_ohms", s.source_ohms);
  check_not_negative(r.key("source_ohms"), s.source_ohms);
  r.optional("load_ohms", s.load_ohms);
  // An empty load passes, while a load of 0 is refused: having no load has to be written as null,
  // not as zero.
  if (s.load_ohms && !(*s.load_ohms > 0))
    wrong(r.key("load_ohms"), refusal_detail::not_above, number_text(*s.load_ohms), "0");
  r.number("load_farads", s.load_farads);
  check_not_negative(r.key("load_farads"), s.load_farads);
}

void read_view(const object_reader& r, view_entry& v) {
  // The view holds only words and flags, so the readers' own type and name checks are enough and
  // no range check follows.
  r.named("range", v.wide_range, range_names);
  r.boolean("phase", v.phase);
  r.boolean("normalise", v.normalise);
  r.boolean("exact", v.exact);
  r.named("gain_axis", v.gain_axis, axis_names);
}

void read_band(const object_reader& r, band_entry& b) {
  r.boolean("shown", b.shown);
  const object_reader t = r.object("tolerances");
  for (const tolerance_key& k : tolerance_keys) {
    t.number(k.key, b.tolerances.*k.percent);
    const double x = b.tolerances.*k.percent;
    // From 0 up to but not including 100: 0 and 99.9 pass, 100 and -0.0 are refused.
    if (std::signbit(x) || !(x < 100))
      wrong(t.key(k.key), refusal_detail::outside_to_below, number_text(x), "0", "100");
  }
  r.whole("samples", b.samples, fewest_band_samples, most_band_samples);
}

void read_targets(const object_reader& r, target_entry& t) {
  // Both limits are excluded. As network::reference_hz is the upper limit for the bass and the
  // lower one for the treble, a turnover exactly on it is refused for either.
  const auto turnover = [&](std::string_view key, double& x, double low, double high) {
    r.number(key, x);
    if (!(x > low && x < high))
      wrong(r.key(key), refusal_detail::not_between, number_text(x), number_text(low), number_text(high));
  };
  turnover("bass_turnover_hz", t.bass_turnover_hz, network::band_low_hz, network::reference_hz);
  turnover("treble_turnover_hz", t.treble_turnover_hz, network::reference_hz, network::band_high_hz);
  // `range` points at the optional in t, so *range is the optional and **range its number. Null
  // passes as "no range given"; 0 and below are refused.
  for (const auto& [key, range] :
       {std::pair{"bass_range_db", &t.bass_range_db}, {"treble_range_db", &t.treble_range_db}}) {
    r.optional(key, *range);
    if (*range && !(**range > 0)) wrong(r.key(key), refusal_detail::not_above, number_text(**range), "0");
  }
  if (const std::optional<std::string> text = r.name("pot_series")) {
    const std::optional<network::pot_series> s = network::parse_pot_series(*text);
    if (!s) wrong(r.key("pot_series"), refusal_detail::unknown_series, *text);
    t.pot_series = *s;
  }
}

// The end resistances against the pot R gives.
void check_end_ohms(const design_file& f) {
  // design_of runs check_r first, which refuses an R without part values, so `used` is set by
  // then. The test in the loop keeps the dereference valid in any other order of calls.
  const std::optional<network::part_values> used = parts_as_used(f);
  const network::controls c = controls_of(f);
  for (std::size_t i = 0; i < f.pots.size(); ++i)
    if (used && network::end_ohms_error(c, static_cast<network::pot_role>(i), used->pot_ohms))
      wrong("pots." + std::string(pot_keys[i]) + ".end_ohms", refusal_detail::ends_leave_no_track,
            number_text(f.pots[i].end_ohms), {}, number_text(used->pot_ohms));
}

// The version and format first: a newer file is refused as such, not for a
// value this version does not know.
void check_header(const json& j) {
  if (!j.is_object()) refuse({refusal_code::not_a_project, "", refusal_detail::not_a_json_object});
  const auto format = j.find("format");
  // The conditions run from presence to type to text; asking a non-string for its text would throw
  // past this refusal.
  if (format == j.end() || !format->is_string() || format->get<std::string>() != format_name)
    refuse({refusal_code::not_a_project, "format", refusal_detail::wrong_format, std::string(format_name)});
  const auto version = j.find("version");
  if (version == j.end() || !version->is_number_integer())
    refuse({refusal_code::not_a_project, "version", refusal_detail::not_a_whole_number});
  const std::optional<std::int64_t> number = signed_whole(*version);
  // A version too large for a signed 64-bit number comes back as nothing and counts as newer, like
  // any other above format_version.
  if (!number || *number > format_version)
    refuse({refusal_code::newer_version,
            "version",
            refusal_detail::newer_version,
            version->dump(),
            {},
            std::to_string(format_version)});
  // Reached only by versions that fit the signed type. 0 and negative ones were never "newer", so
  // they are refused here as no project.
  if (version->get<std::int64_t>() < 1)
    refuse({refusal_code::not_a_project, "version", refusal_detail::below, version->dump(), "1"});
}

// Starts from design_file's defaults and overwrites what the file has; keys it does not look for
// are ignored. The first wrong value met ends the reading, so the order of calls decides which one
// is reported. The last two checks combine several sections: check_r needs both series,
// check_end_ohms needs the pots and an R that works.
design_file design_of(const json& j) {
  check_header(j);
  design_file f;
  const object_reader top(j, "");
  read_r(top, f);
  const object_reader series = top.object("series");
  f.resistor_series = series_named(series, "resistors", f.resistor_series);
  f.capacitor_series = series_named(series, "capacitors", f.capacitor_series);
  const object_reader parts = top.object("parts");
  for (std::size_t i = 0; i < f.parts.size(); ++i) read_part(parts, i, f.parts[i]);
  const object_reader pots = top.object("pots");
  for (std::size_t i = 0; i < f.pots.size(); ++i) read_pot(pots, i, f.pots[i]);
  read_stages(top.object("stages"), f.stages);
  read_view(top.object("view"), f.view);
  read_band(top.object("band"), f.band);
  read_targets(top.object("targets"), f.targets);
  check_r(f);
  check_end_ohms(f);
  return f;
}

json parsed(std::string_view bytes) {
  bool too_deep = false;
  // The callback only takes note of the depth and returns true, so that nothing is dropped from
  // the result and the parse runs to its end.
  const json::parser_callback_t depth_check = [&too_deep](int depth, json::parse_event_t, json&) {
    if (depth > deepest_nesting) too_deep = true;
    return true;
  };
  // The final false turns parse exceptions off: bad JSON gives a discarded value instead. That is
  // tested before the depth, so text that is both broken and too deep is reported as not JSON.
  json j = json::parse(bytes.begin(), bytes.end(), depth_check, false);
  if (j.is_discarded()) refuse({refusal_code::damaged, "", refusal_detail::not_json});
  if (too_deep)
    refuse({refusal_code::damaged,
            "",
            refusal_detail::nested_too_deep,
            {},
            {},
            std::to_string(deepest_nesting)});
  return j;
}

refusal from_read_refusal(const read_refusal& r) {
  switch (r.failure) {
    case read_failure::not_a_file: return {refusal_code::not_a_file, "", refusal_detail::not_a_regular_file};
    case read_failure::too_large: return {refusal_code::too_large, "", refusal_detail::larger_than_limit};
    case read_failure::cannot_open:
    // Both failures leave the switch for the shared result below, the one that passes on the
    // errno.
    case read_failure::cannot_read: break;
  }
  return {refusal_code::cannot_read, "", refusal_detail::unreadable, {}, {}, {}, {}, r.error_number};
}

}  // namespace

std::string_view origin_name(part_origin o) { return name_of(origin_names, o); }

// Works in layers: R's text gives the exact components, `choice` turns them into part values, and
// entries set in `own` then replace theirs. Own values go in last and so hold whatever R and the
// series are. The pot value has no override. Nothing comes back if either of the first two steps
// fails, even when every part has its own value.
std::optional<network::part_values> parts_as_used(
    std::string_view r_kohm, const network::value_choice& choice,
    const std::array<std::optional<double>, result_field_count>& own) {
  const tone_block_result checked = compute_tone_block(r_kohm, U'.');
  const auto* v = std::get_if<component_values>(&checked);
  if (v == nullptr) return std::nullopt;
  std::optional<network::part_values> used = network::part_values_from_components(*v, choice);
  if (!used) return std::nullopt;
  for (std::size_t i = 0; i < own.size(); ++i)
    if (own[i]) used->fixed[i] = *own[i];
  return used;
}

std::optional<network::part_values> parts_as_used(const design_file& f) {
  return parts_as_used(
      f.r_kohm, {.resistor_series = f.resistor_series, .capacitor_series = f.capacitor_series}, own_parts(f));
}

// An empty slot means "take the calculated value". Typed and designed parts are treated alike; the
// indexes are those of network::fixed_parts.
std::array<std::optional<double>, result_field_count> own_parts(const design_file& f) {
  std::array<std::optional<double>, result_field_count> own{};
  for (std::size_t i = 0; i < f.parts.size(); ++i)
    if (f.parts[i].origin != part_origin::standard) own[i] = f.parts[i].value;
  return own;
}

network::controls controls_of(const design_file& f) {
  network::controls c;
  // The file's positions run from 0 to position_top, the network's from 0 to 1. Half of
  // position_top becomes 0.5.
  c.treble = f.pots[0].position / position_top;
  c.bass = f.pots[1].position / position_top;
  for (std::size_t i = 0; i < f.pots.size(); ++i) {
    c.tapers[i] = f.pots[i].taper;
    c.end_ohms[i] = f.pots[i].end_ohms;
  }
  c.source_ohms = f.stages.source_ohms;
  c.load_ohms = f.stages.load_ohms;
  c.load_farads = f.stages.load_farads;
  return c;
}

// The counterpart of design_of, with the same key names in both, so a key renamed here has to be
// renamed in its reader too, or it would be skipped as absent.
std::string write_project(const design_file& f) {
  ordered_json j;
  j["format"] = format_name;
  j["version"] = format_version;
  // Written as the text it is held in, so R keeps the digits as they were entered; read_r takes it
  // back as a string.
  j["r_kohm"] = f.r_kohm;
  // A braced list made up of pairs that each start with a string becomes a JSON object here, not a
  // list of lists.
  j["series"] = {{"resistors", network::series_name(f.resistor_series)},
                 {"capacitors", network::series_name(f.capacitor_series)}};
  j["parts"] = parts_json(f);
  ordered_json pots;
  for (std::size_t i = 0; i < f.pots.size(); ++i) pots[std::string(pot_keys[i])] = pot_json(f.pots[i]);
  j["pots"] = std::move(pots);
  ordered_json stages;
  stages["source_ohms"] = f.stages.source_ohms;
  stages["load_ohms"] = optional_number(f.stages.load_ohms);
  stages["load_farads"] = f.stages.load_farads;
  j["stages"] = std::move(stages);
  ordered_json view;
  view["range"] = name_of(range_names, f.view.wide_range);
  view["phase"] = f.view.phase;
  view["normalise"] = f.view.normalise;
  view["exact"] = f.view.exact;
  view["gain_axis"] = name_of(axis_names, f.view.gain_axis);
  j["view"] = std::move(view);
  j["band"] = band_json(f.band);
  j["targets"] = targets_json(f.targets);
  // A stray byte in R's text becomes U+FFFD rather than an exception.
  return j.dump(2, ' ', false, ordered_json::error_handler_t::replace) + '\n';
}

read_result read_project(std::string_view bytes) {
  try {
    // Tested before parsing, so that oversized input costs no memory for a document tree.
    if (bytes.size() > largest_file_bytes)
      return refusal{refusal_code::too_large, "", refusal_detail::larger_than_limit};
    return design_of(parsed(bytes));
  } catch (const refused& r) {
    return r.why;
  } catch (const std::bad_alloc&) {
    // Running out of memory is reported as a matter of size, not damage, so this handler has to
    // stand before the catch-all.
    return refusal{refusal_code::too_large, "", refusal_detail::too_large_to_read};
  } catch (...) {
    // Other exceptions, such as the JSON library's own, end here, so a caller gets a result rather
    // than an exception.
    return refusal{refusal_code::damaged, "", refusal_detail::not_a_design};
  }
}

read_result read_project_file(const std::filesystem::path& path) {
  try {
    // The same limit read_project applies, enforced while reading, so a huge file is turned away
    // before it fills memory.
    read_outcome bytes = read_bounded_file(path, largest_file_bytes);
    if (const auto* r = std::get_if<read_refusal>(&bytes)) return from_read_refusal(*r);
    return read_project(std::get<std::string>(bytes));
  } catch (...) {
    // Covers what is thrown outside read_project, for instance when there is no memory for the
    // file's bytes; read_project has handlers of its own.
    return refusal{refusal_code::cannot_read, "", refusal_detail::unreadable};
  }
}

}  // namespace quarvelline::project
