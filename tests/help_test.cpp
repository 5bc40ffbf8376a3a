// SPDX-License-Identifier: MIT
// The help file: it holds every page and picture as they were written, its
// links and contents lead somewhere, and the numbers and texts it quotes are
// the ones the program produces.
#include <chm_lib.h>
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "help_topic.h"
#include "named_rows.h"
#include "quarvelline_help_file.h"
#include "report.h"
#include "tone_block.h"

namespace {

namespace fs = std::filesystem;

// These five values come from macros set by the build: the folder of the help's sources, the
// folder of generated pictures, the folder of window pictures, and the two web addresses that the
// pages may link to.
const fs::path help_sources = HELP_SOURCE_DIR;
const fs::path help_stage = HELP_STAGE_DIR;
const fs::path docs = DOCS_DIR;
const std::string site_url = SITE_URL;
const std::string forum_url = FORUM_URL;

// Binary mode keeps line ends as they are on disk, which the byte for byte comparisons below rely
// on. A file that cannot be opened throws, so the calling test fails with the path in its message.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::ostringstream content;
  // For an empty file this sets failbit on content, not on in, so the function returns an empty
  // string and does not throw.
  content << in.rdbuf();
  if (!in && !in.eof()) throw std::runtime_error("cannot read " + path.string());
  return content.str();
}

// The search resumes behind the inserted text, so a replacement may contain what it replaces.
// Turning "\n" into "\r\n" in "a\nb" finds position 1 and goes on at 3; going on at 1 would find
// the same line feed again without end. An empty from would also loop for ever.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A file of help/ as the build stages it: with the build's web addresses,
// version and the folder the program is installed in.
std::string help_source(const fs::path& name) {
  const std::pair<const char*, std::string> variables[] = {
      {"@QUARVELLINE_SITE_URL@", site_url},
      {"@QUARVELLINE_FORUM_URL@", forum_url},
      {"@PROJECT_VERSION@", PROJECT_VERSION},
      {"@QUARVELLINE_PKGLIBDIR@", PKGLIBDIR},
  };
  std::string text = read_file(help_sources / name);
  // The placeholders are replaced one after another in table order, so a value that held a later
  // placeholder would have it expanded too. A placeholder that is not in the table stays in the
  // text as written.
  for (const auto& [name_in_source, value] : variables) text = replace_all(text, name_in_source, value);
  return text;
}

// Windows-1251, or nothing when a character has no place in it.
std::optional<std::string> to_cp1251(const std::string& utf8) {
  // iconv_open takes the target encoding first and the source second.
  const iconv_t converter = iconv_open("CP1251", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no UTF-8 to CP1251 converter");
  std::string in = utf8;
  // One byte of output for each byte of input is enough: a Windows-1251 character takes one byte
  // and a UTF-8 character at least one. "Ом" is 4 bytes in UTF-8 and 2 in Windows-1251, so
  // out_left ends at 2 and the resize below leaves 2.
  std::string out(utf8.size(), '\0');
  char* in_at = in.data();
  char* out_at = out.data();
  std::size_t in_left = in.size();
  std::size_t out_left = out.size();
  // iconv moves both pointers and counts both remainders down as it converts. It wants a pointer
  // to non-const input, hence the copy in in.
  const std::size_t result = iconv(converter, &in_at, &in_left, &out_at, &out_left);
  // Closed before the result is looked at, so that the failure path releases the converter too.
  // Malformed UTF-8 ends in nullopt just like a character without a place in the code page.
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1)) return std::nullopt;
  out.resize(out.size() - out_left);
  return out;
}

// Owns an open help file and reads objects out of it. A missing object is an ordinary answer,
// nullopt, which lets tests check for absence; a file that does not open or an object that reads
// short throws.
class chm_file {
 public:
  explicit chm_file(const std::string& path) : file_(chm_open(path.c_str()), chm_close) {
    // A unique_ptr does not call its deleter on a null pointer, so throwing here after a failed
    // open never reaches chm_close.
    if (!file_) throw std::runtime_error("libchm cannot open " + path);
  }

