// SPDX-License-Identifier: MIT
// quarvelline-calc response, netlist, summary and design without a process:
// their options, the parts they build the network from, and their output
// read back against the network library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "calc_command.h"
#include "design_command.h"
#include "named_rows.h"
#include "network.h"
#include "response_command.h"

namespace {

using namespace quarvelline::cli;
namespace qn = quarvelline::network;

// The call for these arguments, which must make sense.
invocation call_for(const std::vector<std::string_view>& arguments,
                    quarvelline::text::decimal_separator locale_separator = U'.') {
  // parse_arguments hands back either a call or a usage_error in one variant. The error is turned
  // into an exception that carries its message, so a misspelt argument in a test shows the
  // parser's own words instead of a bare bad_variant_access from the std::get below.
  const parsed_arguments parsed = parse_arguments(arguments, locale_separator);
  if (const auto* error = std::get_if<usage_error>(&parsed)) throw std::invalid_argument(error->message);
  return std::get<invocation>(parsed);
}

// Unwraps a refused_or for tests that expect output: a refusal becomes a runtime_error with the
// refusal's message, and gtest reports that as a failure. The value is returned as a copy because
// callers pass temporaries, into which a reference would dangle.
template <typename Output>
Output output_of(const refused_or<Output>& result) {
  if (const auto* refused = std::get_if<refusal>(&result)) throw std::runtime_error(refused->message);
  return std::get<Output>(result);
}

// Six significant digits absorb the rounding of unit conversions, so 470 pF turned into farads and
// the literal 4.7e-10 give the same text. Two values that differ only beyond the sixth digit count
// as equal in every comparison made through this function. The longest result, such as
// -1.23457e-308, is well within 32 characters.
std::string number(double x) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.6g", x);
  return text.data();
}

// No series prints as "-", so an unset series and a set one stay distinct in the text of
// settings_of.
std::string series_text(std::optional<qn::e_series> s) { return s ? std::string(qn::series_name(*s)) : "-"; }

// The rows of a CSV (or of tab-separated lines) split at the delimiter.
std::vector<std::vector<std::string>> csv_cells(const std::string& csv, char delimiter) {
  // No quoting is understood: a delimiter or a line end splits wherever it stands. Empty text
  // gives no rows, and text whose last row lacks its '\n' throws, so the final line end of the
  // output is checked by each test that reads it through here.
  std::vector<std::vector<std::string>> rows;
  for (std::size_t start = 0; start < csv.size();) {
    const std::size_t end = csv.find('\n', start);
    if (end == std::string::npos) throw std::runtime_error("a row without its line end");
    std::vector<std::string> cells;
    const std::string row = csv.substr(start, end - start);
    // The bound is <= so that a delimiter at the end still yields its empty last cell. In "a;" the
    // first pass takes "a" and moves to 2, which equals the size, and the second pass takes "". An
    // empty row likewise gives one empty cell; with < these cells would vanish and the column
    // counts would be wrong.
    for (std::size_t at = 0; at <= row.size();) {
      // find gives npos after the last delimiter; the min turns that into the end of the row,
      // which also keeps next + 1 from wrapping round to 0 and looping for good.
      const std::size_t next = std::min(row.find(delimiter, at), row.size());
      cells.push_back(row.substr(at, next - at));
      at = next + 1;
    }
    rows.push_back(cells);
    start = end + 1;
  }
  return rows;
}

// A cell with `separator` for its point, which must read whole.
double cell_value(std::string cell, std::string_view separator) {
  // The separator can be longer than one byte, as "٫" is in UTF-8, so its whole length is
  // replaced. Just the first one is: a second stays in the cell, stops stod early and is caught by
  // the length check below.
  if (const std::size_t at = cell.find(separator); at != std::string::npos)
    cell.replace(at, separator.size(), ".");
  // stod stops quietly at the first character it can't use, so "12x" would read as 12. Comparing
  // the number of characters used with the cell's size refuses such a tail. An empty cell makes
  // stod itself throw, so callers must deal with empty cells first.
  std::size_t used = 0;
  const double x = std::stod(cell, &used);
  if (used != cell.size()) throw std::runtime_error("not a number: " + cell);
  return x;
}

// What the options set, in one line that a failure shows whole.
std::string settings_of(const invocation& call) {
  // The two sides of the option tests are compared through this text, not field by field. A
  // setting that isn't written here can't fail those tests, so a new option needs its field added
  // before a row in the table means anything. The separator of the call is left out, which lets
  // the two sides be parsed with different ones.
  const qn::controls& c = call.controls;
  std::string out = "treble " + number(c.treble) + " bass " + number(c.bass) + " tapers";
  for (const qn::taper& t : c.tapers)
    out += " " + std::string(qn::names_of(t.kind).option) + ":" + number(t.mid);
  out += " ends " + number(c.end_ohms[0]) + "/" + number(c.end_ohms[1]) + " source " + number(c.source_ohms) +
         " load " + (c.load_ohms ? number(*c.load_ohms) : "-") + " " + number(c.load_farads) + " F";
  // The origin is reduced to 1 for exact_single and 0 for whatever else it may be; the two series
  // are written beside it, so the choice of standard values shows there.
  out += " points " + std::to_string(call.per_decade) + " exact " +
         std::to_string(call.choice.origin == qn::value_origin::exact_single) + " series " +
         series_text(call.choice.resistor_series) + "/" + series_text(call.choice.capacitor_series);
  // Written only when tolerances are set, so a call without --tolerance differs from one whose
  // four percentages are zero.
  if (const auto& t = call.tolerances)
    out += " tolerance " + number(t->resistor_percent) + "/" + number(t->capacitor_percent) + "/" +
           number(t->pot_percent) + "/" + number(t->mid_percent);
  out += " samples " + std::to_string(call.samples) + " seed " + std::to_string(call.seed);
  return out;
}

// ---------------------------------------------------------------------------
// Options of response, netlist and summary.

constexpr qn::taper audio(double mid) { return {qn::taper_kind::audio, mid}; }
// The mid is a share of the track between 0 and 1, whereas the options take a percentage:
// reverse(0.125) is what "reverse:12,5" must give.
constexpr qn::taper reverse(double mid) { return {qn::taper_kind::reverse, mid}; }
// For the kinds that are given no mid. It fills in the library's default mid because settings_of
// writes the mid of each taper whatever its kind; another number here would fail the comparison
// though the taper is the same.
constexpr qn::taper plain(qn::taper_kind kind) { return {kind, qn::default_taper.mid}; }

