// SPDX-License-Identifier: MIT
#include "arguments.h"

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>
#include <variant>

#include "design_command.h"
#include "design_file.h"
#include "process_io.h"
#include "project_refusal.h"
#include "response_command.h"
#include "translation.h"

namespace quarvelline::cli {

namespace {

// ---- Commands ----

// A set of commands, one bit each.
using command_set = std::uint8_t;
// The bit's position is the command's numeric value, and the cast keeps eight bits, so a command
// whose value is 8 or more would come out as an empty set and match no option. A wider command_set
// would be needed first.
constexpr command_set set_of(command c) { return static_cast<command_set>(1u << static_cast<unsigned>(c)); }

// A row ties a command to the word typed for it and to its usage texts. The texts stay in English
// here, marked with N_, and go through translated() only when the usage is put together, so the
// table can be a compile-time constant.
struct command_row {
  command which;
  std::string_view word;      // empty for the lines
  std::string_view synopsis;  // after the word
  std::string_view description;
};

// The row order shows in the output: synopsis(), command_descriptions() and command_words() walk
// the table from top to bottom. The row for the lines has to stay first, because row_of() falls
// back on the front row.
constexpr std::array<command_row, 5> commands = {{
    {command::lines, "", N_("[OPTION]... [VALUE]..."),
     N_("Without a command, computes the passive tone-control network for R1 = R3 = VALUE kilohms and prints "
        "one line per VALUE, or per line of standard input (UTF-8) when no VALUE is given: the seven results "
        "C1 (pF), C2, C3, C4 (uF), R2, R4, R5 (kOhm) separated by tabs, or the message the program shows for "
        "the value. With a series each result is followed by its nearest standard value.")},
    {command::response, "response", N_("[OPTION]... (VALUE | --project FILE)"),
     N_("response: the network's frequency response for R = VALUE as CSV: a header, then for each point from "
        "20 Hz to 20 kHz the frequency (Hz), gain (dB) and phase (degrees). Numbers take the decimal "
        "separator; the fields are separated by \";\" when it is \",\", else by \",\".")},
    {command::netlist, "netlist", N_("[OPTION]... (VALUE | --project FILE)"),
     N_("netlist: the same network as a SPICE netlist; each pot is two resistors that follow the parameters "
        "\"treble\" and \"bass\".")},
    {command::summary, "summary", N_("[OPTION]... (VALUE | --project FILE)"),
     N_("summary: the network's figures, one \"NAME<TAB>VALUE\" line each in this order, each a property of "
        "the response over the band from 20 Hz to 20 kHz (--points changes none of them); dB and rotations "
        "with 2 decimals, Hz with 1, ohms whole, kOhm as the pot is sold; no value for a turnover that never "
        "happens or a pot when none suits. When the source and the load bend the curves by more than 1 dB, a "
        "warning on standard error names the pots with which they would not, or where a buffer would help.")},
    {command::design, "design", N_("[OPTION]..."),
     N_("design: the parts for a target response, --bass-turnover and --treble-turnover required. R1 = R3 "
        "and the seven parts, scaled from the main command's proportions (C1 R = 100 us, C2 = 15 C1 ...), "
        "whose boost curves turn over at --bass-turnover and --treble-turnover (summary's "
        "bass_turnover_hz and treble_turnover_hz, within a percent) with the ranges --bass-range and "
        "--treble-range (bass_range_db and treble_range_db, within 0.1 dB) under the stages the options "
        "give. R is the pot "
        "of --pot-series from 10 kOhm to 1 MOhm that loses the least level to the stages (100 kOhm with an "
        "ideal source and no load), or --r. Prints \"NAME<TAB>COMPUTED<TAB>STANDARD\" for R1_R3, C1 (pF), "
        "C2, C3, C4 (uF), R2, R4, R5 (kOhm), the standard values of --series and --cap-series (default E12 "
        "for both), then summary's figures for the standard values. A target no pot reaches is refused on "
        "standard error with what the network reaches, and where a buffer would help. Which parts set which "
        "figure (a part in two rows takes both factors; R5 keeps its share of R):")},
}};

const command_row& row_of(command c) {
  for (const command_row& row : commands)
    if (row.which == c) return row;
  // Reached only for a value without a row. Answering with the front row keeps the returned
  // reference valid in that case too.
  return commands.front();
}

// The command's word after the program name ("response"); the lines have none.
std::string_view command_word(command c) { return row_of(c).word; }

// Rows with an empty word are passed over, so an empty first argument does not select the lines by
// name. It stays in the argument list and is collected as a value.
std::optional<command> command_named(std::string_view word) {
  for (const command_row& row : commands)
    if (!row.word.empty() && row.word == word) return row.which;
  return std::nullopt;
}

// A new command has to be added here as well as to the table. option_sections() compares a row's
// set with this one for equality to choose the heading "Options of every command:", and options
// such as --help would otherwise be refused for the new command.
constexpr command_set every_command = set_of(command::lines) | set_of(command::response) |
                                      set_of(command::netlist) | set_of(command::summary) |
                                      set_of(command::design);
constexpr command_set network_commands =
    set_of(command::response) | set_of(command::netlist) | set_of(command::summary);
// The options that describe the stages around the network, which a design works within.
constexpr command_set stage_commands = network_commands | set_of(command::design);
// The sets with a single command also decide the wording of a refusal: with_commands() uses the
// singular phrase when just one command word comes out of the set.
constexpr command_set response_only = set_of(command::response);
constexpr command_set design_only = set_of(command::design);

// ---- Reading option texts ----

// The number that is the whole of `text`.
template <typename Number>
std::optional<Number> whole_number(std::string_view text) {
  Number x{};
  // from_chars takes no leading space and no "+", reads "." as the decimal point whatever the
  // locale, and for an unsigned type takes no "-". It stops at the first character it cannot use,
  // so the end has to be compared as well: "5x" reads 5 but leaves "x" over and is refused.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return x;
}

// Both bounds are included: with 1 and 1000, "1000" is taken and "1001" is not. A number too big
// for the type already fails in whole_number(), so it cannot wrap round into the range.
template <typename Number>
std::optional<Number> whole_in(std::string_view text, Number lowest, Number highest) {
  const std::optional<Number> n = whole_number<Number>(text);
  if (!n || *n < lowest || *n > highest) return std::nullopt;
  return n;
}

// The "lin", "audio:15" ... of --taper: a name of network::taper_names, and
// for those with a mid share ":M", M in percent (default 10).
std::optional<network::taper> read_taper(std::string_view text, text::decimal_separator separator) {
  // "audio:15" splits at the first colon into the name "audio" and the share "15", which is stored
  // as 0.15. Without a colon find() gives npos, substr() then takes the whole text as the name,
  // and the default share stays in place.
  const std::size_t colon = text.find(':');
  const std::string_view name = text.substr(0, colon);
  const network::taper_name* n = network::named_taper(name);
  if (n == nullptr) return std::nullopt;
  network::taper t{n->kind, network::default_taper.mid};
  if (colon == std::string_view::npos) return t;
  // A share given to a taper that has none is refused instead of being dropped silently.
  if (!n->has_mid) return std::nullopt;
  const std::optional<double> percent = text::read_decimal(text.substr(colon + 1), separator);
  if (!percent) return std::nullopt;
  t.mid = *percent / 100;
  // The test is written as a negated "inside the range" so that a NaN, for which each comparison
  // is false, is refused together with the values outside the bounds.
  if (!(t.mid >= network::lowest_mid && t.mid <= network::highest_mid)) return std::nullopt;
  return t;
}

// The older --law names: one law for both pots, also by its group letter.
struct law_name {
  // The text that selects the law on the command line. law_list() compares it with the taper's own
  // option name to decide whether that name has to be shown too.
  std::string_view option;
  network::taper_kind kind;
  std::string_view group_lowercase;  // the upper case is the taper's group
};
constexpr std::array<law_name, 3> law_names = {{
    {"lin", network::taper_kind::linear, "а"},
    {"log", network::taper_kind::smooth_reverse, "б"},
    {"antilog", network::taper_kind::smooth_audio, "в"},
}};

// Three spellings match a law: its option word, the group letter kept with the taper's names, and
// the lower-case letter kept here. A law has no share of its own, so the default mid is filled in.
std::optional<network::taper> read_law(std::string_view text) {
  for (const law_name& n : law_names)
    if (text == n.option || text == network::names_of(n.kind).group || text == n.group_lowercase)
      return network::taper{n.kind, network::default_taper.mid};
  return std::nullopt;
}

// "r=5,c=10,pot=20,mid=30": any of the keys once, each a percentage that
// network::tolerances_error takes (0 to below 100).
struct tolerance_key {
  std::string_view key;
  // A pointer to the member that the key sets, so that a single loop in read_tolerance_item() can
  // store any of the keys without a branch for each.
  double network::tolerances::*percent;
};
// The position in this table is also the key's index in the `seen` array, which takes its size
// from here. A key added to the table therefore gets its check for duplicates, and its place in
// the list that error messages show, without further changes.
constexpr std::array<tolerance_key, 4> tolerance_keys = {{
    {"r", &network::tolerances::resistor_percent},
    {"c", &network::tolerances::capacitor_percent},
    {"pot", &network::tolerances::pot_percent},
    {"mid", &network::tolerances::mid_percent},
}};

// What can be wrong with an item of the list, and how it is said; "{text}"
// stands for the text concerned.
enum class tolerance_fault : std::uint8_t { not_an_item, unknown_key, key_twice, not_a_number };
// Pairs a fault with the sentence for it. The sentence is translated with its placeholders still
// in it, so a translation may move "{text}" and "{keys}" to where its grammar wants them.
struct tolerance_fault_row {
  tolerance_fault fault;
  std::string_view reason;
};
constexpr std::array<tolerance_fault_row, 4> tolerance_faults = {{
    {tolerance_fault::not_an_item, N_("'{text}' is not KEY=PERCENT")},
    {tolerance_fault::unknown_key, N_("'{text}' is not one of the keys {keys}")},
    {tolerance_fault::key_twice, N_("the key '{text}' is given twice")},
    {tolerance_fault::not_a_number, N_("'{text}' is not a percentage (a number with \".\")")},
}};

// "r, c, pot or mid".
std::string tolerance_key_list() {
  std::vector<std::string> keys;
  for (const tolerance_key& k : tolerance_keys) keys.emplace_back(k.key);
  return listed(keys, translated(" or "));
}

// Both placeholders are supplied whatever the fault, though just the unknown_key sentence uses
// "{keys}". That keeps the lookup free of cases for single faults.
std::string tolerance_reason(tolerance_fault fault, std::string_view text) {
  for (const tolerance_fault_row& row : tolerance_faults)
    if (row.fault == fault)
      return translated(row.reason, {{"keys", tolerance_key_list()}, {"text", printable(text)}});
  return {};
}

// Stores the item's percentage; nothing when it is right, else why not.
std::optional<std::string> read_tolerance_item(std::string_view item, network::tolerances& t,
                                               std::array<bool, tolerance_keys.size()>& seen) {
  // The first "=" divides the item, so "r=5=6" has the key "r" and the text "5=6", which then
  // fails as a number. An item without "=", the empty one included, is refused as not_an_item.
  const std::size_t equals = item.find('=');
  if (equals == std::string_view::npos) return tolerance_reason(tolerance_fault::not_an_item, item);
  const std::string_view key = item.substr(0, equals), percent_text = item.substr(equals + 1);
  for (std::size_t k = 0; k < tolerance_keys.size(); ++k) {
    if (tolerance_keys[k].key != key) continue;
    // Tested before the number is read, so in "r=5,r=x" the complaint is about the repeated key
    // and not about "x".
    if (seen[k]) return tolerance_reason(tolerance_fault::key_twice, key);
    // The number is read with "." as its decimal point whatever --separator says. A comma cannot
    // serve here, because read_tolerances() has already cut the list at its commas.
    const std::optional<double> percent = whole_number<double>(percent_text);
    if (!percent) return tolerance_reason(tolerance_fault::not_a_number, percent_text);
    seen[k] = true;
    // No range is tested at this point. An item such as "r=100" is stored, and read_tolerances()
    // judges the complete set once the last item is in.
    t.*tolerance_keys[k].percent = *percent;
    return std::nullopt;
  }
  return tolerance_reason(tolerance_fault::unknown_key, key);
}

// The tolerances of the list, or why it is refused.
std::variant<network::tolerances, std::string> read_tolerances(std::string_view text) {
  // The list is taken apart from the front, one item a turn, and the first bad item ends the
  // reading with its reason. Keys that are not named keep the values of a default-constructed
  // network::tolerances.
  network::tolerances t;
  std::array<bool, tolerance_keys.size()> seen{};
  // The body runs before the end is tested, so an empty list is handled as one empty item and
  // refused. The same happens to the empty item after a trailing comma: "r=5," reads r and then
  // fails on "".
  while (true) {
    const std::size_t comma = text.find(',');
    if (std::optional<std::string> reason = read_tolerance_item(text.substr(0, comma), t, seen))
      return *std::move(reason);
    // Without a comma the item just read reached to the end of the text, because substr(0, npos)
    // takes everything that is left. Removing a prefix would go wrong here, since npos + 1 is 0
    // and the same item would be read again.
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (const std::optional<network::setting_fault> fault = network::tolerances_error(t))
    return std::string(setting_fault_text(*fault));
  return t;
}

// ---- The options ----

// The parse so far: the call, and the two series until --cap-series is known.
struct parse_state {
  // Setters write into this as they run, and the ones that read numbers also take the separator
  // from it. It must therefore hold the final separator before they are called.
  invocation call;
  std::optional<network::e_series> series, capacitor_series;
  // Why a setter refused its text, when it says more than "invalid value".
  std::string reason;
  // Why --project refused its file: not a usage error but the file's fault.
  std::optional<std::string> refused_file;
};

// Stores what the option's text says; false when the text is not a value
// the option takes.
using setter = bool (*)(parse_state&, std::string_view);

// When the option takes effect: at once ending the parse, at once, or in
// order after every argument is read and the separator known.
enum class timing : std::uint8_t { ends_parse, at_once, in_order };

// What the usage says of an option's values, made from the data its setter
// checks them against: each fact fills its "{name}" in the option's help.
struct fact {
  std::string_view name;  // empty: no fact
  // A function rather than a finished text: the option table is constexpr, while the texts depend
  // on the locale and the translation, so they are made only when option_help() asks for them.
  std::string (*text)();
};

// What belongs to an option's values: the setter that checks and stores them, and the facts its
// help quotes. Keeping the two together lets a template such as whole_rule give both the same
// bounds. Facts have to fill the array from the front, since option_help() pairs names and texts
// by index.
struct option_rule {
  setter set;
  std::array<fact, 4> facts{};
};

// One row carries an option through parsing and usage alike. An empty argument means the option is
// a bare switch: the parse then refuses "--exact=1", and the setter is called with an empty text.
struct option_row {
  std::string_view name;
  std::string_view argument;  // the argument's name in the usage; empty: none
  command_set commands;
  timing when;
  option_rule rule;
  std::string_view help;  // in English, with a "{name}" for each of the rule's facts
};

// `x`, when there is one, stored in `target`; whether there was.
template <typename Target, typename Value>
bool store(Target& target, const std::optional<Value>& x) {
  // A failed reading leaves the target as it was, so a refused text never overwrites an earlier
  // value with a half-read one.
  if (x) target = *x;
  return x.has_value();
}

// A number of the controls.
template <auto field>
bool set_control(parse_state& s, std::string_view text) {
  // The number is read with the separator found so far, which is why the rows that use this setter
  // have timing::in_order: by then a --separator later on the command line has been taken into
  // account.
  return store(s.call.controls.*field, text::read_decimal(text, s.call.separator));
}

// A whole number of the call from `lowest` to `highest`.
template <auto field, auto lowest, decltype(lowest) highest>
bool set_whole(parse_state& s, std::string_view text) {
  // The type of `lowest` decides what is parsed. --points and --samples pass plain int bounds,
  // while --seed passes std::uint64_t so that the full 64-bit range can be read.
  return store(s.call.*field, whole_in(text, lowest, highest));
}

template <std::optional<network::e_series> parse_state::*series>
bool set_series(parse_state& s, std::string_view text) {
  return store(s.*series, network::parse_e_series(text));
}

template <invocation::action what>
bool set_action(parse_state& s, std::string_view) {
  // The text is ignored. The rows that use this have timing::ends_parse, so parse_arguments()
  // returns right after it and the action cannot be replaced by a later option.
  s.call.what = what;
  return true;
}

constexpr network::pot_role treble_pot = network::pot_role::treble, bass_pot = network::pot_role::bass;

// `x`, when there is one, stored for each of the pots named in `by_pot`;
// whether there was.
template <network::pot_role... roles, typename T>
bool store_for_pots(std::array<T, network::pots.size()>& by_pot, const std::optional<T>& x) {
  // The fold assigns the same value once for each role in the template's list. A role's numeric
  // value is its index in the array, so the roles have to count from zero and stay below the size
  // of network::pots.
  if (x) ((by_pot[static_cast<std::size_t>(roles)] = *x), ...);
  return x.has_value();
}

template <network::pot_role... roles>
bool set_taper(parse_state& s, std::string_view text) {
  // The list of roles separates --taper, which has both pots, from --treble-taper and
  // --bass-taper, which have one each. Because they write the same two slots, the order on the
  // command line decides: "--taper lin --bass-taper audio:15" leaves the treble pot linear.
  return store_for_pots<roles...>(s.call.controls.tapers, read_taper(text, s.call.separator));
}

template <network::pot_role... roles>
bool set_end_ohms(parse_state& s, std::string_view text) {
  return store_for_pots<roles...>(s.call.controls.end_ohms, text::read_decimal(text, s.call.separator));
}

bool set_law(parse_state& s, std::string_view text) {
  // Writes the same slots as the --taper options, so --law and --taper override each other by
  // their order on the command line.
  return store_for_pots<treble_pot, bass_pot>(s.call.controls.tapers, read_law(text));
}

// A target of design: a finite number above zero.
template <std::optional<double> design_targets::*field>
bool set_target(parse_state& s, std::string_view text) {
  const std::optional<double> x = text::read_decimal(text, s.call.separator);
  // isfinite() turns away infinities and NaN before the sign is looked at. Zero is refused too,
  // since a target has to be strictly positive.
  if (!x || !std::isfinite(*x) || !(*x > 0)) return false;
  s.call.design.*field = x;
  return true;
}

// design's fixed R, within the R the calculation accepts.
bool set_fixed_pot(parse_state& s, std::string_view text) {
  const std::optional<double> kohm = text::read_decimal(text, s.call.separator);
  // Both ends are accepted, 0.1 and 15000 kOhm. The comparison is made on the double as it was
  // read, and its negated form refuses a NaN as well.
  if (!kohm || !(*kohm >= lowest_r_kohm && *kohm <= highest_r_kohm)) return false;
  s.call.design.pot_kohm = kohm;
  return true;
}

bool set_load_picofarads(parse_state& s, std::string_view text) {
  const std::optional<double> picofarads = text::read_decimal(text, s.call.separator);
  // The option counts in picofarads and the controls in farads, so "220" is stored as 2.2e-10. The
  // sign is not looked at here; whole_call_error() has network::controls_error() examine the
  // finished controls.
  if (picofarads) s.call.controls.load_farads = *picofarads * 1e-12;
  return picofarads.has_value();
}

// Everything the design file says that the commands take: R, the series,
// the parts of the user's own, the pots and stages, and design's targets.
// Options after it override it, as any later option does.
bool set_project(parse_state& s, std::string_view path) {
  // The file is opened while the queued options are applied, after the scan of the arguments. A
  // misspelt option or a missing argument anywhere on the command line is therefore reported
  // without the file being read.
  const project::read_result read = project::read_project_file(std::string(path));
  if (const auto* refused = std::get_if<project::refusal>(&read)) {
    // The false returned below would normally become an "invalid value" usage error.
    // parse_arguments() looks at refused_file first and returns that instead, which keeps a bad
    // file apart from a bad command line.
    s.refused_file = translated("project '{file}': {reason}",
                                {{"file", printable(path)}, {"reason", project_refusal_text(*refused)}});
    return false;
  }
  const project::design_file& f = std::get<project::design_file>(read);
  s.series = f.resistor_series;
  s.capacitor_series = f.capacitor_series;
  // The controls are replaced as a whole, not merged, so a pot or stage option that comes before
  // --project loses its effect while one after it still counts.
  s.call.controls = project::controls_of(f);
  // R from the file is kept here and not among the values. whole_call_error() relies on that to
  // let a project stand in for VALUE and to refuse a call that has both.
  s.call.project = project_parts{f.r_kohm, project::own_parts(f)};
  design_targets& t = s.call.design;
  t.bass_turnover_hz = f.targets.bass_turnover_hz;
  t.treble_turnover_hz = f.targets.treble_turnover_hz;
  t.bass_range_db = f.targets.bass_range_db;
  t.treble_range_db = f.targets.treble_range_db;
  s.call.pot_series = f.targets.pot_series;
  return true;
}

// ---- What the usage says of the values ----

// A number as the usage writes it, with the locale's separator as the
// user would type it.
std::string usage_number(double x) {
  // Kept in a static because finding the separator switches the process's LC_NUMERIC back and
  // forth. One reading serves the many numbers of a usage text. A --separator given on the command
  // line has no influence on it.
  static const text::decimal_separator separator = locale_decimal_separator();
  return text::decimal_text(x, separator);
}

template <auto lowest, decltype(lowest) highest>
std::string whole_range() {
  return std::to_string(lowest) + ".." + std::to_string(highest);
}

template <auto field>
std::string call_default() {
  // The default is read from a freshly made invocation, the same source the parse starts from, so
  // the help cannot quote a number that the program does not use.
  return std::to_string(invocation{}.*field);
}

// A whole number of the call from `lowest` to `highest`, the usage told both
// and the call's default.
template <auto field, auto lowest, decltype(lowest) highest>
constexpr option_rule whole_rule{
    set_whole<field, lowest, highest>,
    {{{"range", whole_range<lowest, highest>}, {"default", call_default<field>}}}};

// The rotations network::controls_error takes.
constexpr double lowest_rotation = 0, highest_rotation = 1;
std::string rotation_range() { return usage_number(lowest_rotation) + ".." + usage_number(highest_rotation); }
std::string rotation_highest() { return usage_number(highest_rotation); }

template <auto field>
std::string control_default() {
  return usage_number(network::controls{}.*field);
}

template <auto field>
constexpr option_rule rotation_rule{
    set_control<field>,
    {{{"range", rotation_range}, {"highest", rotation_highest}, {"default", control_default<field>}}}};

// One number stands for both pots in the help, taken from the first slot of the array, so the text
// is right as long as both slots start with the same value.
std::string end_ohms_default() { return usage_number(network::controls{}.end_ohms.front()); }
// The reverse of the conversion in set_load_picofarads(): the default is held in farads and shown
// in picofarads, hence the factor 1e12.
std::string load_pf_default() { return usage_number(network::controls{}.load_farads * 1e12); }

// The names of an enum's values from `first` to `last` as a choice lists them.
template <typename Enum, typename Name>
std::string choice_list(Enum first, Enum last, Name (*name_of)(Enum)) {
  // Walks the numeric values from `first` to `last`, both included. The enumerators between them
  // must be consecutive, because a gap would pass name_of a value that is not in the enum. An
  // enumerator added after `last` does not appear until the caller names it.
  std::vector<std::string> names;
  for (auto e = static_cast<unsigned>(first); e <= static_cast<unsigned>(last); ++e)
    names.emplace_back(name_of(static_cast<Enum>(e)));
  return listed(names, translated(" or "));
}

// "E6, E12, E24 or E96".
std::string e_series_list() {
  return choice_list(network::e_series::e6, network::e_series::e96, network::series_name);
}

// "E3, E6 or 1-2-5".
std::string pot_series_list() {
  return choice_list(network::pot_series::e3, network::pot_series::one_two_five, network::pot_series_name);
}

std::string pot_series_default() {
  return std::string(network::pot_series_name(network::default_pot_series));
}

// "lin, audio[:M], reverse[:M], smooth-audio or smooth-reverse".
std::string taper_list() {
  std::vector<std::string> names;
  for (const network::taper_name& n : network::taper_names)
    names.push_back(std::string(n.option) + (n.has_mid ? "[:M]" : ""));
  return listed(names, translated(" or "));
}

// M in percent.
std::string mid_range() {
  return usage_number(100 * network::lowest_mid) + ".." + usage_number(100 * network::highest_mid);
}
std::string mid_default() { return usage_number(100 * network::default_taper.mid); }

// "audio:10".
std::string taper_default() {
  const network::taper_name& n = network::names_of(network::default_taper.kind);
  // The share is appended just for a taper that takes one, so the text shown as the default is
  // also one that read_taper() accepts.
  return std::string(n.option) + (n.has_mid ? ":" + mid_default() : "");
}

template <network::pot_role... roles>
constexpr option_rule taper_rule{
    set_taper<roles...>,
    {{{"choices", taper_list}, {"range", mid_range}, {"mid", mid_default}, {"default", taper_default}}}};

// "lin (group А), log (group Б: smooth-reverse) or antilog (group В:
// smooth-audio)".
std::string law_list() {
  std::vector<std::string> laws;
  for (const law_name& law : law_names) {
    const network::taper_name& n = network::names_of(law.kind);
    // When the law and the taper share a name, the shorter sentence is used, which avoids "lin
    // (group ...: lin)". For the other laws the taper's name is added, so that the reader can find
    // the same curve under --taper.
    laws.push_back(n.option == law.option
                       ? translated("{law} (group {group})", {{"law", law.option}, {"group", n.group}})
                       : translated("{law} (group {group}: {taper})",
                                    {{"law", law.option}, {"group", n.group}, {"taper", n.option}}));
  }
  return listed(laws, translated(" or "));
}

std::string r_range() { return usage_number(lowest_r_kohm) + ".." + usage_number(highest_r_kohm); }

// Laid out by hand: one row an option, its rule, then its help.
// clang-format off
constexpr auto options = std::to_array<option_row>({
    {"--separator", "C", every_command, timing::at_once,
     {[](parse_state& s, std::string_view text) {
       // Takes effect during the scan, while the options that read numbers wait in the queue.
       // "--bass 0,5 --separator ," therefore works in either order, and of several separators the
       // last one holds for all the queued numbers.
       return store(s.call.separator, text::decimal_separator::of_utf8(text));
     }},
     N_("decimal separator of the numbers read and written: one character other than a digit of any script, "
        "\"+\", \"-\", \"e\", \"E\", a space, a control character, an invisible format character such as "
        "U+200B or a bidi control, a combining mark or a noncharacter such as U+FFFE (default: the locale's "
        "when it is such a character, else \".\")")},
    {"--series", "S", every_command, timing::in_order,
     {set_series<&parse_state::series>, {{{"choices", e_series_list}}}},
     N_("resistors at the nearest value of their computed value in the series {choices} (on a log scale), "
        "and capacitors too unless --cap-series is given")},
    {"--cap-series", "S", every_command, timing::in_order, {set_series<&parse_state::capacitor_series>},
     N_("capacitors at their nearest value in the series S")},
    {"--help", "", every_command, timing::ends_parse, {set_action<invocation::action::help>},
     N_("show this help and exit")},
    {"--version", "", every_command, timing::ends_parse, {set_action<invocation::action::version>},
     N_("show the version and exit")},
    // The parse reads "--" itself; the row gives it its line in the usage.
    {"--", "", every_command, timing::at_once, {[](parse_state&, std::string_view) { return true; }},
     N_("end of options: every later argument is a value")},
    {"--treble", "P", network_commands, timing::in_order, rotation_rule<&network::controls::treble>,
     N_("treble pot rotation {range}, {highest} the most treble (default {default})")},
    {"--bass", "P", network_commands, timing::in_order, rotation_rule<&network::controls::bass>,
     N_("bass pot rotation {range}, {highest} the most bass (default {default})")},
    {"--project", N_("FILE"), stage_commands, timing::in_order, {set_project},
     N_("R, the series, every part as used, the pots (rotation, taper, end resistance), the source and the "
        "load, and for design the targets and pot series, from a design file the response window saved "
        "(docs/project-format.md); later options override it; no VALUE with it")},
    {"--taper", "T", stage_commands, timing::in_order, taper_rule<treble_pot, bass_pot>,
     N_("taper of both pots: {choices}; M is the share of the track at mid rotation in percent, {range} "
        "(default {mid}); default {default}")},
    {"--treble-taper", "T", stage_commands, timing::in_order, taper_rule<treble_pot>,
     N_("taper of the treble pot")},
    {"--bass-taper", "T", stage_commands, timing::in_order, taper_rule<bass_pot>,
     N_("taper of the bass pot")},
    {"--law", "L", stage_commands, timing::in_order, {set_law, {{{"choices", law_list}}}},
     N_("both pots {choices}")},
    {"--end-ohms", "R", stage_commands, timing::in_order,
     {set_end_ohms<treble_pot, bass_pot>, {{{"default", end_ohms_default}}}},
     N_("resistance left at each end of both pots' tracks (default {default}); twice R must be below the "
        "pot's")},
    {"--treble-end-ohms", "R", stage_commands, timing::in_order, {set_end_ohms<treble_pot>},
     N_("resistance left at each end of the treble pot's track")},
    {"--bass-end-ohms", "R", stage_commands, timing::in_order, {set_end_ohms<bass_pot>},
     N_("resistance left at each end of the bass pot's track")},
    {"--source-ohms", "R", stage_commands, timing::in_order,
     {set_control<&network::controls::source_ohms>,
      {{{"default", control_default<&network::controls::source_ohms>}}}},
     N_("source resistance (default {default}, an ideal source)")},
    {"--load-ohms", "R", stage_commands, timing::in_order, {set_control<&network::controls::load_ohms>},
     N_("load resistance (default none)")},
    {"--load-pf", "C", stage_commands, timing::in_order,
     {set_load_picofarads, {{{"default", load_pf_default}}}},
     N_("load capacitance in pF, in parallel with the load resistance (default {default})")},
    {"--points", "N", network_commands, timing::in_order, whole_rule<&invocation::per_decade, 1, 1000>,
     N_("points per decade, {range} (default {default})")},
    {"--exact", "", network_commands, timing::in_order,
     {[](parse_state& s, std::string_view) {
       // Changes just where the values come from. The series are filled into the same choice after
       // the queue has run, so --exact and --series can be given in any order.
       s.call.choice.origin = network::value_origin::exact_single;
       return true;
     }},
     N_("parts without a series at their unrounded values instead of those the window shows; without it a "
        "part whose shown value is more than 2 % off its computed one brings a warning on standard error")},
    {"--pot-series", "S", set_of(command::summary) | design_only, timing::in_order,
     {[](parse_state& s, std::string_view text) {
        return store(s.call.pot_series, network::parse_pot_series(text));
      },
      {{{"choices", pot_series_list}, {"default", pot_series_default}}}},
     N_("the values pots are sold in, for the advice and design's R: {choices} (default {default}); a decade "
        "of E3 holds 1, 2.2 and 4.7, of 1-2-5 1, 2, 2.5 and 5 (25 kOhm, 250 kOhm)")},
    {"--bass-turnover", N_("HZ"), design_only, timing::in_order,
     {set_target<&design_targets::bass_turnover_hz>},
     N_("the target bass_turnover_hz, above 20 and below 1000; required")},
    {"--treble-turnover", N_("HZ"), design_only, timing::in_order,
     {set_target<&design_targets::treble_turnover_hz>},
     N_("the target treble_turnover_hz, above 1000 and below 20000; required")},
    {"--bass-range", N_("DB"), design_only, timing::in_order, {set_target<&design_targets::bass_range_db>},
     N_("the target bass_range_db, above 0 (default: the range the main command's proportions give with the "
        "tapers and end resistances, 19.59 with audio:10 and none)")},
    {"--treble-range", N_("DB"), design_only, timing::in_order,
     {set_target<&design_targets::treble_range_db>},
     N_("the target treble_range_db, above 0 (default the same way, 17.14 with audio:10)")},
    {"--r", N_("KOHM"), design_only, timing::in_order, {set_fixed_pot, {{{"range", r_range}}}},
     N_("R1 = R3 in kOhm, {range}, instead of the pot of --pot-series that loses the least level")},
    {"--svg", N_("FILE"), response_only, timing::in_order,
     {[](parse_state& s, std::string_view text) {
       // An empty text, as in "--svg=", is refused, so a stored name is never empty.
       if (!text.empty()) s.call.svg_file = text;
       return !text.empty();
     }},
     N_("write a plot of the bass and treble sweeps (rotations 0, 0.25, 0.5, 0.75, 1) as SVG to FILE instead "
        "of the CSV (\"-\": standard output); FILE gets all of it or keeps what it held")},
    {"--tolerance", N_("LIST"), response_only, timing::in_order,
     {[](parse_state& s, std::string_view text) {
       std::variant<network::tolerances, std::string> read = read_tolerances(text);
       if (auto* reason = std::get_if<std::string>(&read)) {
         // Passed on so that parse_arguments() can add it to the "invalid value" message. It
         // cannot end up beside another option's error, because the first refusal ends the parse.
         s.reason = std::move(*reason);
         return false;
       }
       s.call.tolerances = std::get<network::tolerances>(read);
       return true;
     }},
     N_("parts drawn within a tolerance in percent, e.g. r=5,c=10,pot=20,mid=30: fixed resistors, "
        "capacitors, pot tracks, the share at mid rotation of every taper (a smooth law's through its base); "
        "any of the keys once, each from 0 to below 100 (a fraction with \".\"); the shortest track drawn "
        "must be longer than the pot's two end resistances. Adds the columns low_db and high_db: the 5th and "
        "95th percentile of the gain")},
    {"--samples", "N", response_only, timing::in_order, whole_rule<&invocation::samples, 1, 100000>,
     N_("networks drawn for --tolerance, {range} (default {default})")},
    {"--seed", "S", response_only, timing::in_order,
     whole_rule<&invocation::seed, std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max()>,
     N_("seed of the draw, {range} (default {default}): the same seed, the same band. Without --tolerance "
        "these two change nothing")},
});
// clang-format on

const option_row* option_named(std::string_view name) {
  // Names match in full, so an abbreviation such as "--sep" is unknown. The pointer leads into the
  // constant table and stays valid for the whole run, which lets parse_arguments() keep it in its
  // queue.
  for (const option_row& row : options)
    if (row.name == name) return &row;
  return nullptr;
}

std::vector<std::string> command_words(command_set set) {
  std::vector<std::string> words;
  // The lines have no word and are left out, so a set that holds them together with one other
  // command reads as a single command here.
  for (const command_row& row : commands)
    if ((set & set_of(row.which)) != 0 && !row.word.empty()) words.emplace_back(row.word);
  return words;
}

// `one` filled with the command when the set has one, else `several` with
// "response and netlist", "response, netlist and summary": the languages
// that say "command" or "commands" before the words tell them apart.
std::string with_commands(command_set set, std::string_view one, std::string_view several,
                          std::initializer_list<field> fields) {
  const std::vector<std::string> words = command_words(set);
  const std::string list = listed(words, translated(" and "));
  std::vector<field> all(fields);
  // The placeholder's name changes with the count: `one` has to contain "{command}" and `several`
  // "{commands}". A text with the wrong one of the two would not get its words filled in.
  all.push_back({words.size() == 1 ? "command" : "commands", list});
  return filled(translated(words.size() == 1 ? one : several), all);
}

// The usage errors of the grammar.
//   missing_argument("--law")   -> "option '--law' needs an argument"
//   invalid_value("--law", "Г") -> "invalid value 'Г' for '--law'"
//   invalid_value("--tolerance", "r=100", "the resistors' ...")
//     -> "invalid value 'r=100' for '--tolerance': the resistors' ..."
//   unknown_option("-x")         -> "unknown option '-x'"
usage_error missing_argument(std::string_view option) {
  return {translated("option '{option}' needs an argument", {{"option", option}})};
}

usage_error invalid_value(std::string_view option, std::string_view text, std::string_view reason = {}) {
  const std::string value = printable(text);
  // Without a reason the message ends after the option's name, so the reader is not left with a
  // colon and nothing behind it.
  if (reason.empty())
    return {translated("invalid value '{value}' for '{option}'", {{"value", value}, {"option", option}})};
  return {translated("invalid value '{value}' for '{option}': {reason}",
                     {{"value", value}, {"option", option}, {"reason", reason}})};
}

usage_error unknown_option(std::string_view argument) {
  return {translated("unknown option '{option}'", {{"option", printable(argument)}})};
}

usage_error not_for_command(const option_row& row) {
  return {with_commands(row.commands, N_("option '{option}' is for {command} only"),
                        N_("option '{option}' is for {commands} only"), {{"option", row.name}})};
}

usage_error takes_no_argument(std::string_view option) {
  return {translated("option '{option}' takes no argument", {{"option", option}})};
}

// Compares with the ASCII digits directly, so the answer does not depend on the locale and a
// negative char value is harmless.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A value whatever the separator: no "-" in front, or "-" and a digit.
bool is_plain_value(std::string_view argument) {
  // The empty argument counts as a value, and so does "-5x", since just the first character after
  // the "-" is examined. A lone "-" is not a value; the size test also keeps argument[1] within
  // the text.
  return !argument.starts_with('-') || (argument.size() > 1 && is_digit(argument[1]));
}

// "-" and the separator: a number such as "-,5" rather than an option.
bool is_negative_fraction(std::string_view argument, text::decimal_separator separator) {
  // Needs an argument of at least one character, which holds for the undecided ones, as they are
  // longer than one. The comparison is with the separator's UTF-8 bytes, so a separator of several
  // bytes is matched whole.
  return argument.substr(1).starts_with(separator.utf8());
}

// The text of the option at arguments[i], given as "name=TEXT" or as "name"
// and then TEXT, to which `i` moves; nothing when TEXT is missing.
std::optional<std::string_view> option_text(std::span<const std::string_view> arguments, std::size_t& i,
                                            std::string_view name) {
  const std::string_view argument = arguments[i];
  // The caller cut `name` at the first "=", so an argument that differs from it must continue with
  // "=". The +1 skips that sign. "--law=" gives an empty text, which is not the same as a missing
  // one.
  if (argument != name) return argument.substr(name.size() + 1);
  // The next argument is taken whatever it looks like, so in "--bass --treble" the text of --bass
  // is "--treble". At the end of the list `i` is left equal to the size, and the caller returns at
  // once instead of continuing the loop.
  if (++i == arguments.size()) return std::nullopt;
  return arguments[i];
}

// What makes no sense once every option is in.
std::optional<usage_error> whole_call_error(const invocation& call) {
  // The lines take any number of values, none included, and the options checked below are not open
  // to them, so nothing is left to test.
  if (call.command == command::lines) return std::nullopt;
  const std::initializer_list<field> word = {{"command", command_word(call.command)}};
  if (call.command == command::design) {
    // Returning here for design means that the test for more than one value further down can
    // concern only the commands that take a VALUE.
    if (!call.values.empty()) return usage_error{translated("{command} takes no value", word)};
    if (!call.design.bass_turnover_hz || !call.design.treble_turnover_hz)
      return usage_error{translated("design needs --bass-turnover and --treble-turnover")};
  }
  if (call.command != command::design && call.values.empty() && !call.project)
    return usage_error{translated("{command} needs a value", word)};
  if (call.command != command::design && !call.values.empty() && call.project)
    return usage_error{translated("--project gives R: {command} takes no value with it", word)};
  if (call.values.size() > 1) return usage_error{translated("{command} takes one value", word)};
  // The controls are judged once all options are in, because one option may replace what an
  // earlier one set. Just the final combination has to make sense.
  if (const std::optional<network::setting_fault> fault = network::controls_error(call.controls))
    return usage_error{setting_fault_text(*fault)};
  // Both options belong to response and are fine alone, so the clash can be seen only when the
  // whole call is known.
  if (call.svg_file && call.tolerances)
    return usage_error{translated("option '--tolerance' is for the CSV, not '--svg'")};
  return std::nullopt;
}

}  // namespace

// Works in stages. The scan sorts arguments into values, undecided ones and queued options; then
// the separator is final and the undecided ones are settled; then the queue is applied in order;
// last come the derived series and the checks on the whole call. The first fault found ends the
// parse, so this order also decides which of several mistakes is reported.
parsed_arguments parse_arguments(std::span<const std::string_view> arguments,
                                 text::decimal_separator default_separator) {
  parse_state state;
  state.call.separator = default_separator;
  std::size_t i = 0;
  // A command word counts in first place only. In "--series E12 response" the word "response" is
  // collected as a value like any other.
  if (!arguments.empty())
    if (const std::optional<command> c = command_named(arguments.front())) {
      state.call.command = *c;
      i = 1;
    }
  // Pairs of a table row and the text given for it, in command-line order. The setters run after
  // the scan, since many of them read numbers and the separator may still change.
  std::vector<std::pair<const option_row*, std::string_view>> in_order;
  std::vector<std::string_view> undecided;  // "-" and no digit: a value only if the separator follows
  bool options_ended = false;
  for (; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // Once "--" has been seen, each argument lands here, even one that looks like an option.
    if (options_ended || is_plain_value(argument)) {
      state.call.values.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    if (!argument.starts_with("--") && argument.size() > 1) {
      undecided.push_back(argument);
      // Stored among the values straight away, so that it keeps its place between its neighbours.
      // If it turns out not to be a number, the whole parse fails and the stored entry does not
      // matter.
      state.call.values.push_back(argument);
      continue;
    }
    // Without "=" find() gives npos and the name is the entire argument. A lone "-" also comes
    // this far and is then reported as an unknown option.
    const std::string_view name = argument.substr(0, argument.find('='));
    const option_row* row = option_named(name);
    if (row == nullptr) return unknown_option(name);
    // Checked before the option's text is fetched, so an option of another command is refused for
    // that reason even when its argument is missing.
    if ((row->commands & set_of(state.call.command)) == 0) return not_for_command(*row);
    std::string_view text;
    if (!row->argument.empty()) {
      const std::optional<std::string_view> given = option_text(arguments, i, name);
      if (!given) return missing_argument(name);
      text = *given;
    } else if (argument != name) {
      return takes_no_argument(name);
    }
    if (row->when == timing::in_order) {
      in_order.emplace_back(row, text);
    } else if (!row->rule.set(state, text)) {
      return invalid_value(name, text);
    } else if (row->when == timing::ends_parse) {
      // Returns before the undecided arguments and the queue are looked at: "--bass x --help"
      // shows the help although "x" is no number. A fault that the scan met earlier, such as an
      // unknown option, still wins.
      return state.call;
    }
  }
  // With "," as the separator "-,5" stays a value, while "-x" is reported here as an unknown
  // option. This comes before the queue, so such a mistake is named ahead of a bad option value.
  for (const std::string_view argument : undecided)
    if (!is_negative_fraction(argument, state.call.separator)) return unknown_option(argument);
  // Applying the options in the order given is what makes a later one override an earlier one,
  // also where two different options write the same setting, as --project and --bass do.
  for (const auto& [row, text] : in_order)
    if (!row->rule.set(state, text)) {
      if (state.refused_file) return refused_file{*std::move(state.refused_file)};
      return invalid_value(row->name, text, state.reason);
    }
  // design prints standard values whether a series is given or not.
  if (state.call.command == command::design && !state.series) state.series = network::e_series::e12;
  state.call.choice.resistor_series = state.series;
  // Settled after the queue, because the fallback needs the final resistor series. "--series E24"
  // alone gives E24 to both; with "--cap-series E6" added in any position the capacitors get E6. A
  // design without either has E12 by now, and its capacitors inherit that.
  state.call.choice.capacitor_series = state.capacitor_series ? state.capacitor_series : state.series;
  if (std::optional<usage_error> error = whole_call_error(state.call)) return *std::move(error);
  return state.call;
}

namespace {

// Returns the English text unchanged; translating is left to setting_fault_text(). The ranges are
// written into the sentences by hand, so a changed limit has to be changed here too.
std::string_view setting_fault_english(network::setting_fault fault) {
  using enum network::setting_fault;
  switch (fault) {
    case treble_position: return N_("the treble position is not in 0..1");
    case bass_position: return N_("the bass position is not in 0..1");
    case treble_mid: return N_("the treble taper's mid share is not in 0.05..0.5");
    case bass_mid: return N_("the bass taper's mid share is not in 0.05..0.5");
    case treble_end_negative: return N_("the treble end resistance is negative");
    case treble_end_not_finite: return N_("the treble end resistance is not a finite number");
    case bass_end_negative: return N_("the bass end resistance is negative");
    case bass_end_not_finite: return N_("the bass end resistance is not a finite number");
    case source_negative: return N_("the source resistance is negative");
    case source_not_finite: return N_("the source resistance is not a finite number");
    case load_not_finite: return N_("the load is not a finite number");
    case load_not_above_zero: return N_("the load is not above zero");
    case load_capacitance_negative: return N_("the load capacitance is negative");
    case load_capacitance_not_finite: return N_("the load capacitance is not a finite number");
    case treble_ends_not_below_pot:
      return N_("the two end resistances of the treble pot are not below its resistance");
    case bass_ends_not_below_pot:
      return N_("the two end resistances of the bass pot are not below its resistance");
    case resistor_tolerance: return N_("the resistors' tolerance is not in 0..100 %");
    case capacitor_tolerance: return N_("the capacitors' tolerance is not in 0..100 %");
    case pot_tolerance: return N_("the pots' tolerance is not in 0..100 %");
    case mid_tolerance: return N_("the mid share's tolerance is not in 0..100 %");
  }
  // For a value outside the enumerators. With no default label in the switch, a compiler that
  // warns about unhandled enumerators can point out a fault that has no sentence yet.
  return N_("the settings make no sense");
}

}  // namespace

std::string setting_fault_text(network::setting_fault fault) {
  return translated(setting_fault_english(fault));
}

// setlocale() acts on the whole process, so no other thread should be formatting or parsing
// numbers during this call. When the environment names a locale that is not installed, setlocale()
// returns null, LC_NUMERIC stays untouched and the default separator is returned.
text::decimal_separator locale_decimal_separator() {
  // Numbers only, and only while reading the radix: error texts and every
  // later conversion keep the "C" conventions. (newlocale would not touch
  // the process at all, but glibc's leaks its copy of LOCPATH.)
  if (std::setlocale(LC_NUMERIC, "") == nullptr) return {};
  // The structure belongs to the C library, and a later setlocale() call may overwrite it. The
  // decimal point is therefore turned into a separator before the locale is set back.
  const std::lconv* conventions = std::localeconv();
  const text::decimal_separator separator =
      conventions ? text::separator_or_point(conventions->decimal_point) : text::decimal_separator{};
  std::setlocale(LC_NUMERIC, "C");
  return separator;
}

// ---- The usage text ----

namespace {

constexpr std::size_t line_width = 79;
constexpr std::size_t option_column = 20;
constexpr std::size_t figure_column = 22;

// Characters, not bytes: the group letters are two bytes each.
std::size_t width_of(std::string_view text) {
  std::size_t width = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  return width;
}

// `text` broken into lines of at most line_width characters at spaces: the
// first after `first`, the others after `indent` spaces.
std::string wrapped(std::string_view text, std::string first, std::size_t indent) {
  std::string out = std::move(first);
  const std::size_t line_start = out.rfind('\n');
  // `first` may hold a line break when entry() puts a long term on a line of its own. The column
  // then starts from the text after that break, not from the whole length.
  std::size_t column = width_of(line_start == std::string::npos ? out : out.substr(line_start + 1));
  bool line_empty = true;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
    // The 1 is for the space before the word. At column 75 a word of three characters ends at 79
    // and stays, while one of four would end at 80 and moves down. A word longer than a full line
    // is not split; it gets a line to itself and runs past the limit.
    if (!line_empty && column + 1 + width_of(word) > line_width) {
      out += '\n' + std::string(indent, ' ');
      column = indent;
      // Marks the line as having no word yet, so that no space is added after the indent. It also
      // keeps an overlong word from causing one break after another.
      line_empty = true;
    }
    if (!line_empty) {
      out += ' ';
      ++column;
    }
    out += word;
    column += width_of(word);
    line_empty = false;
  }
  return out + '\n';
}

// A term and its explanation: "  --points N        points per decade...".
std::string entry(std::string_view term, std::string_view text, std::size_t column) {
  std::string first = "  " + std::string(term);
  // At least two spaces must separate the term from its text. "  --treble-taper T" is 18 wide and
  // just fits before column 20; "  --treble-end-ohms R" is 21 wide, so its explanation starts on
  // the next line, indented to the column.
  if (width_of(first) + 2 > column) {
    first += '\n';
    first += std::string(column, ' ');
  } else {
    first += std::string(column - width_of(first), ' ');
  }
  return wrapped(text, first, column);
}

// The option's help in the user's language with its facts filled in.
std::string option_help(const option_row& row) {
  std::vector<std::string> texts;
  std::vector<field> fields;
  // All the texts are made before a field refers to one. A vector that grows moves its strings,
  // and a view taken of one earlier would be left dangling.
  for (const fact& f : row.rule.facts)
    if (!f.name.empty()) texts.push_back(f.text());
  // Pairs texts and names by index, which is right only while the rule's named facts come before
  // its empty ones.
  for (std::size_t i = 0; i < texts.size(); ++i) fields.push_back({row.rule.facts[i].name, texts[i]});
  return filled(translated(row.help), fields);
}

std::string option_term(const option_row& row) {
  // Argument names are translated too, because some are words such as FILE. The option's own name
  // is what the parse compares with, so it stays as it is.
  return row.argument.empty() ? std::string(row.name)
                              : std::string(row.name) + " " + translated(row.argument);
}

std::string synopsis() {
  std::string out;
  // An `out` that is still empty marks the first row, which gets "Usage: "; the rows after it get
  // "  or:  ".
  for (const command_row& row : commands) {
    // TRANSLATORS: "Usage: " and "  or:  " start the lines of the synopsis; keep them as wide.
    out += translated(out.empty() ? N_("Usage: ") : N_("  or:  "));
    out += std::string(program_name) + " ";
    if (!row.word.empty()) out += std::string(row.word) + " ";
    out += translated(row.synopsis) + "\n";
  }
  return out;
}

std::string command_descriptions() {
  std::string out;
  for (const command_row& row : commands) {
    out += "\n" + wrapped(translated(row.description), "", 0);
    if (row.which == command::summary) {
      // The key comes from network::figure_rows and the explanation from figure_helps at the same
      // index, so the two tables must keep the same order, and figure_helps must have an entry for
      // each figure.
      for (std::size_t i = 0; i < network::figure_count; ++i)
        out += entry(network::figure_rows[i].key, translated(figure_helps[i].help), figure_column);
      for (const pot_row& pot : pot_rows) out += entry(pot.name, translated(pot.help), figure_column);
    }
    if (row.which == command::design)
      for (const lever_line& lever : lever_lines()) out += entry(lever.figure, lever.parts, figure_column);
  }
  return out;
}

// The options in table order, under a heading for each run of options that
// apply to the same commands.
std::string option_sections() {
  std::string out;
  // Starts without a value, which compares unequal to any set, so the first row always opens a
  // section.
  std::optional<command_set> current;
  for (const option_row& row : options) {
    // A heading appears whenever the set differs from that of the row before. Rows for the same
    // commands should therefore stand together: a set that returns later gets its heading a second
    // time, as network_commands does with --points after the stage options.
    if (row.commands != current) {
      current = row.commands;
      out += "\n" +
             (row.commands == every_command ? translated("Options of every command:")
                                            : with_commands(row.commands, N_("Options of {command}:"),
                                                            N_("Options of {commands}:"), {})) +
             "\n";
    }
    out += entry(option_term(row), option_help(row), option_column);
  }
  return out;
}

constexpr std::string_view arguments_note =
    N_("An option's argument follows it or comes after \"=\" (--points=5); later options override earlier "
       "ones. Numbers in options take \".\" or the decimal separator. An argument made of \"-\" and then a "
       "digit or the decimal separator is a value (\"-1\" gets the message for a negative resistance); put "
       "other values that start with \"-\" after \"--\".");

// The status is kept as text because it is only printed as the term of an entry. These rows
// describe the exit codes and do not set them.
struct exit_status_row {
  std::string_view status, meaning;
};
constexpr std::array<exit_status_row, 3> exit_statuses = {{
    {"0", N_("every value got its answer (for the lines a message is an answer too)")},
    {"1",
     N_("response, netlist or summary refused the value, the end resistance or the pots' tolerance, or "
        "design "
        "a target, or a --project file could not be read or was refused, with the message on standard error; "
        "or a read or write error, or the memory ran out (\"out of memory\")")},
    {"2", N_("a usage error, with the reason on standard error")},
}};

std::string exit_status_section() {
  std::string out = "\n" + translated("Exit status:") + "\n";
  // Column 5 is the tightest that fits: two spaces of indent, one digit and the two spaces that
  // entry() demands before the explanation.
  for (const exit_status_row& row : exit_statuses) out += entry(row.status, translated(row.meaning), 5);
  return out;
}

std::string make_usage_text() {
  return synopsis() + command_descriptions() + option_sections() + "\n" +
         wrapped(translated(arguments_note), "", 0) + exit_status_section();
}

}  // namespace

// The last joint is used exactly as passed, so it has to bring its own spaces. With " or ", three
// items become "E3, E6 or 1-2-5" and two become "a or b" without a comma. A single item stands
// alone, and an empty list gives an empty string.
std::string listed(std::span<const std::string> items, std::string_view last) {
  std::string list;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) list += i + 1 == items.size() ? last : ", ";
    list += items[i];
  }
  return list;
}

const std::string& usage_text() {
  // Built at the first call and kept, so the language has to be chosen before that; a later change
  // would not alter the text. The reference stays valid until the program ends.
  static const std::string text = make_usage_text();
  return text;
}

}  // namespace quarvelline::cli