  // The object at an absolute path inside the file ("/index.html").
  std::optional<std::string> object(const std::string& path) const {
    chmUnitInfo unit{};
    if (chm_resolve_object(file_.get(), path.c_str(), &unit) != CHM_RESOLVE_SUCCESS) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(unit.length), '\0');
    const LONGINT64 read =
        chm_retrieve_object(file_.get(), &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                            static_cast<LONGINT64>(unit.length));
    // A short read would leave zero bytes at the end of the string and look like a difference in
    // content, so it is reported as an error of its own.
    if (read != static_cast<LONGINT64>(unit.length)) throw std::runtime_error("libchm cannot read " + path);
    return bytes;
  }

 private:
  std::unique_ptr<chmFile, void (*)(chmFile*)> file_;
};

// Opened at the first call and shared by the tests until the program ends. If opening throws, the
// static stays uninitialised and the next call tries again, so each test that needs the file
// reports the failure itself.
const chm_file& help_file() {
  static const chm_file file(HELP_FILE);
  return file;
}

// Looks at the folder itself, not at its subfolders; the extension includes its dot. Directory
// order is unspecified, so the names are sorted to keep the order of the generated tests stable.
std::vector<std::string> help_sources_ending(const std::string& extension) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(help_sources))
    if (entry.path().extension() == extension) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> pages() { return help_sources_ending(".html"); }

// Collects one group of each match, in the order of the text; group 0 is the whole match. The
// results are copies, so callers may pass a temporary text and pattern: both live until the call
// is over, which is as long as the iterator refers to them.
std::vector<std::string> captures(const std::string& text, const std::regex& pattern, int group = 1) {
  std::vector<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
    found.push_back((*it)[group].str());
  return found;
}

// GoogleTest accepts only letters, digits and underscores in a parameter's name, so "index.html"
// becomes "index_html". Two files whose names differ just in such replaced characters would
// collide. The cast is needed because isalnum is undefined for negative values.
std::string test_name(std::string text) {
  for (char& c : text)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return text;
}

// ---- Every file of the help, byte for byte ----

class HelpSource : public testing::TestWithParam<std::string> {};

TEST_P(HelpSource, IsInTheHelpFileAsConfigured) {
  const std::optional<std::string> stored = help_file().object("/" + GetParam());
  ASSERT_TRUE(stored) << GetParam() << " is missing from the help file";
  EXPECT_EQ(*stored, help_source(GetParam()));
}

// The list is read from the source folder, so a new page or style sheet there gets its test
// without a change here.
INSTANTIATE_TEST_SUITE_P(PagesAndStyle, HelpSource, testing::ValuesIn([] {
                           std::vector<std::string> names = pages();
                           for (const std::string& sheet : help_sources_ending(".css"))
                             names.push_back(sheet);
                           return names;
                         }()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return test_name(info.param);
                         });

// One picture: the test's name, the path inside the help file without its leading slash, and the
// file on disk whose bytes it must have.
struct picture_case {
  const char* name;
  const char* stored_as;
  fs::path made_from;
};

class HelpPicture : public testing::TestWithParam<picture_case> {};

TEST_P(HelpPicture, IsInTheHelpFileByteForByte) {
  const std::optional<std::string> stored = help_file().object(std::string("/") + GetParam().stored_as);
  ASSERT_TRUE(stored) << GetParam().stored_as << " is missing from the help file";
  // Comparing inside EXPECT_TRUE keeps the bytes of the picture out of the failure message, where
  // EXPECT_EQ would print both.
  EXPECT_TRUE(*stored == read_file(GetParam().made_from)) << GetParam().stored_as << " differs";
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, HelpPicture,
    testing::Values(
        picture_case{"MainWindow", "images/main-window.png", docs / "main-window.png"},
        picture_case{"AboutWindow", "images/about-window.png", docs / "about-window.png"},
        picture_case{"ResponseWindow", "images/response-window.png", docs / "response-window.png"},
        picture_case{"Schematic", "images/schematic.png", help_stage / "images/schematic.png"},
        picture_case{"ResponseLinear", "images/response-lin.png", help_stage / "images/response-lin.png"},
        picture_case{"ResponseAudio", "images/response-audio.png", help_stage / "images/response-audio.png"}),
    row_name);