// One row of the option table. The expectation is written as changes to a default call, so a row
// states just what its options alter. The function is a plain pointer, which means the lambdas in
// the table can't capture anything.
struct options_case {
  const char* name;
  std::vector<std::string_view> options;  // before "120"
  void (*expect)(invocation&);            // the changes from the defaults
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of the struct.
// Without it a failing row would be printed as the raw bytes of the parameter. The same holds for
// the other PrintTo functions below.
void PrintTo(const options_case& c, std::ostream* out) { *out << c.name; }

// The fixture holds no state; it exists to tie the parameter type to the tests and to the table
// that instantiates it.
class NetworkOptions : public testing::TestWithParam<options_case> {};

// The options under test are parsed with a decimal comma, while the expected call is parsed with
// the default point. The resistance is a plain "120", which reads alike with both, so a difference
// between the two texts comes from the options.
TEST_P(NetworkOptions, SetWhatTheyName) {
  std::vector<std::string_view> arguments = {"response"};
  arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
  arguments.push_back("120");
  // The expectation starts from a call that was itself parsed without options. A changed default
  // therefore moves both sides together and goes unnoticed, save in rows that spell the default
  // out.
  invocation expected = call_for({"response", "120"});
  GetParam().expect(expected);
  EXPECT_EQ(settings_of(call_for(arguments, U',')), settings_of(expected));
}

// The rows mix the two ways of giving a value, as a separate argument and after '=', and write
// fractions with a comma since that is the locale's separator here. Where options overlap, a row
// fixes which one wins, so the order inside its list is part of the test.
INSTANTIATE_TEST_SUITE_P(
    Calls, NetworkOptions,
    testing::Values(
        options_case{"defaults_audio_10_for_both",
                     {},
                     [](invocation& c) {
                       // With no options given, this row is the one that pins the default taper
                       // itself: both pots audio with a mid of 10 %. Most other rows would follow
                       // a changed default without failing.
                       c.controls.tapers = {audio(0.1), audio(0.1)};
                     }},
        options_case{"taper_lin",
                     {"--taper", "lin"},
                     [](invocation& c) { c.controls.tapers.fill(plain(qn::taper_kind::linear)); }},
        options_case{"taper_audio_mid",
                     {"--taper=audio:15"},
                     [](invocation& c) { c.controls.tapers.fill(audio(0.15)); }},
        options_case{"taper_mid_with_the_separator",
                     {"--taper", "reverse:12,5"},
                     [](invocation& c) { c.controls.tapers.fill(reverse(0.125)); }},
        options_case{"taper_mid_bounds",
                     {"--treble-taper", "audio:5", "--bass-taper", "reverse:50"},
                     [](invocation& c) {
                       // Percentages become shares: 5 gives 0.05 and 50 gives 0.5. Both ends of
                       // the range are taken; just outside it, 4,9 and 51 are refused in the table
                       // of NetworkOptionValues.
                       c.controls.tapers = {audio(0.05), reverse(0.5)};
                     }},
        options_case{"taper_smooth",
                     {"--taper", "smooth-reverse"},
                     [](invocation& c) { c.controls.tapers.fill(plain(qn::taper_kind::smooth_reverse)); }},
        options_case{"treble_taper_alone",
                     {"--treble-taper", "reverse"},
                     [](invocation& c) {
                       // The treble pot is element 0 and the bass pot element 1. A bare "reverse"
                       // gets the default mid of 10 %, and the bass pot keeps its default taper.
                       c.controls.tapers = {reverse(0.1), audio(0.1)};
                     }},
        options_case{"later_overrides_earlier",
                     {"--bass-taper", "lin", "--taper", "smooth-audio", "--bass-taper", "audio:20"},
                     [](invocation& c) {
                       // Read from left to right: the bass becomes linear, then --taper sets both
                       // pots to smooth-audio, then the bass alone becomes audio with 20 %. The
                       // first option leaves no trace, while the treble keeps what --taper gave
                       // it.
                       c.controls.tapers = {plain(qn::taper_kind::smooth_audio), audio(0.2)};
                     }},
        options_case{"law_log_is_smooth_reverse",
                     {"--law", "log"},
                     [](invocation& c) { c.controls.tapers.fill(plain(qn::taper_kind::smooth_reverse)); }},
        options_case{"law_group_letter",
                     {"--law", "В"},
                     [](invocation& c) { c.controls.tapers.fill(plain(qn::taper_kind::smooth_audio)); }},
        options_case{"law_lower_case_letter_lin",
                     {"--law", "а"},
                     [](invocation& c) { c.controls.tapers.fill(plain(qn::taper_kind::linear)); }},
        options_case{"positions",
                     {"--treble", "1", "--bass=0,25"},
                     [](invocation& c) {
                       // The value of the bass is typed as "0,25" and must be read with the
                       // locale's comma, although no --separator is given.
                       c.controls.treble = 1;
                       c.controls.bass = 0.25;
                     }},
        options_case{"stages",
                     {"--end-ohms", "500", "--source-ohms", "600", "--load-ohms", "1e4", "--load-pf", "470"},
                     [](invocation& c) {
                       // One --end-ohms sets both pots.
                       c.controls.end_ohms = {500, 500};
                       c.controls.source_ohms = 600;
                       c.controls.load_ohms = 10000;
                       // The option is in picofarads and the controls in farads: 470 x 1e-12 is
                       // 4.7e-10.
                       c.controls.load_farads = 4.7e-10;
                     }},
        options_case{"end_ohms_pot_by_pot",
                     {"--treble-end-ohms", "300", "--bass-end-ohms=1,5"},
                     [](invocation& c) {
                       // Here the two pots differ, so a mix-up of treble and bass would show,
                       // which the row with a single --end-ohms can't reveal.
                       c.controls.end_ohms = {300, 1.5};
                     }},
        options_case{"end_ohms_of_one_pot_after_both",
                     {"--end-ohms", "500", "--bass-end-ohms", "100"},
                     [](invocation& c) {
                       // --end-ohms gives {500, 500}, and the later option then replaces the bass
                       // value alone.
                       c.controls.end_ohms = {500, 100};
                     }},
        options_case{"end_ohms_of_both_after_one_pot",
                     {"--treble-end-ohms", "100", "--end-ohms", "500"},
                     [](invocation& c) {
                       // The reverse order: the treble's 100 is set first and then overwritten,
                       // because the later option wins even when it is the more general one.
                       c.controls.end_ohms = {500, 500};
                     }},
        options_case{
            "series_for_both_kinds",
            {"--series", "E12"},
            [](invocation& c) { c.choice.resistor_series = c.choice.capacitor_series = qn::e_series::e12; }},
        options_case{"cap_series_whatever_the_order",
                     {"--cap-series", "E6", "--series", "e96", "--exact"},
                     [](invocation& c) {
                       // Unlike the end resistances, order doesn't matter here. --cap-series comes
                       // first and still holds for the capacitors after --series, which would
                       // otherwise have made them E96 too. The row also shows that the series name
                       // may be in lower case and that --exact can stand beside both series.
                       c.choice = {qn::value_origin::exact_single, qn::e_series::e96, qn::e_series::e6};
                     }},
        options_case{"points", {"--points", "3"}, [](invocation& c) { c.per_decade = 3; }},
        options_case{"tolerance_every_key",
                     {"--tolerance", "r=5,c=10,pot=20,mid=30"},
                     [](invocation& c) {
                       // Tolerances stay percentages, so 5 remains 5 and isn't turned into 0.05 as
                       // a taper's mid would be. The order in the struct is resistors, capacitors,
                       // pots, mid.
                       c.tolerances = qn::tolerances{5, 10, 20, 30};
                     }},
        options_case{"tolerance_subset_with_point",
                     {"--tolerance=mid=0.5,c=99.9"},
                     [](invocation& c) {
                       // Keys may come in another order, and those left out are 0. The fractions
                       // use a point though the locale has a comma, because the comma already
                       // parts the keys of the list.
                       c.tolerances = qn::tolerances{0, 99.9, 0, 0.5};
                     }},
        options_case{"samples_and_largest_seed",
                     {"--samples", "100000", "--seed", "18446744073709551615"},
                     [](invocation& c) {
                       // The upper bound of the samples, itself allowed; 100001 is refused further
                       // down.
                       c.samples = 100000;
                       // This is 2^64 - 1, the largest value an unsigned 64-bit seed holds. It has
                       // to be read as an integer: a double would round it to 2^64.
                       c.seed = 18446744073709551615u;
                     }}),
    row_name);

// A row whose options must be turned down while the arguments are parsed, before a call exists.
// Values that parse but can't make a network belong in refused_value_case instead.
struct refused_option_case {
  const char* name;
  std::vector<std::string_view> options;  // before "120"
  std::string_view message;
};

void PrintTo(const refused_option_case& c, std::ostream* out) { *out << c.name; }

class NetworkOptionValues : public testing::TestWithParam<refused_option_case> {};

// The whole message is compared, quoted value included. The value has to appear as the user typed
// it, not as a number written anew.
TEST_P(NetworkOptionValues, AreUsageErrors) {
  std::vector<std::string_view> arguments = {"response"};
  arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
  arguments.push_back("120");
  const parsed_arguments parsed = parse_arguments(arguments, U',');
  // An ASSERT, since std::get on the next line would throw bad_variant_access if the arguments
  // were accepted.
  ASSERT_TRUE(std::holds_alternative<usage_error>(parsed));
  EXPECT_EQ(std::get<usage_error>(parsed).message, GetParam().message);
}

// Two sorts of message appear here. Text that can't be read, or that lies outside a fixed range,
// gives "invalid value"; a number that reads well but is negative gives a sentence naming the
// quantity. As -0 < 0 is false in floating point, the rows with -0 require the sign to be seen by
// other means than a comparison. With --end-ohms both pots are at fault and the treble is the one
// named. For tolerances a reason follows the quoted value: "r=2,5" is split into "r=2" and "5", so
// the complaint is about "5".
INSTANTIATE_TEST_SUITE_P(
    Values, NetworkOptionValues,
    testing::Values(
        refused_option_case{"taper_unknown", {"--taper", "log"}, "invalid value 'log' for '--taper'"},
        refused_option_case{
            "taper_mid_below", {"--taper", "audio:4,9"}, "invalid value 'audio:4,9' for '--taper'"},
        refused_option_case{"taper_mid_above",
                            {"--bass-taper", "reverse:51"},
                            "invalid value 'reverse:51' for '--bass-taper'"},
        refused_option_case{"taper_mid_empty", {"--taper", "audio:"}, "invalid value 'audio:' for '--taper'"},
        refused_option_case{"taper_without_mid_given_one",
                            {"--treble-taper", "smooth-audio:10"},
                            "invalid value 'smooth-audio:10' for '--treble-taper'"},
        refused_option_case{"law_unknown", {"--law", "Г"}, "invalid value 'Г' for '--law'"},
        refused_option_case{
            "law_is_not_a_taper_name", {"--law", "audio"}, "invalid value 'audio' for '--law'"},
        refused_option_case{
            "position_not_a_number", {"--treble", "nan"}, "invalid value 'nan' for '--treble'"},
        refused_option_case{"infinite_load", {"--load-ohms", "inf"}, "invalid value 'inf' for '--load-ohms'"},
        refused_option_case{"negative_end", {"--end-ohms", "-1"}, "the treble end resistance is negative"},
        refused_option_case{
            "negative_bass_end", {"--bass-end-ohms", "-1"}, "the bass end resistance is negative"},
        refused_option_case{
            "bass_end_not_a_number", {"--bass-end-ohms", "x"}, "invalid value 'x' for '--bass-end-ohms'"},
        refused_option_case{
            "negative_load_capacitance", {"--load-pf", "-1"}, "the load capacitance is negative"},
        // A minus sign makes a value negative however small: even one that is
        // -0 or that the conversion to farads takes to -0.
        refused_option_case{"load_capacitance_to_negative_zero",
                            {"--load-pf", "-1e-320"},
                            "the load capacitance is negative"},
        refused_option_case{
            "load_capacitance_subnormal", {"--load-pf", "-1e-310"}, "the load capacitance is negative"},
        refused_option_case{"load_capacitance_negative_zero_with_the_separator",
                            {"--load-pf", "-0,0"},
                            "the load capacitance is negative"},
        refused_option_case{
            "source_negative_zero", {"--source-ohms", "-0"}, "the source resistance is negative"},
        refused_option_case{
            "source_negative_subnormal", {"--source-ohms", "-4.9e-324"}, "the source resistance is negative"},
        refused_option_case{
            "end_negative_zero", {"--end-ohms", "-0e5"}, "the treble end resistance is negative"},
        refused_option_case{
            "treble_end_negative_zero", {"--treble-end-ohms", "-0"}, "the treble end resistance is negative"},
        refused_option_case{
            "bass_end_negative_zero", {"--bass-end-ohms", "-0,"}, "the bass end resistance is negative"},
        refused_option_case{"load_negative_zero", {"--load-ohms", "-0"}, "the load is not above zero"},
        refused_option_case{"points_zero", {"--points", "0"}, "invalid value '0' for '--points'"},
        refused_option_case{"series_e7", {"--cap-series", "E7"}, "invalid value 'E7' for '--cap-series'"},
        // A refused list says which key is wrong and why.
        refused_option_case{"tolerance_key_twice",
                            {"--tolerance", "r=5,c=1,r=6"},
                            "invalid value 'r=5,c=1,r=6' for '--tolerance': the key 'r' is given twice"},
        refused_option_case{
            "tolerance_resistors_hundred",
            {"--tolerance", "r=100"},
            "invalid value 'r=100' for '--tolerance': the resistors' tolerance is not in 0..100 %"},
        refused_option_case{
            "tolerance_capacitors_hundred",
            {"--tolerance", "r=5,c=100"},
            "invalid value 'r=5,c=100' for '--tolerance': the capacitors' tolerance is not in 0..100 %"},
        refused_option_case{
            "tolerance_pots_negative",
            {"--tolerance", "pot=-1"},
            "invalid value 'pot=-1' for '--tolerance': the pots' tolerance is not in 0..100 %"},
        refused_option_case{
            "tolerance_mid_not_a_number",
            {"--tolerance", "mid=nan"},
            "invalid value 'mid=nan' for '--tolerance': the mid share's tolerance is not in 0..100 %"},
        refused_option_case{
            "tolerance_unknown_key",
            {"--tolerance", "l=5"},
            "invalid value 'l=5' for '--tolerance': 'l' is not one of the keys r, c, pot or mid"},
        refused_option_case{
            "tolerance_key_quoted",
            {"--tolerance", "r\t=5"},
            "invalid value 'r\\x09=5' for '--tolerance': 'r\\x09' is not one of the keys r, c, "
            "pot or mid"},
        refused_option_case{
            "tolerance_percentage_not_a_number",
            {"--tolerance", "c=5%"},
            "invalid value 'c=5%' for '--tolerance': '5%' is not a percentage (a number with \".\")"},
        refused_option_case{"tolerance_comma_fraction",
                            {"--tolerance", "r=2,5"},
                            "invalid value 'r=2,5' for '--tolerance': '5' is not KEY=PERCENT"},
        refused_option_case{"tolerance_trailing_comma",
                            {"--tolerance", "r=5,"},
                            "invalid value 'r=5,' for '--tolerance': '' is not KEY=PERCENT"},
        refused_option_case{
            "tolerance_empty", {"--tolerance="}, "invalid value '' for '--tolerance': '' is not KEY=PERCENT"},
        refused_option_case{"samples_zero", {"--samples", "0"}, "invalid value '0' for '--samples'"},
        refused_option_case{
            "samples_too_many", {"--samples", "100001"}, "invalid value '100001' for '--samples'"},
        refused_option_case{"seed_negative", {"--seed", "-1"}, "invalid value '-1' for '--seed'"},
        refused_option_case{"seed_beyond_64_bits",
                            {"--seed", "18446744073709551616"},
                            "invalid value '18446744073709551616' for '--seed'"}),
    row_name);

// ---------------------------------------------------------------------------
// The parts: the lines and the network commands take the same standard
// values, the members nearest to the computed values.

TEST(StandardValues, AreTheSameInTheLinesAndTheNetworkCommands) {
  // The values run from below 1 kOhm to 15000 kOhm and mix members of the series with a value such
  // as 333, so both exact hits and rounding to a neighbour take part. The expectation is that two
  // separate code paths agree, not a list of known values.
  for (const std::string_view r : {"0.1", "1", "4.7", "10", "120", "180", "333", "1000", "15000"})
    for (const std::string_view series : {"E6", "E12", "E24", "E96"}) {
      // Without a command name the same arguments ask for the plain result lines, which is the
      // path compared here with that of netlist.
      const invocation lines = call_for({"--series", series, r});
      const qn::part_values parts =
          output_of(part_values_of_call(call_for({"netlist", "--series", series, r})));
      // The lines: each shown value, then its standard value.
      const std::string line = answer_line(r, U'.', lines.choice);
      // csv_cells insists on a line end, which answer_line doesn't supply, so one is added.
      const std::vector<std::string> fields = csv_cells(line + '\n', '\t').at(0);
      // Each result takes two fields, the shown value and then its standard value. The count is
      // checked first because the loop indexes up to 2 * i + 1.
      ASSERT_EQ(fields.size(), 2 * quarvelline::result_field_count) << line;
      for (std::size_t i = 0; i < quarvelline::result_field_count; ++i) {
        // The line gives values in the unit chosen for display, while parts.fixed holds ohms and
        // farads. The power of ten brings the text back to the base unit. Result i and fixed part
        // i must be the same component for this comparison to hold.
        const double shown_unit = std::pow(10.0, qn::shown_unit_exponents[i]);
        // The odd fields are the standard values. The relative bound of 1e-12 leaves room for the
        // rounding of the scaling but not for a different member of the series.
        EXPECT_NEAR(std::stod(fields[2 * i + 1]) * shown_unit, parts.fixed[i], parts.fixed[i] * 1e-12)
            << "R " << r << " " << series << " " << qn::fixed_parts[i].name;
      }
    }
}

TEST(StandardValues, LeaveThePotsAsTyped) {
  // 180 is no member of E6, whose neighbours are 150 and 220, so a pot that was rounded to the
  // series would not come out as 180000 ohms.
  EXPECT_EQ(output_of(part_values_of_call(call_for({"response", "--series", "E6", "180"}))).pot_ohms, 180000);
}

// These arguments parse without error, and the refusal comes later, when the part values are
// worked out. A row that the parser already rejects would throw in call_for and fail for the wrong
// reason.
struct refused_value_case {
  const char* name;
  std::vector<std::string_view> arguments;
  std::string_view message;
};

void PrintTo(const refused_value_case& c, std::ostream* out) { *out << c.name; }

// Shared by the table of refusals and, as a suite name, by the two tests after it that step just
// inside the limits.
class RefusedValues : public testing::TestWithParam<refused_value_case> {};

TEST_P(RefusedValues, GiveOneLineMessages) {
  const refused_or<qn::part_values> values = part_values_of_call(call_for(GetParam().arguments));
  // Stops the test if part values were returned, because std::get<refusal> would then throw.
  ASSERT_TRUE(std::holds_alternative<refusal>(values));
  EXPECT_EQ(std::get<refusal>(values).message, GetParam().message);
}

// The zero and negative rows take their wording from the library's message_text, so they check
// which message is chosen; the others pin the sentence itself. When both pots are at fault the
// treble is named, so the bass rows give the treble ends that fit: 2 x 49999 is 99998 ohms, just
// below 100 kOhm. In the last row a tolerance of 2.5 % can bring the track to 97.5 kOhm, less than
// the 98 kOhm of the two ends.
INSTANTIATE_TEST_SUITE_P(
    Values, RefusedValues,
    testing::Values(
        refused_value_case{
            "zero", {"summary", "0"}, quarvelline::message_text(quarvelline::calc_message::zero)},
        refused_value_case{
            "negative", {"response", "-1"}, quarvelline::message_text(quarvelline::calc_message::negative)},
        // 2 x 50 kOhm of a 100 kOhm pot leave no track.
        refused_value_case{"end_resistance_filling_the_pot",
                           {"netlist", "--end-ohms", "50000", "100"},
                           "the two end resistances of the treble pot are not below its resistance"},
        refused_value_case{"end_resistance_filling_the_bass_pot_alone",
                           {"netlist", "--treble-end-ohms", "49999", "--bass-end-ohms", "50000", "100"},
                           "the two end resistances of the bass pot are not below its resistance"},
        // A track drawn down to 1 kOhm is no longer than 2 x 49 kOhm.
        refused_value_case{"pots_tolerance_below_the_ends",
                           {"response", "--end-ohms", "49000", "--tolerance", "pot=99", "100"},
                           "the pots' tolerance of 99 % can draw the treble pot's track shorter than its two "
                           "end resistances"},
        refused_value_case{"pots_tolerance_below_the_bass_ends",
                           {"response", "--bass-end-ohms", "49000", "--tolerance", "r=5,pot=2.5", "100"},
                           "the pots' tolerance of 2.5 % can draw the bass pot's track shorter than its two "
                           "end resistances"}),
    row_name);

// The near side of the limit: 2 x 49999 ohms leave 2 ohms of a 100 kOhm track, and that is enough.
TEST(RefusedValues, EndResistanceJustBelowHalfThePotIsTaken) {
  EXPECT_TRUE(std::holds_alternative<qn::part_values>(
      part_values_of_call(call_for({"netlist", "--end-ohms", "49999", "100"}))));
}

// Down to 98.1 kOhm, the two ends of 49 kOhm leave some track.
TEST(RefusedValues, PotsToleranceThatLeavesSomeTrackIsTaken) {
  // 1.9 % of 100 kOhm takes the track to 98.1 kOhm, above the 98 kOhm of the ends. The second list
  // has 99 % for the other three keys and no pot key, so it must pass: those tolerances don't
  // shorten the track.
  for (const std::string_view tolerance : {"pot=1.9", "r=99,c=99,mid=99"})
    EXPECT_TRUE(std::holds_alternative<qn::part_values>(
        part_values_of_call(call_for({"response", "--end-ohms", "49000", "--tolerance", tolerance, "100"}))))
        << tolerance;
}

// ---------------------------------------------------------------------------
// The CSV.

struct csv_case {
  // The locale_separator is an input, handed to the parser; delimiter and separator are what the
  // output is expected to use. They are given apart so that a row can have --separator override
  // the locale.
  const char* name;
  std::vector<std::string_view> arguments;
  quarvelline::text::decimal_separator locale_separator;
  char delimiter;
  // A string_view and not a char, because a separator can take several bytes.
  std::string_view separator;
};

void PrintTo(const csv_case& c, std::ostream* out) { *out << c.name; }

class ResponseCsv : public testing::TestWithParam<csv_case> {};

// The expected rows are worked out anew from the same call through the network library: same
// parts, same controls, same sweep. The test is about how the numbers are written and which row
// they land in, and says nothing on whether the response itself is right.
TEST_P(ResponseCsv, HoldsTheNetworksResponseInTheSeparatorsNumbers) {
  const csv_case& c = GetParam();
  const invocation call = call_for(c.arguments, c.locale_separator);
  const auto rows = csv_cells(output_of(response_csv(call)), c.delimiter);
  const qn::part_values parts = output_of(part_values_of_call(call));
  const std::vector<double> hz = qn::decade_sweep(call.per_decade);
  // One header row, then one row for each frequency of the sweep. This must hold before the loop,
  // which reads rows[i + 1].
  ASSERT_EQ(rows.size(), hz.size() + 1);
  // The header is the same in each row of the table, whatever the separator, and has no tolerance
  // columns as long as no --tolerance is given.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"frequency_hz", "gain_db", "phase_deg"}));
  for (std::size_t i = 0; i < hz.size(); ++i) {
    const qn::response_point p = qn::response_at(parts, call.controls, hz[i]);
    ASSERT_EQ(rows[i + 1].size(), 3u);
    // The bounds follow the digits that are written: half of the last place is 0.5e-4 dB for four
    // decimals of the gain and 0.5e-3 degrees for three of the phase. The frequency is checked
    // relative to its size, as the sweep covers several decades.
    EXPECT_NEAR(cell_value(rows[i + 1][0], c.separator), p.hz, p.hz * 1e-5);
    EXPECT_NEAR(cell_value(rows[i + 1][1], c.separator), p.gain_db, 0.5e-4);
    EXPECT_NEAR(cell_value(rows[i + 1][2], c.separator), p.phase_deg, 0.5e-3);
  }
}

// The delimiter depends on the decimal separator: a comma in the numbers moves the columns to ';',
// and otherwise the columns are parted by ','. The option outranks the locale both ways, and it
// also governs how the arguments are read, as "0٫1" and "4٫7" show.
INSTANTIATE_TEST_SUITE_P(
    Separators, ResponseCsv,
    testing::Values(
        csv_case{"comma_from_the_locale", {"response", "--points", "2", "120"}, U',', ';', ","},
        csv_case{"point_from_the_locale", {"response", "--points", "2", "120"}, U'.', ',', "."},
        csv_case{"comma_given", {"response", "--separator", ",", "--treble", "0.9", "47"}, U'.', ';', ","},
        csv_case{"other_separator", {"response", "--separator=٫", "--bass=0٫1", "4٫7"}, U',', ',', "٫"},
        csv_case{"semicolon_separator_comma_delimiter",
                 {"response", "--separator", ";", "--points=1", "120"},
                 U',',
                 ',',
                 ";"}),
    row_name);

// Ends with the band's promise: the same seed gives the same text and another seed a different
// one.
TEST(ResponseCsv, ToleranceColumnsHoldTheBandOfTheSeed) {
  const invocation call = call_for({"response", "--points", "3", "--tolerance", "r=1,c=5,pot=20", "--samples",
                                    "300", "--seed", "7", "--treble=0.8", "120"});
  const std::string csv = output_of(response_csv(call));
  const auto rows = csv_cells(csv, ',');
  const std::vector<double> hz = qn::decade_sweep(3);
  // The tolerances, the number of samples and the seed are written out again here and not taken
  // from the call, so the test also fails if the options land in the wrong fields. The mid was not
  // named in the option and is therefore 0.
  const auto band = qn::tolerance_band(output_of(part_values_of_call(call)), call.controls,
                                       qn::tolerances{1, 5, 20, 0}, 300, 7, hz);
  // tolerance_band can come back empty; the loop dereferences it, so this has to stop the test
  // first.
  ASSERT_TRUE(band.has_value());
  ASSERT_EQ(rows.size(), hz.size() + 1);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"frequency_hz", "gain_db", "phase_deg", "low_db", "high_db"}));
  for (std::size_t i = 0; i < hz.size(); ++i) {
    ASSERT_EQ(rows[i + 1].size(), 5u);
    EXPECT_NEAR(cell_value(rows[i + 1][3], "."), (*band)[i].low_db, 0.5e-4);
    EXPECT_NEAR(cell_value(rows[i + 1][4], "."), (*band)[i].high_db, 0.5e-4);
  }
  EXPECT_EQ(output_of(response_csv(call)), csv) << "the same seed, the same band";
  // Only the seed differs between the two calls, so a difference in the text shows that the seed
  // reaches the random draws.
  invocation other_seed = call;
  other_seed.seed = 8;
  EXPECT_NE(output_of(response_csv(other_seed)), csv);
}

