// SPDX-License-Identifier: MIT
// The report file: its exact bytes, and Windows-1251 read back.
#include "report.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "encoding.h"
#include "named_rows.h"
#include "quarvelline_version.h"
#include "utf8.h"

namespace {

using quarvelline::from_windows_1251;
using quarvelline::report_bytes;
using quarvelline::result_texts;
using quarvelline::to_windows_1251;

// Windows-1251 for the characters these tests use, written out by hand so
// that the expectations do not lean on the converter under test.
std::string cp1251(std::u32string_view text) {
  std::string bytes;
  for (const char32_t c : text) {
    // А to я is one unbroken run of 64 code points, laid out in the same order from 0xC0 to 0xFF,
    // so a subtraction is enough: И is U+0418, 8 after А, and gives 0xC8. Ё and ё lie outside that
    // run and need branches of their own.
    if (c < 0x80)
      bytes += static_cast<char>(c);
    else if (c >= U'А' && c <= U'я')
      bytes += static_cast<char>(0xC0 + (c - U'А'));
    else if (c == U'Ё')
      bytes += '\xA8';
    else if (c == U'ё')
      bytes += '\xB8';
    else if (c == U'€')
      bytes += '\x88';
    else if (c == U'№')
      bytes += '\xB9';
    else
      bytes += '?';
  }
  return bytes;
}

// "*", the program's name and version centred (an odd space to the right),
// "*": 67 characters, as wide as the rules.
std::u32string banner_line() {
  const std::string_view version = QUARVELLINE_VERSION;
  const std::u32string title = U"Quarvelline " + std::u32string(version.begin(), version.end());
  // The line's 67 characters less the two stars. The title must fit in 65 characters, since the
  // unsigned difference would wrap around otherwise. room / 2 rounds down and the remainder goes
  // to the right: 7 spare columns split into 3 and 4.
  const std::size_t room = 65 - title.size();
  return U"*" + std::u32string(room / 2, U' ') + title + std::u32string(room - room / 2, U' ') + U"*";
}

// The report for the input "0" with every result "0", as 19 lines without their line ends. Tests
// copy it and replace lines by index: 6 is the input, 10 to 16 are the results. Adding or removing
// a line here shifts those indexes.
std::vector<std::u32string> default_lines() {
  const std::u32string stars(67, U'*'), dashes(67, U'-');
  return {
      stars,
      banner_line(),
      stars,
      dashes,
      U"",
      U"**************************Исходные данные**************************",
      U"Сопротивление каждого из резисторов R1 и R3: 0 кОм",
      dashes,
      U"",
      U"*************************Результаты расчёта************************",
      U"Ёмкость конденсатора C1: 0 пФ",
      U"Ёмкость конденсатора C2: 0 мкФ",
      U"Ёмкость конденсатора C3: 0 мкФ",
      U"Ёмкость конденсатора C4: 0 мкФ",
      U"Сопротивление резистора R2: 0 кОм",
      U"Сопротивление резистора R4: 0 кОм",
      U"Сопротивление резистора R5: 0 кОм",
      dashes,
      U"",
  };
}

std::string file_of(const std::vector<std::u32string>& lines) {
  std::string bytes;
  // The last line gets its CR LF too, so the empty string closing default_lines() becomes a blank
  // line in the file.
  for (const auto& line : lines) bytes += cp1251(line) + "\r\n";
  return bytes;
}

const result_texts zeros = {"0", "0", "0", "0", "0", "0", "0"};

TEST(ReportBytes, DefaultReportIsExact) {
  const std::string bytes = report_bytes("0", zeros);
  EXPECT_EQ(bytes, file_of(default_lines()));
  // A count fixed apart from default_lines(): 841 bytes of fixed text and zero results, plus one
  // for the input "0".
  EXPECT_EQ(bytes.size(), 842u);
  // The heading in raw Windows-1251, which also pins the hand-made table above.
  EXPECT_NE(bytes.find("*\xC8\xF1\xF5\xEE\xE4\xED\xFB\xE5 \xE4\xE0\xED\xED\xFB\xE5*"), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 4), "\r\n\r\n");
}

TEST(ReportBytes, ResultsOfACalculationAreCopiedInFieldOrder) {
  // Seven different texts, so two results written in each other's place would show. "менее 0,0001"
  // shows that a result is copied as text and need not be a number.
  const result_texts results = {"2200", "0,150", "менее 0,0001", "0,0047", "10", "1,5", "33,3"};
  std::vector<std::u32string> lines = default_lines();
  lines[6] = U"Сопротивление каждого из резисторов R1 и R3: 100 кОм";
  lines[10] = U"Ёмкость конденсатора C1: 2200 пФ";
  lines[11] = U"Ёмкость конденсатора C2: 0,150 мкФ";
  lines[12] = U"Ёмкость конденсатора C3: менее 0,0001 мкФ";
  lines[13] = U"Ёмкость конденсатора C4: 0,0047 мкФ";
  lines[14] = U"Сопротивление резистора R2: 10 кОм";
  lines[15] = U"Сопротивление резистора R4: 1,5 кОм";
  lines[16] = U"Сопротивление резистора R5: 33,3 кОм";
  EXPECT_EQ(report_bytes("100", results), file_of(lines));
}