// Contents and index are read in the code page of the help's language.
class HelpNavigation : public testing::TestWithParam<std::string> {};

// The source is UTF-8 while the stored file is not, so the expected bytes are made by converting
// the configured source. A character that does not convert fails the test before the help file is
// consulted.
TEST_P(HelpNavigation, IsInTheHelpFileInWindows1251) {
  const std::optional<std::string> expected = to_cp1251(help_source(GetParam()));
  ASSERT_TRUE(expected) << GetParam() << " has characters that Windows-1251 cannot hold";
  const std::optional<std::string> stored = help_file().object("/" + GetParam());
  ASSERT_TRUE(stored) << GetParam() << " is missing from the help file";
  EXPECT_EQ(*stored, *expected);
}

// ---- The viewer's settings, from the #SYSTEM record list ----

std::map<std::uint16_t, std::string> system_records() {
  const std::optional<std::string> system = help_file().object("/#SYSTEM");
  if (!system) throw std::runtime_error("the help file has no #SYSTEM");
  // Reads two bytes, low byte first: 0x19 0x04 gives 0x0419. Without the casts a byte from 0x80 up
  // could be sign-extended and spoil the high byte. The caller must make sure that at + 1 is
  // inside the record list.
  auto word = [&](std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>((*system)[at]) |
                                      static_cast<unsigned char>((*system)[at + 1]) << 8);
  };
  std::map<std::uint16_t, std::string> records;
  // The records start after the first four bytes. Each has a two-byte code, a two-byte length and
  // then that many bytes of data, so the next one is 4 + length further on. Fewer than four bytes
  // left at the end are ignored.
  for (std::size_t at = 4; at + 4 <= system->size();) {
    const std::uint16_t code = word(at);
    const std::uint16_t length = word(at + 2);
    // Checked before the copy, because substr would quietly return a shorter record.
    if (at + 4 + length > system->size()) throw std::runtime_error("#SYSTEM is cut short");
    // If a code occurs more than once, the last record wins.
    records[code] = system->substr(at + 4, length);
    at += 4 + length;
  }
  return records;
}

// Cuts a record at its first zero byte; a record without one is returned whole, since find then
// gives npos.
std::string c_string(const std::string& record) { return record.substr(0, record.find('\0')); }

std::string project_option(const std::string& name) {
  const std::string project = help_source("quarvelline.hhp");
  std::smatch match;
  // The leading line feed ties the name to the start of a line, so it cannot match the end of a
  // longer option name; an option on the very first line would not be found. The value stops
  // before a carriage return, so either kind of line end works. The name goes into the pattern
  // unescaped.
  if (!std::regex_search(project, match, std::regex("\n" + name + "=([^\r\n]*)")))
    throw std::runtime_error("the project has no " + name);
  return match[1].str();
}

TEST(HelpSettings, OpenOnTheStartPageWithTheRussianTitle) {
  // Not const, because operator[] adds an empty record for a code that is missing. Such a code
  // then fails its comparison below instead of throwing.
  std::map<std::uint16_t, std::string> records = system_records();
  EXPECT_EQ(c_string(records[2]), "index.html");
  EXPECT_EQ(c_string(records[0]), "contents.hhc");
  EXPECT_EQ(c_string(records[1]), "index.hhk");
  ASSERT_GE(records[4].size(), 4u);
  // The length is given because the literal contains zero bytes, at which a plain conversion to
  // std::string would stop. The four bytes are 0x0419, low byte first.
  EXPECT_EQ(records[4].substr(0, 4), std::string("\x19\x04\0\0", 4)) << "language is not Russian (0x419)";
  const std::string title = project_option("Title");
  EXPECT_NE(title.find("Кварвеллин"), std::string::npos);
  // The title is stored in Windows-1251, so the project's UTF-8 text is converted first. A title
  // that cannot be converted gives nullopt, which equals no string and fails here.
  EXPECT_EQ(std::optional<std::string>(c_string(records[3])), to_cp1251(title));
}

