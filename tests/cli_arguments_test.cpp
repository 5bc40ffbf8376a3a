// SPDX-License-Identifier: MIT
// quarvelline-calc's logic without a process: the grammar every command
// shares, separators, the quoting of messages, standard values beside the
// results, and lines of a stream to lines of answers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "calc_command.h"
#include "named_rows.h"
#include "translation.h"

namespace {

using namespace quarvelline::cli;
using namespace std::string_view_literals;
using quarvelline::text::decimal_separator;
using action = invocation::action;

// ---------------------------------------------------------------------------
// Arguments.

struct expected_call {
  // Selects what the test compares: the separator and values below count only when this is
  // action::answer, so help and version rows carry fillers there.
  action what;
  decimal_separator separator;
  std::vector<std::string_view> values;
  // Defaulted so that rows without a command word can stop at the values. Those rows still check
  // it: the parse must then have chosen command::lines.
  command which = command::lines;
};

// One parse and its outcome. locale_separator is what the parse falls back on when no --separator
// is given, so the same arguments can give a call in one row and a usage error in another.
struct arguments_case {
  const char* name;
  std::vector<std::string_view> arguments;
  decimal_separator locale_separator;
  std::variant<expected_call, std::string> expected;  // the call, or the usage error's message
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. It makes a failing case print its name instead of a dump of the struct's bytes.
void PrintTo(const arguments_case& c, std::ostream* out) { *out << c.name; }

class ParseArguments : public testing::TestWithParam<arguments_case> {};

// Serves both instantiations below: the alternative held by the row's expected member, not the
// suite's prefix, decides whether an error or a call is checked.
TEST_P(ParseArguments, GivesTheCallOrTheUsageError) {
  const arguments_case& c = GetParam();
  const parsed_arguments parsed = parse_arguments(c.arguments, c.locale_separator);
  if (const auto* message = std::get_if<std::string>(&c.expected)) {
    // Fatal on purpose: std::get on the next line would throw std::bad_variant_access if the parse
    // had given a call.
    ASSERT_TRUE(std::holds_alternative<usage_error>(parsed));
    EXPECT_EQ(std::get<usage_error>(parsed).message, *message);
    return;
  }
  const auto& expected = std::get<expected_call>(c.expected);
  // The streamed message is evaluated only when the assertion fails, so std::get<usage_error> is
  // not reached while parsed holds an invocation. On a failure it shows why the arguments were
  // refused.
  ASSERT_TRUE(std::holds_alternative<invocation>(parsed)) << std::get<usage_error>(parsed).message;
  const invocation& call = std::get<invocation>(parsed);
  EXPECT_EQ(call.what, expected.what);
  EXPECT_EQ(call.command, expected.which);
  // Help and version end the parse early, so what was collected by then is not compared. The row
  // "version" passes 120 before --version and still lists no values.
  if (expected.what == action::answer) {
    // Cast to an integer so that a failure prints code point numbers, which stay readable for a
    // separator such as U+066B.
    EXPECT_EQ(static_cast<unsigned long>(call.separator.character()),
              static_cast<unsigned long>(expected.separator.character()));
    EXPECT_EQ(call.values, expected.values);
  }
}

// Rows that must parse. A dash argument is a value if a digit follows the dash, or if the
// separator finally in force does: with '.' from the locale, "-,5" is a value only because
// "--separator ," comes later, so it can't be judged until the arguments end. "-0,5e3" passes
// under '.' since its dash is followed by 0. A command word counts only as the first argument;
// later, "response" is an ordinary value. "--" ends the options once, and a second "--" is a
// value.
INSTANTIATE_TEST_SUITE_P(
    Calls, ParseArguments,
    testing::Values(
        arguments_case{"nothing_reads_standard_input", {}, U',', expected_call{action::answer, U',', {}}},
        arguments_case{"values_in_order",
                       {"120", "abc", "10"},
                       U',',
                       expected_call{action::answer, U',', {"120", "abc", "10"}}},
        arguments_case{"separator_option",
                       {"--separator", ".", "1.5"},
                       U',',
                       expected_call{action::answer, U'.', {"1.5"}}},
        arguments_case{"separator_joined",
                       {"--separator=\u066B", "1\u066B5"},
                       U',',
                       expected_call{action::answer, U'\u066B', {"1\u066B5"}}},
        arguments_case{"last_separator_wins",
                       {"--separator", ";", "--separator=:"},
                       U',',
                       expected_call{action::answer, U':', {}}},
        arguments_case{
            "negative_number", {"-1", "-0,5e3"}, U'.', expected_call{action::answer, U'.', {"-1", "-0,5e3"}}},
        arguments_case{"negative_fraction_locale_separator",
                       {"-,5"},
                       U',',
                       expected_call{action::answer, U',', {"-,5"}}},
        arguments_case{"negative_fraction_separator_given_after",
                       {"-,5", "--separator", ","},
                       U'.',
                       expected_call{action::answer, U',', {"-,5"}}},
        arguments_case{"negative_fraction_multibyte_separator",
                       {"-\u066B5"},
                       U'\u066B',
                       expected_call{action::answer, U'\u066B', {"-\u066B5"}}},
        arguments_case{"double_dash_ends_options",
                       {"--", "-x", "--help", "--"},
                       U',',
                       expected_call{action::answer, U',', {"-x", "--help", "--"}}},
        arguments_case{"values_around_options",
                       {"1", "--separator", ".", "2"},
                       U',',
                       expected_call{action::answer, U'.', {"1", "2"}}},
        arguments_case{
            "help_ends_the_parse", {"--help", "--bogus"}, U',', expected_call{action::help, U',', {}}},
        arguments_case{"version", {"120", "--version"}, U',', expected_call{action::version, U',', {}}},
        // The same grammar after a command's word.
        arguments_case{"command_word_first",
                       {"summary", "120"},
                       U',',
                       expected_call{action::answer, U',', {"120"}, command::summary}},
        arguments_case{"command_word_later_is_a_value",
                       {"120", "response"},
                       U',',
                       expected_call{action::answer, U',', {"120", "response"}}},
        arguments_case{"help_in_a_command",
                       {"response", "--help", "--bogus"},
                       U',',
                       expected_call{action::help, U',', {}, command::response}},
        arguments_case{"version_in_a_command",
                       {"netlist", "120", "--version"},
                       U',',
                       expected_call{action::version, U',', {}, command::netlist}},
        arguments_case{"double_dash_in_a_command",
                       {"response", "--", "-1"},
                       U',',
                       expected_call{action::answer, U',', {"-1"}, command::response}},
        arguments_case{"negative_fraction_in_a_command",
                       {"summary", "-,5", "--points=2"},
                       U',',
                       expected_call{action::answer, U',', {"-,5"}, command::summary}},
        arguments_case{"number_option_with_the_separator_given_after",
                       {"response", "--treble=0,9", "120", "--separator", ","},
                       U'.',
                       expected_call{action::answer, U',', {"120"}, command::response}}),
    row_name);

// Rows that must be refused, with the exact message. Order matters: "--bogus" before "--help" is
// an error, while "--help" first ends the parse before "--bogus" is seen. "--separator" takes the
// next argument whatever it looks like, so "--help" becomes its invalid value. Option numbers,
// like dash values, are read with the final separator: "0,5" fails once "--separator ." follows
// it, although the locale has a comma. An unknown joined option is named without its argument,
// "--volume=3" as '--volume'.
INSTANTIATE_TEST_SUITE_P(
    UsageErrors, ParseArguments,
    testing::Values(
        arguments_case{"unknown_long_option", {"--bogus"}, U',', "unknown option '--bogus'"},
        arguments_case{"unknown_before_help", {"--bogus", "--help"}, U',', "unknown option '--bogus'"},
        arguments_case{
            "separator_prefix_is_not_separator", {"--separator-x"}, U',', "unknown option '--separator-x'"},
        arguments_case{"unknown_short_option", {"-x"}, U',', "unknown option '-x'"},
        arguments_case{"lone_dash", {"-"}, U',', "unknown option '-'"},
        arguments_case{"dash_other_separator", {"-.5"}, U',', "unknown option '-.5'"},
        arguments_case{
            "dash_separator_replaced_after", {"-,5", "--separator", "."}, U',', "unknown option '-,5'"},
        arguments_case{
            "missing_separator", {"1", "--separator"}, U',', "option '--separator' needs an argument"},
        arguments_case{"separator_takes_next_argument",
                       {"--separator", "--help"},
                       U',',
                       "invalid value '--help' for '--separator'"},
        arguments_case{
            "empty_joined_separator", {"--separator="}, U',', "invalid value '' for '--separator'"},
        arguments_case{"digit_separator", {"--separator", "5"}, U',', "invalid value '5' for '--separator'"},
        arguments_case{"malformed_separator_quoted",
                       {"--separator", "\xC0\x80"},
                       U',',
                       "invalid value '\\xC0\\x80' for '--separator'"},
        arguments_case{"noncharacter_separator",
                       {"--separator", "\uFFFE"},
                       U',',
                       "invalid value '\uFFFE' for '--separator'"},
        arguments_case{"override_in_separator_quoted",
                       {"--separator", "\u202E"},
                       U',',
                       "invalid value '\\xE2\\x80\\xAE' for '--separator'"},
        arguments_case{
            "line_separator_in_option_quoted", {"--a\u2028b"}, U',', "unknown option '--a\\xE2\\x80\\xA8b'"},
        arguments_case{"control_in_option_quoted", {"--a\tb\n"}, U',', "unknown option '--a\\x09b\\x0A'"},
        arguments_case{
            "unknown_series", {"--series", "E7", "120"}, U',', "invalid value 'E7' for '--series'"},
        arguments_case{"empty_joined_series", {"--series="}, U',', "invalid value '' for '--series'"},
        arguments_case{"missing_series", {"120", "--series"}, U',', "option '--series' needs an argument"},
        arguments_case{"series_prefix_is_not_series", {"--seriesE12"}, U',', "unknown option '--seriesE12'"},
        arguments_case{"unknown_option_in_a_command", {"response", "-x", "120"}, U',', "unknown option '-x'"},
        arguments_case{"unknown_joined_option_named_alone",
                       {"netlist", "--volume=3", "120"},
                       U',',
                       "unknown option '--volume'"},
        arguments_case{"network_option_without_a_command",
                       {"--treble", "1", "120"},
                       U',',
                       "option '--treble' is for response, netlist and summary only"},
        arguments_case{"pot_end_option_without_a_command",
                       {"--bass-end-ohms", "10", "120"},
                       U',',
                       "option '--bass-end-ohms' is for response, netlist, summary and design only"},
        arguments_case{"pot_end_option_needs_its_resistance",
                       {"summary", "120", "--treble-end-ohms"},
                       U',',
                       "option '--treble-end-ohms' needs an argument"},
        arguments_case{"svg_for_response_only",
                       {"netlist", "--svg", "-", "120"},
                       U',',
                       "option '--svg' is for response only"},
        arguments_case{"tolerance_for_response_only",
                       {"summary", "--tolerance", "r=5", "120"},
                       U',',
                       "option '--tolerance' is for response only"},
        arguments_case{"tolerance_not_with_svg",
                       {"response", "--svg", "-", "--tolerance", "r=5", "120"},
                       U',',
                       "option '--tolerance' is for the CSV, not '--svg'"},
        arguments_case{"flag_with_argument",
                       {"response", "--exact=1", "120"},
                       U',',
                       "option '--exact' takes no argument"},
        arguments_case{"command_needs_a_value", {"summary", "--points", "2"}, U',', "summary needs a value"},
        arguments_case{
            "command_takes_one_value", {"response", "120", "10"}, U',', "response takes one value"},
        arguments_case{"position_out_of_range",
                       {"response", "--bass", "1,5", "120"},
                       U',',
                       "the bass position is not in 0..1"},
        arguments_case{
            "load_not_above_zero", {"netlist", "--load-ohms=0", "120"}, U',', "the load is not above zero"},
        arguments_case{"number_read_with_the_separator_given_after",
                       {"response", "--treble", "0,5", "--separator", ".", "120"},
                       U',',
                       "invalid value '0,5' for '--treble'"}),
    row_name);

// ---------------------------------------------------------------------------
// Standard values beside the results.

using quarvelline::network::e_series;

// One parse and the series it must choose. Either kind of part can have a series without the
// other, hence two separate expectations.
struct series_case {
  const char* name;
  std::vector<std::string_view> arguments;
  // An empty optional means that no standard values were asked for that kind. The order here,
  // resistors first, is the order of the two series in each row.
  std::optional<e_series> resistors, capacitors;
  std::vector<std::string_view> values;
};

void PrintTo(const series_case& c, std::ostream* out) { *out << c.name; }

class SeriesOption : public testing::TestWithParam<series_case> {};

// The separator passed here has no bearing on the outcome, since no row holds a fraction. What is
// checked is the choice of series and that the options' own arguments do not end up among the
// values.
TEST_P(SeriesOption, ChoosesTheSeriesOfEachKind) {
  const parsed_arguments parsed = parse_arguments(GetParam().arguments, U'.');
  ASSERT_TRUE(std::holds_alternative<invocation>(parsed)) << std::get<usage_error>(parsed).message;
  const invocation& call = std::get<invocation>(parsed);
  EXPECT_EQ(call.choice.resistor_series, GetParam().resistors);
  EXPECT_EQ(call.choice.capacitor_series, GetParam().capacitors);
  EXPECT_EQ(call.values, GetParam().values);
}

// "--series" sets both kinds and its last use wins; "--cap-series" sets capacitors only and
// outranks "--series" even when that comes later: E6 then E24 leaves resistors at E24 and
// capacitors at E6. Names are taken in either case, as "e24" shows. After "--" the option's text
// is just two values.
INSTANTIATE_TEST_SUITE_P(
    Calls, SeriesOption,
    testing::Values(
        series_case{"none_without_the_option", {"120"}, std::nullopt, std::nullopt, {"120"}},
        series_case{"separate_argument", {"--series", "E12", "120"}, e_series::e12, e_series::e12, {"120"}},
        series_case{"joined_lower_case", {"--series=e24", "120"}, e_series::e24, e_series::e24, {"120"}},
        series_case{"e6", {"--series", "E6", "120"}, e_series::e6, e_series::e6, {"120"}},
        series_case{"after_the_values",
                    {"120", "10", "--series", "E96"},
                    e_series::e96,
                    e_series::e96,
                    {"120", "10"}},
        series_case{"last_wins", {"--series", "E12", "--series=E96"}, e_series::e96, e_series::e96, {}},
        series_case{"capacitors_alone", {"--cap-series", "E6", "120"}, std::nullopt, e_series::e6, {"120"}},
        series_case{"capacitor_series_kept_whatever_the_order",
                    {"--cap-series", "E6", "--series", "E24"},
                    e_series::e24,
                    e_series::e6,
                    {}},
        series_case{"value_after_double_dash",
                    {"--", "--series", "E12"},
                    std::nullopt,
                    std::nullopt,
                    {"--series", "E12"}}),
    row_name);

// One input line and the whole answer expected for it. The choice is handed straight to
// answer_line, so these rows do not depend on how the options are parsed.
struct series_line_case {
  const char* name;
  std::string_view input;
  decimal_separator separator;
  quarvelline::network::value_choice choice;
  // The complete answer with tabs between its fields and no line feed at the end; a caller that
  // writes lines adds that itself, as the stream test below does.
  std::string_view line;
};

void PrintTo(const series_line_case& c, std::ostream* out) { *out << c.name; }

class AnswerWithSeries : public testing::TestWithParam<series_line_case> {};

// Compares the whole line, so a standard value missing, misplaced or written with the wrong
// separator fails the row.
TEST_P(AnswerWithSeries, FollowsEachValueWithTheMemberNearestToTheComputedValue) {
  EXPECT_EQ(answer_line(GetParam().input, GetParam().separator, GetParam().choice), GetParam().line);
}

// The same series for both kinds. Designated initialisers must follow the order in which
// value_choice declares its members, so reordering them there breaks this.
constexpr quarvelline::network::value_choice both(e_series s) {
  return {.resistor_series = s, .capacitor_series = s};
}

// Each line has four capacitors and then three resistors, and a standard value follows a computed
// one only if its kind has a series: 14 fields with both, 11 with capacitors alone, 10 with
// resistors alone. Nearest is by ratio, so the boundary between two members is their geometric
// mean. For 833 in E6 it is sqrt(680 * 1000) = 824.6, which gives 1000; the arithmetic mean, 840,
// would give 680. Likewise 7.2 gives 7.5 in E24, being above sqrt(6.8 * 7.5) = 7.14, but 6.8 in
// E12, where the boundary is 7.47.
INSTANTIATE_TEST_SUITE_P(
    Lines, AnswerWithSeries,
    testing::Values(
        series_line_case{"e12", "120", U'.', both(e_series::e12),
                         "833\t820\t0.0125\t0.012\t0.0183\t0.018\t0.183\t0.18\t12.0\t12\t1.2\t1.2\t7.2\t6.8"},
        series_line_case{"e24_with_comma", "120", U',', both(e_series::e24),
                         "833\t820\t0,0125\t0,013\t0,0183\t0,018\t0,183\t0,18\t12,0\t12\t1,2\t1,2\t7,2\t7,5"},
        series_line_case{
            "e96", "120", U'.', both(e_series::e96),
            "833\t825\t0.0125\t0.0124\t0.0183\t0.0182\t0.183\t0.182\t12.0\t12.1\t1.2\t1.21\t7.2\t7.15"},
        // R5 is 10.8 kOhm, nearer to 10 than to 12 (boundary 10.95), though
        // shown as 11, which is nearer to 12.
        series_line_case{"r5_from_the_computed_value_not_the_shown_one", "180", U'.', both(e_series::e12),
                         "556\t560\t0.0083\t0.0082\t0.0122\t0.012\t0.122\t0.12\t18.0\t18\t1.8\t1.8\t11\t10"},
        // E6: 10 15 22 33 47 68; 833 is above 824.6, the mean of 680 and 1000.
        series_line_case{"capacitors_alone_in_e6",
                         "120",
                         U'.',
                         {.capacitor_series = e_series::e6},
                         "833\t1000\t0.0125\t0.015\t0.0183\t0.022\t0.183\t0.22\t12.0\t1.2\t7.2"},
        series_line_case{"resistors_alone",
                         "120",
                         U'.',
                         {.resistor_series = e_series::e12},
                         "833\t0.0125\t0.0183\t0.183\t12.0\t12\t1.2\t1.2\t7.2\t6.8"},
        // C2 is just below 0.0001 uF, shown as "less than".
        series_line_case{
            "less_than_takes_the_computed_value", "15000", U'.', both(e_series::e12),
            "7\t6.8\tменее "
            "0,0001\t0.0001\t0.000147\t0.00015\t0.0015\t0.0015\t1500.0\t1500\t150\t150\t900\t820"}),
    row_name);

// An input that is answered with a message has no computed values, so choosing a series must
// change nothing in its line.
TEST(AnswerWithSeries, LeavesMessagesAsTheyAre) {
  // Negative, not a number, zero, empty and too large: each of these must give a message instead
  // of results.
  for (const std::string_view input : {"-1", "abc", "0", "", "20000"}) {
    const std::string line = answer_line(input, U'.', both(e_series::e12));
    EXPECT_EQ(line, answer_line(input, U'.')) << input;
    // Fields of results are separated by tabs, so a line without one shows that the input really
    // took the message path.
    EXPECT_EQ(line.find('\t'), std::string::npos) << input;
  }
}

// ---------------------------------------------------------------------------
// Quoting in messages.

struct printable_case {
  const char* name;
  // A view, not a C string, so that a row can hold a NUL. The row "c0_controls" needs its sv
  // suffix for this: built from a plain literal, the view would end before the \0.
  std::string_view text;
  // Escapes here are visible text: "\\x09" is the four characters backslash, x, 0, 9, not a tab.
  std::string_view expected;
};

void PrintTo(const printable_case& c, std::ostream* out) { *out << c.name; }

class Printable : public testing::TestWithParam<printable_case> {};

TEST_P(Printable, KeepsTextAndEscapesTheRest) { EXPECT_EQ(printable(GetParam().text), GetParam().expected); }

// Escaping goes byte by byte, with two upper-case hex digits each, so one character can give
// several escapes: U+2028 becomes \xE2\x80\xA8. Malformed input loses only its bad bytes: in
// "a\xE2\x82z" the cut-off sequence is escaped, while the a and the z stay. Being invisible is not
// enough to be escaped, as the no-break space and the zero width joiner show; what is escaped is
// controls, malformed bytes, line breaks and characters that change the direction of text.
INSTANTIATE_TEST_SUITE_P(
    Texts, Printable,
    testing::Values(printable_case{"plain", "--bogus", "--bogus"},
                    printable_case{"cyrillic", "--ключ", "--ключ"},
                    printable_case{"c0_controls", "\t\n\0"sv, "\\x09\\x0A\\x00"},
                    printable_case{"c1_control_every_byte", "\xC2\x85", "\\xC2\\x85"},
                    printable_case{"malformed_byte_by_byte", "a\xE2\x82z", "a\\xE2\\x82z"},
                    printable_case{"overlong", "\xC0\xAC", "\\xC0\\xAC"},
                    printable_case{"no_break_space_kept", "1\u00A02", "1\u00A02"},
                    printable_case{"zero_width_joiner_kept", "a\u200Db", "a\u200Db"},
                    // Line breaks: the message must stay one line.
                    printable_case{"line_separator", "a\u2028b", "a\\xE2\\x80\\xA8b"},
                    printable_case{"paragraph_separator", "\u2029", "\\xE2\\x80\\xA9"},
                    printable_case{"vertical_tab_form_feed_return", "\v\f\r", "\\x0B\\x0C\\x0D"},
                    // Bidi controls: the message must read in the order it was written.
                    printable_case{"left_to_right_embedding", "\u202A", "\\xE2\\x80\\xAA"},
                    printable_case{"right_to_left_override", "ab\u202E,", "ab\\xE2\\x80\\xAE,"},
                    printable_case{"left_to_right_isolate", "\u2066", "\\xE2\\x81\\xA6"},
                    printable_case{"pop_directional_isolate", "\u2069", "\\xE2\\x81\\xA9"},
                    printable_case{"left_to_right_mark", "\u200E", "\\xE2\\x80\\x8E"},
                    printable_case{"right_to_left_mark", "\u200F", "\\xE2\\x80\\x8F"},
                    printable_case{"arabic_letter_mark", "\u061C", "\\xD8\\x9C"}),
    row_name);

// ---------------------------------------------------------------------------
// Standard input to standard output: one answer line per input line.

// A stream holding `content`, for reading from the start.
std::FILE* input_stream(std::string_view content) {
  // A real temporary file, since the stream is first written and then read. The system removes it
  // when it is closed.
  std::FILE* in = std::tmpfile();
  if (in == nullptr) return nullptr;
  // The seek does two jobs: it goes back to the start, and C requires a positioning call or a
  // flush between writing and reading on one stream. Empty content passes too, as zero bytes
  // written equals its size, and gives a stream that is at its end at once.
  if (std::fwrite(content.data(), 1, content.size(), in) != content.size() ||
      std::fseek(in, 0, SEEK_SET) != 0) {
    // Closed here because the caller gets null and has nothing to close.
    std::fclose(in);
    return nullptr;
  }
  // From here on the stream is the caller's to close.
  return in;
}

// What run() writes for `content` on standard input, or nothing on a failure.
std::optional<std::string> output_for(std::string_view content, decimal_separator separator) {
  std::FILE* in = input_stream(content);
  if (in == nullptr) return std::nullopt;
  // Filled in by open_memstream, which keeps both addresses: the variables must outlive the
  // stream, and their contents can be relied on only after a flush or a close.
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  // Only the separator is set. With no values in the call, run() takes its input from `in`, which
  // is what these tests are about.
  invocation call;
  call.separator = separator;
  // run() returns something only on a failure, so an empty result is success. The null check comes
  // first, so run() is never given a missing output stream.
  const bool ran = out != nullptr && !run(call, in, out).has_value();
  // Does not depend on ran, so the stream is closed after a failed run as well. It must come
  // before buffer and size are read, because closing writes out what is still pending and brings
  // both up to date.
  const bool closed = out != nullptr && std::fclose(out) == 0;
  std::fclose(in);
  std::optional<std::string> output;
  // Built with the size, so that a NUL in the output does not cut the text short.
  if (ran && closed) output = std::string(buffer, size);
  // The memory behind open_memstream comes from malloc and stays the caller's after fclose.
  // Freeing a null pointer does nothing.
  std::free(buffer);
  return output;
}

struct stream_case {
  const char* name;
  // An owning string, so that rows can build content with a NUL inside or of great length and need
  // not keep it alive elsewhere.
  std::string content;
  std::vector<std::string> lines;  // the input texts the content holds
};

void PrintTo(const stream_case& c, std::ostream* out) { *out << c.name; }

class AnswerStream : public testing::TestWithParam<stream_case> {};

// The expected text is made with answer_line itself, so this checks how the stream is cut into
// lines and not the answers. Each answer ends with a line feed even if the input's last line has
// none: "120\n10" must give two complete lines.
TEST_P(AnswerStream, AnswersEveryLineOnceInOrder) {
  std::string expected;
  for (const std::string& line : GetParam().lines) expected += answer_line(line, U',') + "\n";
  // output_for gives an empty optional on a failure, which equals no string, so a stream that
  // could not be opened fails the test even in the row "empty", where the expected text is "".
  EXPECT_EQ(output_for(GetParam().content, U','), expected);
}

// At most one CR is dropped from a line's end, with or without a line feed after it: "120\r\r\n"
// leaves "120\r", "10\r" leaves "10", and a CR inside a line stays. A final line feed does not
// start another line, so "\n\r\n\n" holds three empty lines and not four. In "nul_inside" the
// literal is split after \0, because "\02" would be read as a single octal escape; the lengths 4
// and 3 keep the NUL from ending the string.
INSTANTIATE_TEST_SUITE_P(
    Contents, AnswerStream,
    testing::Values(stream_case{"empty", "", {}}, stream_case{"one_line", "120\n", {"120"}},
                    stream_case{"last_line_without_line_feed", "120\n10", {"120", "10"}},
                    stream_case{"cr_lf", "120\r\n10\r\n", {"120", "10"}},
                    stream_case{"last_line_cr_only", "10\r", {"10"}},
                    stream_case{"one_cr_removed", "120\r\r\n", {"120\r"}},
                    stream_case{"cr_inside_kept", "1\r2\n", {"1\r2"}},
                    stream_case{"empty_lines", "\n\r\n\n", {"", "", ""}},
                    stream_case{"nul_inside",
                                std::string("1\0"
                                            "2\n",
                                            4),
                                {std::string("1\0"
                                             "2",
                                             3)}},
                    stream_case{"malformed_utf8", "\xC0\x80\n\xFF", {"\xC0\x80", "\xFF"}},
                    stream_case{
                        "long_line", std::string(100000, '1') + "\n5", {std::string(100000, '1'), "5"}}),
    row_name);

// ---------------------------------------------------------------------------
// The usage's ranges: each "LOW..HIGH" an option's help prints is what the
// parse takes, both ends in, a number beyond each end out.

// The first command of a heading: "Options of response, netlist and
// summary:" -> "response"; "Options of every command:" -> "".
std::string first_command(const std::string& heading) {
  // The character after the word must be a space, comma or colon, so the word is captured whole.
  // Static, so that the pattern is compiled once and not for each heading.
  static const std::regex words(R"(^Options of ([a-z]+)[ ,:])");
  std::smatch m;
  // An empty result means the call needs no command word. A heading that does not fit the pattern
  // gives the same.
  if (!std::regex_search(heading, m, words) || m[1] == "every") return {};
  return m[1];
}

// The arguments that give `option` the text `value` in `command`, with
// what the command needs besides.
std::vector<std::string> call_with(const std::string& command, const std::string& option,
                                   const std::string& value) {
  // Builds a call in which the option's value is the only thing that can be refused, so that the
  // outcome of the parse tells whether the value is in range.
  std::vector<std::string> arguments;
  // The command has to come first, since its word anywhere later would be taken as a value.
  if (!command.empty()) arguments.push_back(command);
  // The joined form ties the value to its option in one argument, so a value such as -1 cannot be
  // mistaken for an argument of its own.
  arguments.push_back(option + "=" + value);
  if (command == "design")
    arguments.insert(arguments.end(), {"--bass-turnover", "100", "--treble-turnover", "3000"});
  else
    arguments.push_back("120");
  return arguments;
}

bool parses(const std::vector<std::string>& arguments) {
  // The views point into the strings of `arguments`, which outlive the parse; only the kind of the
  // result is used, so nothing keeps a view afterwards.
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  // The usage writes numbers with the locale's separator.
  return std::holds_alternative<invocation>(parse_arguments(views, locale_decimal_separator()));
}

// Each option's entry of the usage, its lines joined, with the first
// command of the heading above it.
struct option_entry {
  // The command is empty for options that every command takes. The text is what follows the
  // option's name on its line plus the indented lines below, and that is where the range is looked
  // for.
  std::string command, option, text;
};

// Reads the usage line by line with two pieces of state: the command of the latest heading, which
// holds until the next heading, and whether the line before belonged to an entry.
std::vector<option_entry> option_entries(const std::string& usage) {
  // Exactly two spaces before the dashes mark a new entry. The name stops at the first character
  // that is not a lower-case letter or a hyphen, and the rest of the line becomes the start of the
  // text.
  static const std::regex term(R"(^  (--[a-z-]+)(.*))");
  std::vector<option_entry> entries;
  std::istringstream lines(usage);
  std::string line, command;
  bool in_entry = false;
  while (std::getline(lines, line)) {
    std::smatch m;
    // Not part of the chain below: a heading also falls through to the last branch there, which
    // closes the entry above it.
    if (line.starts_with("Options of ")) command = first_command(line);
    if (std::regex_match(line, m, term)) {
      entries.push_back({command, m[1], m[2]});
      in_entry = true;
    } else if (in_entry && line.starts_with("    ")) {
      // Joined without a line feed; the line's own indentation keeps its first word apart from the
      // last word before it.
      entries.back().text += line;
    } else {
      // A blank line or any other text ends the entry, so that an indented paragraph further down
      // is not added to the last option.
      in_entry = false;
    }
  }
  return entries;
}

// Ties the help to the parser: changing a limit in only one of the two fails here. The arguments
// are built from the printed text itself, so the numbers are tried just as a user would copy them.
TEST(UsageRanges, AreWhatTheParseTakes) {
  // Two numbers, each with an optional fraction after a point or a comma. In "0..1" the first
  // number is 0 alone, since a fraction needs a digit right after its point, which leaves both
  // points for the range sign.
  static const std::regex range(R"(([0-9]+(?:[.,][0-9]+)?)\.\.([0-9]+(?:[.,][0-9]+)?))");
  // Without this count the test would pass with nothing tried if the usage's layout changed and no
  // entry or range matched any more.
  int checked = 0;
  for (const option_entry& e : option_entries(usage_text())) {
    std::smatch m;
    // --taper's range is that of its M, in "audio:M".
    if (!std::regex_search(e.text, m, range) || e.option == "--taper") continue;
    // Only the first range of an entry is tried. Both ends stay text, because they are put into
    // arguments and not calculated with.
    const std::string low = m[1], high = m[2];
    // Adds the option and its range to any failure below, which would otherwise not say which
    // entry of the loop it came from.
    SCOPED_TRACE(e.option + " " + low + ".." + high);
    EXPECT_TRUE(parses(call_with(e.command, e.option, low)));
    EXPECT_TRUE(parses(call_with(e.command, e.option, high)));
    // Below the lowest: 0 under a lowest above it, -1 under 0; ten times the highest above it.
    EXPECT_FALSE(parses(call_with(e.command, e.option, low == "0" ? "-1" : "0")));
    // Works on the text: for the range 0..1 the appended digit turns "1" into "10". This counts on
    // an upper end written as a whole number.
    EXPECT_FALSE(parses(call_with(e.command, e.option, high + "0")));
    ++checked;
  }
  // At least --treble, --bass, --points, --r, --samples and --seed: the entries were read.
  EXPECT_GE(checked, 6);
}

// ---------------------------------------------------------------------------
// Filling a translated pattern.

struct filled_case {
  const char* name;
  std::string_view pattern;
  // What must come out with the two fixed fields that the test supplies, "option" and "value"; a
  // row varies only the pattern.
  std::string expected;
};

void PrintTo(const filled_case& c, std::ostream* out) { *out << c.name; }

class Filled : public testing::TestWithParam<filled_case> {};

TEST_P(Filled, PutsEachFieldsTextInOnce) {
  // The text of "option" holds the name of the other field on purpose. Replacing one field after
  // the other would turn "{option}" into "--{value}" and then into "--x"; a single pass over the
  // pattern stops at "--{value}".
  EXPECT_EQ(filled(GetParam().pattern, {{"option", "--{value}"}, {"value", "x"}}), GetParam().expected);
}

// Braces that name no given field are copied as they stand and do not stop the filling: "{other}
// {value}" gives "{other} x". An unclosed or empty pair is ordinary text too, so a faulty
// translation still gives a message.
INSTANTIATE_TEST_SUITE_P(
    Patterns, Filled,
    testing::Values(filled_case{"every_field", "'{value}' for '{option}'", "'x' for '--{value}'"},
                    filled_case{"a_field_twice", "{value}{value}", "xx"},
                    // A text put in is never read again, whatever it holds.
                    filled_case{"text_with_a_name_stays", "{option}", "--{value}"},
                    filled_case{"unknown_name_stays", "{other} {value}", "{other} x"},
                    filled_case{"unclosed_brace_stays", "{value", "{value"},
                    filled_case{"empty_braces_stay", "{}", "{}"}, filled_case{"no_fields", "plain", "plain"}),
    row_name);

}  // namespace