// ---------------------------------------------------------------------------
// The summary.

struct summary_case {
  // The rows hold nothing but arguments and the separator to read the output with. The figures to
  // expect come from the library, so adding a network takes no hand-computed numbers.
  const char* name;
  std::vector<std::string_view> arguments;
  std::string_view separator;
};

void PrintTo(const summary_case& c, std::ostream* out) { *out << c.name; }

class Summary : public testing::TestWithParam<summary_case> {};

// The number of decimals of a cell, and that its value is within half a
// unit of the last of them.
void expect_cell(const std::string& text, std::optional<double> value, int decimals,
                 std::string_view separator, std::string_view name) {
  // A figure that doesn't exist, such as a turnover that isn't met, must leave its cell empty. The
  // early return also keeps the empty text away from cell_value, which would throw.
  if (!value) {
    EXPECT_EQ(text, "") << name;
    return;
  }
  const std::size_t mark = text.find(separator);
  // Counts what follows the separator. In "-3.72" the mark is at 2, so 5 - 2 - 1 gives 2 decimals;
  // without a separator there are none, as is right for ohms.
  const std::size_t shown = mark == std::string::npos ? 0 : text.size() - mark - separator.size();
  EXPECT_EQ(shown, static_cast<std::size_t>(decimals)) << name << " " << text;
  // Half of the last place: 0.005 for two decimals and 0.5 for none. The added 1e-9 is for values
  // that fall on the very edge between two roundings, where binary fractions may come out a little
  // beyond it.
  EXPECT_NEAR(cell_value(text, separator), *value, 0.5 * std::pow(10.0, -decimals) + 1e-9) << name;
}