// chmcmd writes both from the words as it misreads them: Russian comes out garbled.
TEST(HelpSettings, HasNoBinaryIndexOrSearchIndex) {
  EXPECT_FALSE(help_file().object("/$WWKeywordLinks/BTree"));
  EXPECT_FALSE(help_file().object("/$FIftiMain"));
}

TEST(HelpSettings, StartPageIsAPageOfTheHelp) {
  EXPECT_TRUE(help_file().object("/" + project_option("Default topic")));
}

// F1 in the response window asks the viewer for its page by name.
TEST(HelpSettings, ResponseWindowFindsTheFileAndItsPage) {
  // Compares just the file name, not the folder: the tests read the file where the build put it.
  EXPECT_EQ(fs::path(HELP_FILE).filename(), QUARVELLINE_HELP_FILE_NAME);
  const std::optional<std::string> page =
      help_file().object(std::string("/") + quarvelline::response::help_page);
  ASSERT_TRUE(page) << quarvelline::response::help_page << " is missing from the help file";
  EXPECT_NE(page->find("<h1>Окно АЧХ регулятора тембра</h1>"), std::string::npos);
}

// ---- Links, pictures and contents ----

bool is_external(const std::string& target) {
  // rfind with position 0 can match only at the start, so it is a prefix test. Any other scheme
  // counts as a target inside the help and has to pass resolves.
  return target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0;
}

// Where a target inside the help leads: its page must exist and, for
// "page#place", the page must mark that place.
testing::AssertionResult resolves(const std::string& target) {
  const std::size_t hash = target.find('#');
  // Without a '#', hash is npos and substr returns the whole target. The name is then looked up
  // from the root of the help file.
  const std::string file = target.substr(0, hash);
  const std::optional<std::string> stored = help_file().object("/" + file);
  if (!stored) return testing::AssertionFailure() << target << ": no " << file << " in the help file";
  if (hash == std::string::npos) return testing::AssertionSuccess();
  const std::string place = target.substr(hash + 1);
  // The closing quote is part of the search, so place "a" is not satisfied by a mark named "ab".
  if (stored->find("name=\"" + place + "\"") == std::string::npos &&
      stored->find("id=\"" + place + "\"") == std::string::npos)
    return testing::AssertionFailure() << target << ": " << file << " marks no place " << place;
  return testing::AssertionSuccess();
}

struct png_size {
  unsigned width, height;
};

png_size size_of_png(const std::string& png) {
  // 24 bytes are the 8 of the signature, 8 for the length and type of the first chunk, and 4 each
  // for the width at 16 and the height at 20. Checking the size first keeps the reads below inside
  // the string.
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) throw std::runtime_error("not a PNG");
  auto big_endian = [&](std::size_t at) {
    unsigned value = 0;
    // PNG stores the high byte first: 00 00 02 80 gives 2 * 256 + 128 = 640.
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(png[at + i]);
    return value;
  };
  return {big_endian(16), big_endian(20)};
}

class HelpPage : public testing::TestWithParam<std::string> {
 protected:
  std::string page() const { return help_source(GetParam()); }
};

TEST_P(HelpPage, DeclaresUtf8ForEveryViewer) {
  const std::string text = page();
  EXPECT_NE(text.find("<meta charset=\"utf-8\">"), std::string::npos);
  // Viewers built on older engines read only this form.
  EXPECT_NE(text.find("content=\"text/html; charset=utf-8\""), std::string::npos);
}

TEST_P(HelpPage, LinksLeadToPagesOfTheHelpOrToTheSiteAndForum) {
  // The white space before href keeps longer attribute names that end in "href" from matching.
  for (const std::string& target : captures(page(), std::regex("\\shref=\"([^\"]*)\""))) {
    if (is_external(target))
      EXPECT_TRUE(target == site_url || target == forum_url) << "unexpected address " << target;
    else
      EXPECT_TRUE(resolves(target));
  }
}