struct input_case {
  const char* name;
  std::string input;          // UTF-8, as the field holds it
  std::u32string written_as;  // what line 7 carries between the caption and the unit
};

void PrintTo(const input_case& c, std::ostream* out) { *out << c.name; }

class ReportInput : public testing::TestWithParam<input_case> {};

TEST_P(ReportInput, IsCopiedWithoutInterpretation) {
  std::vector<std::u32string> lines = default_lines();
  lines[6] = U"Сопротивление каждого из резисторов R1 и R3: " + GetParam().written_as + U" кОм";
  const std::string expected = file_of(lines);
  EXPECT_EQ(report_bytes(GetParam().input, zeros), expected);
  // Checks the expectation itself: 841 bytes remain when the default report's one-byte input is
  // taken out, and each character of written_as adds one, as cp1251() gives a single byte for
  // each. An empty input leaves 841.
  EXPECT_EQ(expected.size(), 841 + cp1251(GetParam().written_as).size());
}

// A character outside Windows-1251 costs one question mark however many UTF-8 bytes it has: ü has
// two, 日 three, 😀 four. Malformed bytes are replaced too, so in the last case the two bytes of a
// cut-off sequence and one tag character make three marks. The byte literals are split because a
// hex escape would swallow a following digit, reading \xFF6 as one escape.
INSTANTIATE_TEST_SUITE_P(Texts, ReportInput,
                         testing::Values(input_case{"empty", "", U""},  // two spaces before the unit
                                         input_case{"not_a_number", "abc,5e",
                                                    U"abc,5e"},  // saving never validates
                                         input_case{"format_directives", "%s%d%%n%", U"%s%d%%n%"},
                                         input_case{"cyrillic_and_1251_symbols", "Ёё€№", U"Ёё€№"},
                                         input_case{"outside_windows_1251", "1ü2日3😀4", U"1?2?3?4"},
                                         input_case{"malformed_utf8",
                                                    "5\xFF"
                                                    "6",
                                                    U"5?6"},
                                         // iconv alone would drop these without a trace
                                         input_case{"unicode_tag_characters",
                                                    "7\xF3\xA0\x80\x80"
                                                    "8\xF3\xA0\x81\xBF"
                                                    "9",
                                                    U"7?8?9"},
                                         input_case{"broken_utf8_before_a_tag_character",
                                                    "\xE2\x82\xF3\xA0\x80\x81"
                                                    "0",
                                                    U"???0"}),
                         row_name);

// ---------------------------------------------------------------------------
// Reading Windows-1251 back.

std::string utf8_of(std::u32string_view text) {
  std::string utf8;
  for (const char32_t c : text) utf8 += quarvelline::encode_utf8(c).view();
  return utf8;
}

struct decoding_case {
  const char* name;
  std::string bytes;                   // Windows-1251
  // An empty text and nothing differ: no bytes read as an empty string, which is a success.
  std::optional<std::u32string> text;  // what they read as; nothing: they are not Windows-1251
};

void PrintTo(const decoding_case& c, std::ostream* out) { *out << c.name; }

class FromWindows1251 : public testing::TestWithParam<decoding_case> {};

TEST_P(FromWindows1251, ReadsEachByteAsItsCharacter) {
  const std::optional<std::u32string>& text = GetParam().text;
  // One undefined byte refuses the whole input; the characters around it are not returned in part.
  EXPECT_EQ(from_windows_1251(GetParam().bytes), text ? std::optional(utf8_of(*text)) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, FromWindows1251,
    testing::Values(decoding_case{"empty", "", U""},
                    decoding_case{"ascii_line_ends_kept", "R = 120\r\n", U"R = 120\r\n"},
                    decoding_case{"cyrillic_in_raw_bytes", "\xC8\xF1\xF5\xEE\xE4\xED\xFB\xE5", U"Исходные"},
                    decoding_case{"yo_euro_and_number_sign", "\xA8\xB8\x88\xB9", U"Ёё€№"},
                    decoding_case{"the_undefined_byte",
                                  "1\x98"
                                  "2",
                                  std::nullopt}),
    row_name);

// Each byte that Windows-1251 defines reads as a character that the report's
// encoder writes back as that same byte.
TEST(Windows1251, EveryDefinedByteSurvivesTheRoundTrip) {
  std::string bytes;
  // An int counter, because an unsigned char could not reach 256 and the loop would not end. 0x98
  // is left out as the one undefined value, which leaves 255 bytes.
  for (int b = 0; b < 256; ++b)
    if (b != 0x98) bytes += static_cast<char>(b);
  const std::optional<std::string> text = from_windows_1251(bytes);
  ASSERT_TRUE(text);
  // Comparing bytes after both conversions also catches two bytes read as the same character,
  // since the encoder could write back only one of them.
  EXPECT_EQ(to_windows_1251(*text), bytes);
}

}  // namespace