TEST_P(Summary, WritesTheLibrarysFiguresInOrderThenThePotsThatSuit) {
  const invocation call = call_for(GetParam().arguments);
  const summary_output out = output_of(summary_text(call));
  const qn::part_values values = output_of(part_values_of_call(call));
  const qn::summary_figures f = qn::summarise(values, call.controls);
  const qn::pot_advice advice = qn::advise_pot(values, call.controls, call.pot_series);
  const auto rows = csv_cells(out.lines, '\t');
  // The output is the figures followed directly by the pot rows, with no header. The loops below
  // rely on this count for their indexing.
  ASSERT_EQ(rows.size(), qn::figure_count + pot_rows.size()) << out.lines;
  // Indexed by the numeric value of the row's unit, so the order must match the order of that
  // enumeration; a unit inserted there shifts the decimals here.
  constexpr std::array<int, 4> decimals = {2, 1, 0, 2};  // dB, Hz, ohms, rotations
  for (std::size_t i = 0; i < qn::figure_count; ++i) {
    const qn::figure_row& row = qn::figure_rows[i];
    ASSERT_EQ(rows[i].size(), 2u) << out.lines;
    EXPECT_EQ(rows[i][0], row.key);
    expect_cell(rows[i][1], row.value(f), decimals[static_cast<std::size_t>(row.unit)], GetParam().separator,
                row.key);
  }
  for (std::size_t i = 0; i < pot_rows.size(); ++i) {
    const auto& cells = rows[qn::figure_count + i];
    EXPECT_EQ(cells.at(0), pot_rows[i].name);
    const std::optional<double> kohm = pot_rows[i].value(advice);
    if (kohm) {
      // Compared exactly, unlike the figures: a pot of a standard series is expected to be written
      // without loss, so that reading it back yields the same double.
      EXPECT_EQ(cell_value(cells.at(1), GetParam().separator), *kohm) << cells.at(0);
    } else {
      EXPECT_EQ(cells.at(1), "") << cells.at(0);
    }
  }
}