TEST_P(HelpPage, PicturesAreInTheHelpAtTheSizeTheyAreShown) {
  const std::regex picture("<img\\s+src=\"([^\"]*)\"\\s+width=\"([0-9]+)\"\\s+height=\"([0-9]+)\"");
  const std::string text = page();
  // The strict pattern skips an image written in any other way, which the loop below would then
  // never check. Comparing its count with that of the plain src attributes makes such an image
  // fail.
  EXPECT_EQ(captures(text, std::regex("\\ssrc=\"")).size(), captures(text, picture).size())
      << "every picture gives its width and height right after its source";
  // The iterator points into text, so the page has to be held in a variable for the whole loop.
  for (std::sregex_iterator it(text.begin(), text.end(), picture), end; it != end; ++it) {
    const std::string source = (*it)[1].str();
    const std::optional<std::string> stored = help_file().object("/" + source);
    ASSERT_TRUE(stored) << source << " is missing from the help file";
    const png_size size = size_of_png(*stored);
    EXPECT_EQ(std::to_string(size.width), (*it)[2].str()) << source;
    EXPECT_EQ(std::to_string(size.height), (*it)[3].str()) << source;
  }
}

TEST_P(HelpPage, IsListedInTheContents) {
  const std::vector<std::string> listed =
      captures(help_source("contents.hhc"), std::regex("<param name=\"Local\" value=\"([^\"]*)\">"));
  // The whole target must equal the page's name; an entry that leads to a "page#place" does not
  // count as listing the page.
  EXPECT_NE(std::find(listed.begin(), listed.end(), GetParam()), listed.end());
}

// The start page's own table of contents, for readers who never open the viewer's tab.
TEST_P(HelpPage, IsListedOnTheStartPage) {
  if (GetParam() == project_option("Default topic")) GTEST_SKIP() << "the start page itself";
  const std::string start = help_source(project_option("Default topic"));
  const std::size_t table = start.find("<h2>Содержание</h2>");
  ASSERT_NE(table, std::string::npos);
  // Cuts the page from the heading to the end of the first table after it, so a link elsewhere on
  // the start page does not count.
  const std::string contents = start.substr(table, start.find("</table>", table) - table);
  EXPECT_NE(contents.find("<a href=\"" + GetParam() + "\">"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Pages, HelpPage, testing::ValuesIn(pages()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return test_name(info.param);
                         });

TEST_P(HelpNavigation, EveryEntryLeadsToAPlaceInTheHelp) {
  const std::vector<std::string> targets =
      captures(help_source(GetParam()), std::regex("<param name=\"Local\" value=\"([^\"]*)\">"));
  // With no targets the loop would check nothing and the test would pass, for example after a
  // change in how the entries are written.
  EXPECT_FALSE(targets.empty());
  for (const std::string& target : targets) EXPECT_TRUE(resolves(target));
}

INSTANTIATE_TEST_SUITE_P(ContentsAndIndex, HelpNavigation, testing::Values("contents.hhc", "index.hhk"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return test_name(info.param);
                         });

// ---- What the pages quote from the program ----

std::vector<std::string> display_texts_of(const char* input, char32_t separator) {
  // The separator is used both to read the input and to write the results, so "0.1" has to come
  // with U'.'. Failures throw, since GoogleTest's fatal assertions cannot be used in a function
  // that returns a value; the exception fails the calling test.
  const quarvelline::tone_block_result result = quarvelline::compute_tone_block(input, separator);
  const auto* values = std::get_if<quarvelline::component_values>(&result);
  if (!values) throw std::runtime_error(std::string("no results for ") + input);
  const std::optional<quarvelline::display_texts> texts = quarvelline::format_results(*values, separator);
  if (!texts) throw std::runtime_error(std::string("no display texts for ") + input);
  return {texts->begin(), texts->end()};
}

std::string joined(const std::vector<std::string>& texts, const std::string& between) {
  std::string line;
  // An empty line marks the first text, so nothing is put before it. For the same reason empty
  // texts at the start would get no separator after them.
  for (const std::string& text : texts) line += (line.empty() ? "" : between) + text;
  return line;
}

std::string message(quarvelline::calc_message m) { return std::string(quarvelline::message_text(m)); }

// The text is a function, so the calculation runs inside its own test, and an exception from it
// fails that test alone.
struct quote_case {
  const char* name;
  const char* page;
  std::function<std::string()> text;
};

class HelpQuote : public testing::TestWithParam<quote_case> {};

TEST_P(HelpQuote, IsOnItsPage) {
  const std::string text = GetParam().text();
  // The text is searched for exactly as the program gives it, with no HTML escaping.
  EXPECT_NE(help_source(GetParam().page).find(text), std::string::npos)
      << GetParam().page << " lacks: " << text;
}

using quarvelline::calc_message;

// The command line rows include what stands around the output, a line feed before it and a line
// feed or "</pre>" after it, so the quote must be a complete line and not part of a longer one.
const quote_case quotes[] = {
    {"NotANumber", "messages.html", [] { return message(calc_message::not_a_number); }},
    {"Negative", "messages.html", [] { return message(calc_message::negative); }},
    {"Zero", "messages.html", [] { return message(calc_message::zero); }},
    {"BelowMinimum", "messages.html", [] { return message(calc_message::below_minimum); }},
    {"AboveMaximum", "messages.html", [] { return message(calc_message::above_maximum); }},
    {"CheckError", "messages.html", [] { return message(calc_message::check_error); }},
    {"CalculationError", "messages.html", [] { return message(calc_message::calculation_error); }},
    {"DisplayError", "messages.html", [] { return message(calc_message::display_error); }},
    {"LessThanText", "results.html", [] { return std::string(quarvelline::less_than_text); }},
    {"CommandLine120", "cli.html", [] { return "\n" + joined(display_texts_of("120", U','), "\t") + "\n"; }},
    {"CommandLine10", "cli.html", [] { return "\n" + joined(display_texts_of("10", U','), "\t") + "\n"; }},
    {"CommandLineNotANumber", "cli.html",
     [] { return "\n" + message(calc_message::not_a_number) + "</pre>"; }},
    {"CommandLine15000WithPoint", "cli.html",
     [] { return "\n" + joined(display_texts_of("15000", U'.'), "\t") + "\n"; }},
    {"CommandLineMinimumWithPoint", "cli.html",
     [] { return "\n" + joined(display_texts_of("0.1", U'.'), "\t") + "</pre>"; }},
    {"CommandLineVersion", "cli.html", [] { return std::string("quarvelline-calc ") + PROJECT_VERSION; }},
};

INSTANTIATE_TEST_SUITE_P(ProgramTexts, HelpQuote, testing::ValuesIn(quotes), row_name);

// The example table: one row per field, the texts for 10 and for 120 side by side.
TEST(HelpExamples, TableHoldsTheResultsForTenAndOneHundredTwenty) {
  const std::string page = help_source("examples.html");
  // Group 0 takes both cells with their tags, so one string holds a whole pair and the comparison
  // below also covers which column a text stands in.
  const std::vector<std::string> shown =
      captures(page, std::regex("<td class=\"number\">([^<]*)</td><td class=\"number\">([^<]*)</td>"), 0);
  const std::vector<std::string> ten = display_texts_of("10", U',');
  const std::vector<std::string> hundred_twenty = display_texts_of("120", U',');
  // Fatal, because the loop indexes shown by the number of results.
  ASSERT_EQ(shown.size(), ten.size());
  for (std::size_t i = 0; i < ten.size(); ++i)
    EXPECT_EQ(shown[i],
              "<td class=\"number\">" + ten[i] + "</td><td class=\"number\">" + hundred_twenty[i] + "</td>");
}

// The sample report is a real report for the second example, 19 lines.
TEST(HelpSampleReport, IsTheReportForOneHundredTwentyKilohms) {
  const std::string page = help_source("saving.html");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(page, match, std::regex("<pre class=\"report\">([^<]*)</pre>")));
  // The page has plain line feeds and UTF-8, while the expected report has "\r\n" and
  // Windows-1251, so the quoted text is brought to that form before the bytes are compared.
  const std::optional<std::string> shown = to_cp1251(replace_all(match[1].str(), "\n", "\r\n"));
  ASSERT_TRUE(shown);
  const std::vector<std::string> texts = display_texts_of("120", U',');
  quarvelline::result_texts results;
  // The copy does not check bounds: results must have a place for each display text.
  std::copy(texts.begin(), texts.end(), results.begin());
  EXPECT_EQ(*shown, quarvelline::report_bytes("120", results));
}

}  // namespace