// The figures belong to the response, not to the rows response prints.
TEST(Summary, TheNumberOfPointsChangesNoFigure) {
  // One point per decade against a thousand. If the figures were picked from the printed sweep, a
  // turnover or a maximum would move with the spacing; equal text shows that they don't depend on
  // it.
  const summary_output coarse = output_of(summary_text(call_for({"summary", "--points", "1", "47"})));
  EXPECT_EQ(output_of(summary_text(call_for({"summary", "--points", "1000", "47"}))).lines, coarse.lines);
}

// The rows cover what changes the shape of the output: a decimal comma, a figure that may be
// missing, and pot rows that may be empty. For these, expect_cell and the empty branch of the pot
// loop take the missing value from the library's own answer.
INSTANTIATE_TEST_SUITE_P(
    Networks, Summary,
    testing::Values(summary_case{"defaults", {"summary", "120"}, "."},
                    summary_case{"comma_and_stages",
                                 {"summary", "--separator", ",", "--source-ohms", "600", "--load-ohms",
                                  "47000", "--load-pf", "1000", "--points", "20", "47"},
                                 ","},
                    // A load of 10 uF shorts the treble: no turnover happens.
                    summary_case{"treble_turnover_never", {"summary", "--load-pf", "1e7", "120"}, "."},
                    summary_case{"no_pot_suits",
                                 {"summary", "--pot-series", "E3", "--source-ohms", "38000", "--load-ohms",
                                  "1000000", "--load-pf", "150", "100"},
                                 "."},
                    summary_case{"standard_values_lin",
                                 {"summary", "--series", "E12", "--taper", "lin", "--end-ohms", "100", "10"},
                                 "."}),
    row_name);

// ---------------------------------------------------------------------------
// Results that are no numbers: refused by every command, never written.

struct non_finite_case {
  // Here the arguments are sound and the parts exist; what fails is the response computed from
  // them. The message is expected to be the same whichever command asked.
  const char* name;
  std::vector<std::string_view> arguments;
  std::string_view message;
};

void PrintTo(const non_finite_case& c, std::ostream* out) { *out << c.name; }

// The refusal of the call's output; nothing when it has one.
std::optional<std::string> refusal_of(const invocation& call) {
  // Generic, because the three commands return a refused_or of different output types. It keeps
  // the refusal's message and drops the output.
  const auto message = [](const auto& result) -> std::optional<std::string> {
    if (const auto* refused = std::get_if<refusal>(&result)) return refused->message;
    return std::nullopt;
  };
  switch (call.command) {
    case command::netlist: return message(netlist_text(call));
    case command::summary: return message(summary_text(call));
    // The default stands for response, which has two outputs: a file name given with --svg selects
    // the drawing, and its absence the CSV.
    default: return call.svg_file ? message(response_svg(call)) : message(response_csv(call));
  }
}

class NonFiniteResults : public testing::TestWithParam<non_finite_case> {};

TEST_P(NonFiniteResults, AreRefused) {
  // If output is produced after all, refusal_of gives nullopt, and the comparison fails without
  // the need for a separate check.
  EXPECT_EQ(refusal_of(call_for(GetParam().arguments)), std::optional<std::string>(GetParam().message));
}

// The least double as the load: its conductance overflows, every gain is no
// number. The least normal double: the gain at 20 Hz is -6257 dB, a
// magnitude below the least normal double, whose digits are running out.
// 4e-303 leaves the gain at 20 Hz 2 dB above that, where tolerances of 60 %
// draw some networks below.
constexpr std::string_view no_gain = "the response at 20 Hz is not a number";

// Each output is tried with a load whose conductance overflows and again with one that leaves a
// finite but subnormal gain, because a plain test for infinity or not-a-number would let the
// second through. The CSV has rows with tolerances as well. In the one with 4e-303 the nominal
// response can still be written, and it is the band that must cause the refusal.
INSTANTIATE_TEST_SUITE_P(
    Commands, NonFiniteResults,
    testing::Values(
        non_finite_case{"csv", {"response", "--load-ohms", "4.9e-324", "120"}, no_gain},
        non_finite_case{
            "csv_subnormal", {"response", "--load-ohms", "2.2250738585072014e-308", "100"}, no_gain},
        non_finite_case{"csv_band_subnormal",
                        {"response", "--tolerance", "r=60,c=60,pot=60", "--samples", "200", "--points", "1",
                         "--load-ohms", "4e-303", "100"},
                        no_gain},
        non_finite_case{"svg_subnormal",
                        {"response", "--svg", "-", "--load-ohms", "2.2250738585072014e-308", "100"},
                        no_gain},
        non_finite_case{
            "netlist_subnormal", {"netlist", "--load-ohms", "2.2250738585072014e-308", "100"}, no_gain},
        non_finite_case{
            "csv_band",
            {"response", "--tolerance", "r=5", "--samples", "20", "--load-ohms", "4.9e-324", "120"},
            no_gain},
        non_finite_case{"svg", {"response", "--svg", "-", "--load-ohms", "4.9e-324", "120"}, no_gain},
        non_finite_case{"netlist", {"netlist", "--load-ohms", "4.9e-324", "120"}, no_gain},
        non_finite_case{"summary", {"summary", "--load-ohms", "4.9e-324", "120"}, no_gain},
        non_finite_case{
            "summary_subnormal", {"summary", "--load-ohms", "2.2250738585072014e-308", "100"}, no_gain}),
    row_name);

// Just above the least normal magnitude the gain is written, band and all.
TEST(NonFiniteResults, AGainAboveTheLeastNormalMagnitudeIsWritten) {
  // The least normal double is about 2.2e-308, or -6153.05 dB. The row at 20 Hz has a gain of
  // -6151.8458 dB and a low edge that begins with -6152., so with tolerances of 20 % both are
  // still above it and have their full precision.
  const std::string csv = output_of(response_csv(call_for(
      {"response", "--tolerance", "r=20,c=20", "--samples", "200", "--load-ohms", "4e-303", "100"})));
  // The search begins at the line end before "20," so that it can't match inside another number.
  // The low edge is left open after its point, so its decimals and the high edge aren't pinned
  // here.
  EXPECT_TRUE(csv.find("\n20,-6151.8458,8.322,-6152.") != std::string::npos) << csv;
}

// A source resistance too small to matter is the ideal source, in every
// figure: Z_out above all, which a matrix with its conductance lost.
TEST(Summary, ASourceOfTheLeastResistanceIsTheIdealSource) {
  const summary_output ideal = output_of(summary_text(call_for({"summary", "120"})));
  // The values go through several kinds of trouble. The conductance of 1e-155 ohms is 1e155, which
  // overflows when squared; that of 1e-300 is still finite; those of 1e-320 and 4.9e-324 are
  // already infinite. In each case the text must equal that of no source resistance at all.
  for (const std::string_view ohms : {"1e-155", "1e-300", "1e-320", "4.9e-324"})
    EXPECT_EQ(output_of(summary_text(call_for({"summary", "--source-ohms", ohms, "120"}))).lines, ideal.lines)
        << ohms;
}

// The advice is made by hand and not computed, so the wording can be tested for situations without
// finding a network that leads to them.
struct warning_case {
  const char* name;
  double shape_db;
  qn::controls controls;
  qn::pot_advice advice;
  // Empty when the curves are close enough to need no warning.
  std::optional<std::string_view> warning;
};

void PrintTo(const warning_case& c, std::ostream* out) { *out << c.name; }

class ShapeWarning : public testing::TestWithParam<warning_case> {};

// Just the shape error is filled in and the other figures stay zero, so the text can depend on
// nothing else from them. The pot series and the decimal comma are the same for all rows.
TEST_P(ShapeWarning, NamesWhatBendsTheCurvesAndTheRemedy) {
  qn::summary_figures f{};
  f.shape_error_db = GetParam().shape_db;
  EXPECT_EQ(shape_warning(f, GetParam().controls, GetParam().advice, qn::pot_series::e6, U','),
            GetParam().warning);
}

// Which of these stages is present decides who is blamed: the source resistance, the load, or
// both. Fields that aren't named keep the defaults of the struct.
const qn::controls source_only{.source_ohms = 10e3}, load_only{.load_ohms = 10e3},
    both_stages{.source_ohms = 38e3, .load_ohms = 1e6, .load_farads = 150e-12};

// The advice lists the pots that suit, then the best of them, then where a buffer would help.
// Several pots are given as a range from first to last, so 680, 1000 and 15000 read "680 to
// 15000"; a single one is said to do it alone; none leads to the buffer. An error of exactly 1 dB
// brings no warning. The error is rounded to two decimals, 3.718 to 3,72, and padded, 20 to 20,00.
INSTANTIATE_TEST_SUITE_P(
    Figures, ShapeWarning,
    testing::Values(
        warning_case{"one_db_is_fine", 1, source_only, {{100}, 100, {}}, std::nullopt},
        warning_case{"the_source",
                     3.718,
                     source_only,
                     {{680, 1000, 15000}, 15000, {}},
                     "warning: the source resistance bends the curves by up to 3,72 dB; E6 pots of 680 to "
                     "15000 kOhm keep it within 1 dB, 15000 kOhm the best"},
        warning_case{
            "the_load",
            7.44,
            load_only,
            {{0.1, 0.15, 6.8}, 0.15, {}},
            "warning: the load bends the curves by up to 7,44 dB; E6 pots of 0,1 to 6,8 kOhm keep it "
            "within 1 dB, 0,15 kOhm the best"},
        warning_case{
            "one_pot",
            2.41,
            both_stages,
            {{47}, 47, {}},
            "warning: the source resistance and the load bend the curves by up to 2,41 dB; the E6 pot "
            "of 47 kOhm alone keeps it within 1 dB"},
        warning_case{"buffer_before",
                     8.85,
                     both_stages,
                     {{}, {}, qn::buffer_place::before},
                     "warning: the source resistance and the load bend the curves by up to 8,85 dB and no E6 "
                     "pot keeps it within 1 dB; put a buffer (a cathode or emitter follower) between the "
                     "source and the network"},
        warning_case{"buffer_after",
                     8.85,
                     both_stages,
                     {{}, {}, qn::buffer_place::after},
                     "warning: the source resistance and the load bend the curves by up to 8,85 dB and no E6 "
                     "pot keeps it within 1 dB; put a buffer (a cathode or emitter follower) between the "
                     "network and the load"},
        warning_case{
            "buffers_on_both_sides",
            20,
            both_stages,
            {{}, {}, qn::buffer_place::both},
            "warning: the source resistance and the load bend the curves by up to 20,00 dB and no E6 "
            "pot keeps it within 1 dB; put a buffer (a cathode or emitter follower) on both sides of "
            "the network"}),
    row_name);

// The joined-up counterpart to the table: here the figures and the advice come from a real
// network. Just the beginning of the sentence is compared, as the rest holds computed numbers. A
// load of 10 MOhm must bring no warning at all.
TEST(ShapeWarning, ComesWithAHeavyLoad) {
  const summary_output out = output_of(summary_text(call_for({"summary", "--load-ohms", "10000", "120"})));
  ASSERT_TRUE(out.warning.has_value());
  EXPECT_TRUE(out.warning->starts_with("warning: the load bends the curves by up to ")) << *out.warning;
  EXPECT_FALSE(output_of(summary_text(call_for({"summary", "--load-ohms", "1e7", "120"}))).warning);
}

// ---------------------------------------------------------------------------
// The design.

// The lines read back: the parts as the design computed them in their shown
// units, their E12/E6 values, and after them the figures of exactly those
// standard values.
TEST(Design, PrintsTheDesignsPartsTheirStandardValuesAndTheirFigures) {
  const invocation call =
      call_for({"design", "--bass-turnover", "150", "--treble-turnover", "3000", "--bass-range", "15",
                "--treble-range", "15", "--source-ohms", "38000", "--load-ohms", "1000000", "--load-pf",
                "150", "--series", "E12", "--cap-series", "E6"});
  const std::string text = output_of(design_text(call));
  // The design is computed a second time from the same request, to have the parts at full
  // precision; the text has them rounded to six digits, too coarse to choose the standard values
  // from.
  const qn::design_outcome outcome = qn::design(design_request_of(call));
  ASSERT_TRUE(std::holds_alternative<qn::design_result>(outcome));
  const qn::design_result& d = std::get<qn::design_result>(outcome);
  const std::vector<std::vector<std::string>> lines = csv_cells(text, '\t');
  ASSERT_GT(lines.size(), qn::fixed_parts.size() + 1);
  // The pot has the same number in both columns because the series don't apply to it: its standard
  // value is the value itself.
  EXPECT_EQ(lines[0], (std::vector<std::string>{"R1_R3", number(d.parts.pot_ohms / 1e3),
                                                number(d.parts.pot_ohms / 1e3)}));
  // Collects the standard values as the loop goes through the lines. It must be complete before
  // the figures are worked out after the loop.
  qn::part_values standard{.pot_ohms = d.parts.pot_ohms};
  for (std::size_t i = 0; i < qn::fixed_parts.size(); ++i) {
    const std::vector<std::string>& line = lines[i + 1];
    ASSERT_EQ(line.size(), 3u);
    EXPECT_EQ(line[0], qn::fixed_parts[i].name);
    // Compared as text, so the number of digits counts as well as the value. unit_scale gives the
    // size of the part's shown unit in ohms or farads.
    EXPECT_EQ(line[1], number(d.parts.fixed[i] / qn::unit_scale(i)));
    // The call asks for E12 and gives the capacitors E6 of their own, so which series applies
    // depends on the kind of the part.
    const qn::e_series series =
        qn::fixed_parts[i].kind == qn::part_kind::resistor ? qn::e_series::e12 : qn::e_series::e6;
    const std::optional<qn::standard_value> nearest = qn::nearest_standard(d.parts.fixed[i], series);
    ASSERT_TRUE(nearest);
    // A ratio against 1, so that one bound serves resistors in kilohms and capacitors in
    // picofarads alike.
    EXPECT_NEAR(std::stod(line[2]) * qn::unit_scale(i) / nearest->value(), 1, 1e-12) << line[0];
    standard.fixed[i] = nearest->value();
  }
  // The figures must belong to the standard parts, which are the ones to be built with. Those of
  // the computed parts would differ slightly and fail here.
  const std::string figures = output_of(figure_lines(qn::summarise(standard, call.controls), call.separator));
  EXPECT_TRUE(text.ends_with(figures));
  // The first place where the block of figures is found is also the end of the text, so it is
  // printed once and nothing follows it.
  EXPECT_EQ(text.size(), text.find(figures) + figures.size());
}

// The refusal is put together by hand: the failure, the target it concerns, what can be reached if
// that is known, and where a buffer would help if it would.
struct design_refusal_case {
  const char* name;
  qn::design_refusal refused;
  std::string_view message;
};

void PrintTo(const design_refusal_case& c, std::ostream* out) { *out << c.name; }

class DesignRefusals : public testing::TestWithParam<design_refusal_case> {};

// The targets of these refusals: bass 10 Hz, treble 800 Hz, ranges 30 and 3 dB, R fixed to 10 kOhm.
TEST_P(DesignRefusals, SayTheTargetAndWhatCanBeReached) {
  // The request supplies just the numbers quoted in the messages. No design is attempted with it,
  // so the targets don't have to fit the failures in the table.
  const qn::design_request request{.bass_turnover_hz = 10,
                                   .treble_turnover_hz = 800,
                                   .bass_range_db = 30,
                                   .treble_range_db = 3,
                                   .pot_ohms = 10e3};
  EXPECT_EQ(refusal_text(request, GetParam().refused, U','), GetParam().message);
}

// Turnovers are written with one decimal and ranges with two: 81.67 gives 81,7 and 18.223 gives
// 18,22. The same failure too_high reads "too high" for a turnover and "too large" for a range. An
// interval that isn't known drops the part about what can be reached, and a buffer adds its clause
// only where a place is given. For no_pot the target isn't mentioned, and the pot of the request
// is quoted instead.
INSTANTIATE_TEST_SUITE_P(
    Design, DesignRefusals,
    testing::Values(
        design_refusal_case{"outside_band",
                            {qn::design_failure::outside_band, qn::design_figure::bass_turnover,
                             qn::design_interval{81.67, 627.3}, std::nullopt},
                            "the bass turnover of 10 Hz is outside 20 to 1000 Hz: 81,7 to 627,3 Hz can be "
                            "reached with the other targets"},
        design_refusal_case{"too_large_with_a_buffer",
                            {qn::design_failure::too_high, qn::design_figure::bass_range,
                             qn::design_interval{0, 18.223}, qn::buffer_place::before},
                            "the bass range of 30 dB is too large: 0,00 to 18,22 dB can be reached with the "
                            "other targets; a buffer (a cathode or emitter follower) between the source and "
                            "the network would let every target be reached"},
        design_refusal_case{"too_small",
                            {qn::design_failure::too_low, qn::design_figure::treble_range,
                             qn::design_interval{5.591, 49.93}, std::nullopt},
                            "the treble range of 3 dB is too small: 5,59 to 49,93 dB can be reached with the "
                            "other targets"},
        design_refusal_case{"too_high_turnover",
                            {qn::design_failure::too_high, qn::design_figure::treble_turnover,
                             qn::design_interval{1500, 12000}, std::nullopt},
                            "the treble turnover of 800 Hz is too high: 1500,0 to 12000,0 Hz can be reached "
                            "with the other targets"},
        design_refusal_case{
            "nothing_reachable_after_the_load",
            {qn::design_failure::unreachable, qn::design_figure::treble_turnover, std::nullopt,
             qn::buffer_place::after},
            "the treble turnover of 800 Hz cannot be reached with the other targets; a buffer "
            "(a cathode or emitter follower) between the network and the load would let every "
            "target be reached"},
        design_refusal_case{
            "no_pot",
            {qn::design_failure::no_pot, qn::design_figure::bass_turnover, std::nullopt, std::nullopt},
            "the end resistances leave no track on a pot of 10 kOhm"}),
    row_name);

// ---------------------------------------------------------------------------
// Parts taken as shown far from their computed values: a warning before the
// output of every command.

struct shown_warning_case {
  // Here too the warning may be empty, which is as much an expectation as a text: those rows make
  // sure that no warning appears.
  const char* name;
  std::vector<std::string_view> arguments;
  std::optional<std::string_view> warning;
};

void PrintTo(const shown_warning_case& c, std::ostream* out) { *out << c.name; }

class ShownValuesWarning : public testing::TestWithParam<shown_warning_case> {};

TEST_P(ShownValuesWarning, NamesThePartsAndTheWayOut) {
  const std::optional<std::string> warning = shown_values_warning(call_for(GetParam().arguments));
  // The table keeps string_views, and the conversion from string_view to string is explicit, so an
  // optional string is built before the two are compared. An absent warning has to match an absent
  // one.
  EXPECT_EQ(warning, GetParam().warning ? std::optional<std::string>(*GetParam().warning) : std::nullopt);
}

// The deviation is relative to the computed value: R4 shown as 0.001 for 0.001496 is off by
// 0.000496, which is 33.2 %. Parts that deviate are joined with "and". With --exact or --series
// there is nothing taken as shown and so no warning; --cap-series alone leaves the resistors as
// shown, and they are still reported. A resistance of 0 gives none either, as the refusal is the
// answer to it.
INSTANTIATE_TEST_SUITE_P(
    Calls, ShownValuesWarning,
    testing::Values(
        shown_warning_case{"shown_close_enough", {"summary", "120"}, std::nullopt},
        shown_warning_case{
            "r4_shown_as_0_001",
            {"response", "0.1496"},
            "warning: taken as shown, R4 = 0.001 kOhm (computed 0.001496, 33.2 % off); --exact takes the "
            "computed values, --series standard ones"},
        shown_warning_case{
            "in_the_separators_numbers",
            {"netlist", "--separator", ",", "0,1496"},
            "warning: taken as shown, R4 = 0,001 kOhm (computed 0,001496, 33,2 % off); --exact takes the "
            "computed values, --series standard ones"},
        shown_warning_case{
            "two_capacitors",
            {"summary", "15000"},
            "warning: taken as shown, C1 = 7 pF (computed 6.667, 5.0 % off) and C4 = 0.0015 uF "
            "(computed 0.001467, 2.3 % off); --exact takes the computed values, --series "
            "standard ones"},
        shown_warning_case{
            "resistors_shown_beside_standard_capacitors",
            {"response", "--cap-series", "E6", "0.1496"},
            "warning: taken as shown, R4 = 0.001 kOhm (computed 0.001496, 33.2 % off); --exact "
            "takes the computed values, --series standard ones"},
        shown_warning_case{"exact", {"response", "--exact", "0.1496"}, std::nullopt},
        shown_warning_case{"series", {"summary", "--series", "E12", "15000"}, std::nullopt},
        shown_warning_case{"refused_value", {"response", "0"}, std::nullopt}),
    row_name);

// The warning comes before the summary's own, each a line of its own, and
// the output is the same.
TEST(ShownValuesWarning, ComesOnStandardErrorBeforeTheOutput) {
  // Chosen to cause both warnings at once: 15000 has capacitors that are shown too coarsely, and a
  // load of 100 ohms bends the curves. With one of them alone the order couldn't be tested.
  const invocation call = call_for({"summary", "--load-ohms", "100", "15000"});
  char *out_buffer = nullptr, *err_buffer = nullptr;
  std::size_t out_size = 0, err_size = 0;
  // Memory streams stand in for standard output and standard error. They set the buffer pointer
  // and the size when they are flushed or closed, so neither may be relied on before that; the
  // buffers come from malloc and belong to the caller.
  std::FILE* out = open_memstream(&out_buffer, &out_size);
  std::FILE* err = open_memstream(&err_buffer, &err_size);
  ASSERT_TRUE(out != nullptr && err != nullptr);
  const int status = run_network_command(call, out, err);
  // Closing completes err_buffer and err_size, so it has to come before the strings below are made
  // from them.
  ASSERT_EQ(std::fclose(err), 0);
  // Copied with their sizes before the buffers are freed, so the comparisons that follow don't
  // touch freed memory.
  const std::string printed(out_buffer, out_size), warnings(err_buffer, err_size);
  std::free(out_buffer);
  std::free(err_buffer);
  // Warnings don't make the command fail: its status stays 0.
  EXPECT_EQ(status, 0);
  const summary_output summary = output_of(summary_text(call));
  EXPECT_EQ(printed, summary.lines);
  ASSERT_TRUE(summary.warning.has_value());
  // Each warning has the program's name in front and a line end behind. Comparing the whole text
  // also shows that nothing else goes to the error stream.
  EXPECT_EQ(warnings, "quarvelline-calc: " + *shown_values_warning(call) +
                          "\nquarvelline-calc: " + *summary.warning + "\n");
}

// ---------------------------------------------------------------------------
// The usage.

TEST(Usage, FitsInEightyColumns) {
  const std::string& text = usage_text();
  std::size_t width = 0;
  for (const char c : text) {
    // A line end starts the count anew and isn't counted itself.
    if (c == '\n') {
      // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so columns are
      // counted in characters: a Cyrillic letter of two bytes counts once. The widest line that
      // passes has 79 characters.
      width = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ASSERT_LT(++width, 80u) << text;
    }
  }
}

TEST(Usage, NamesEveryFigureAndTaper) {
  // The tables that drive the output are the source of the names, so a figure, pot row or taper
  // added there fails this test until the usage mentions it. The line end and the two blanks in
  // front make sure that the name starts an entry and isn't just part of a sentence.
  for (const qn::figure_row& row : qn::figure_rows)
    EXPECT_NE(usage_text().find("\n  " + std::string(row.key)), std::string::npos) << row.key;
  // The blank after the name keeps a longer name that begins the same way from passing for this
  // one.
  for (const pot_row& row : pot_rows)
    EXPECT_NE(usage_text().find("\n  " + std::string(row.name) + " "), std::string::npos) << row.name;
  for (const qn::taper_name& n : qn::taper_names)
    EXPECT_NE(usage_text().find(n.option), std::string::npos) << n.option;
}

// Which parts set which figure, a row for each lever under design.
TEST(Usage, TablesTheDesignsLevers) {
  // The figures' names also begin entries elsewhere in the usage, so the searches below start at
  // the design section. The assertion must come first: npos as a starting point would make each of
  // them fail with no hint at the cause.
  const std::size_t design = usage_text().find("\ndesign: ");
  ASSERT_NE(design, std::string::npos);
  // The text is matched to the letter, with the padding that lines up the second column, so a
  // change of wording or alignment in the usage has to be made here as well.
  EXPECT_NE(usage_text().find("\n  bass_turnover_hz    C3 and C4: larger lowers it\n", design),
            std::string::npos);
  EXPECT_NE(usage_text().find("\n  treble_turnover_hz  C1 and C2: larger lowers it\n", design),
            std::string::npos);
  EXPECT_NE(usage_text().find("\n  bass_range_db       C3, R2 and R4: larger narrows it\n", design),
            std::string::npos);
  EXPECT_NE(usage_text().find("\n  treble_range_db     C2: larger widens it\n", design), std::string::npos);
}

}  // namespace
