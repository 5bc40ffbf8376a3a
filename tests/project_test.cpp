// SPDX-License-Identifier: MIT
// The design file: what is written reads back the same, the standard parts
// come from R and the series, the example in docs/project-format.md is what
// the program writes, and every damaged, newer or hostile file is refused
// with its reason, never thrown or blocked on.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>

#include "bounded_read.h"
#include "design_file.h"
#include "named_rows.h"
#include "unprivileged.h"

namespace {

using namespace quarvelline;
using project::design_file;
using project::part_origin;
using project::refusal;
using project::refusal_code;
namespace fs = std::filesystem;

// A refusal for a failure's message: the surfaces word it, not the library.
std::string said(const refusal& r) {
  // The detail goes out as its bare enumerator number, so a failure message has to be matched
  // against the declaration of the enum; the quotes around the value make an empty one visible.
  return r.key + " (detail " + std::to_string(static_cast<int>(r.detail)) + ", value '" + r.value + "')";
}

// Parses bytes that a test expects to be accepted. A refusal is recorded as a failure but does not
// stop the caller, which goes on with a default design, so its later expectations may fail as
// well; the message recorded here is the one to look at first.
design_file read_ok(std::string_view bytes) {
  const project::read_result r = project::read_project(bytes);
  if (const auto* refused = std::get_if<refusal>(&r)) {
    // ADD_FAILURE is used because a fatal assertion returns without a value and so cannot stand in
    // a function that returns a design.
    ADD_FAILURE() << "refused: " << said(*refused) << "\n" << bytes;
    return {};
  }
  return std::get<design_file>(r);
}

// A design unlike the defaults in every part of the file.
design_file unusual_design() {
  // Each group gets values that a reader falling back to defaults would not reproduce: fractions
  // such as 99.5 and 5000.5, and an R other than 120. A field added to the design needs an unusual
  // value here too, or the round trip proves nothing about it.
  design_file f;
  f.r_kohm = "4.7";
  f.resistor_series = network::e_series::e96;
  f.capacitor_series = network::e_series::e6;
  f.parts[0] = {part_origin::typed, 2.2e-8};
  f.parts[6] = {part_origin::designed, 391.0};
  f.pots[0] = {7.3, {network::taper_kind::reverse, 0.15}, 12.5};
  f.pots[1] = {0, {network::taper_kind::smooth_audio, 0.3}, 0};
  // The load resistance is deliberately empty: it has to come back as absent, not as zero or as
  // some default. The empty bass range in the targets checks the same for that group.
  f.stages = {38000, std::nullopt, 1.5e-10};
  f.view = {true, true, true, true, project::gain_axis::automatic};
  f.band = {true, {1, 2, 3, 99.5}, 12};
  f.targets = {80, 5000.5, std::nullopt, 9, network::pot_series::one_two_five};
  return f;
}

TEST(ProjectFile, WhatIsWrittenReadsBackTheSame) {
  const design_file f = unusual_design();
  // The first text is kept because the design read back is written once more and compared with it.
  // That comparison also covers fields without an expectation of their own, such as the source
  // resistance or the second pot's position: if one were lost in reading, the second text would
  // differ.
  const std::string text = project::write_project(f);
  const design_file back = read_ok(text);
  EXPECT_EQ(back.r_kohm, "4.7");
  EXPECT_EQ(back.resistor_series, network::e_series::e96);
  EXPECT_EQ(back.capacitor_series, network::e_series::e6);
  EXPECT_EQ(back.parts[0].origin, part_origin::typed);
  // Doubles are compared exactly here and below, with no tolerance, so the decimal text must carry
  // enough digits to give back the same double.
  EXPECT_EQ(back.parts[0].value, 2.2e-8);
  EXPECT_EQ(back.parts[6].origin, part_origin::designed);
  EXPECT_EQ(back.parts[6].value, 391.0);
  // This part was never set, so it shows that untouched parts stay standard beside typed and
  // designed ones.
  EXPECT_EQ(back.parts[3].origin, part_origin::standard);
  EXPECT_EQ(back.pots[0].position, 7.3);
  EXPECT_EQ(back.pots[0].taper.kind, network::taper_kind::reverse);
  EXPECT_EQ(back.pots[0].taper.mid, 0.15);
  EXPECT_EQ(back.pots[0].end_ohms, 12.5);
  EXPECT_EQ(back.pots[1].taper.kind, network::taper_kind::smooth_audio);
  EXPECT_FALSE(back.stages.load_ohms.has_value());
  EXPECT_EQ(back.stages.load_farads, 1.5e-10);
  EXPECT_TRUE(back.view.wide_range && back.view.phase && back.view.normalise && back.view.exact);
  EXPECT_EQ(back.view.gain_axis, project::gain_axis::automatic);
  EXPECT_TRUE(back.band.shown);
  EXPECT_EQ(back.band.tolerances.mid_percent, 99.5);
  EXPECT_EQ(back.band.samples, 12);
  EXPECT_EQ(back.targets.treble_turnover_hz, 5000.5);
  EXPECT_FALSE(back.targets.bass_range_db.has_value());
  EXPECT_EQ(back.targets.treble_range_db, 9);
  EXPECT_EQ(back.targets.pot_series, network::pot_series::one_two_five);
  // Written again, byte for byte: the key order and numbers are stable.
  EXPECT_EQ(project::write_project(back), text);
  EXPECT_TRUE(text.ends_with("}\n"));
}

// The standard parts of the file are those of the series nearest the
// values computed for R, whatever value the file shows for them; R = 120:
// C1 computed 833.3 pF -> 820 pF in E12, R5 computed 7.2 kOhm -> 7.5 kOhm in E24.
TEST(ProjectFile, StandardPartsComeFromRAndTheSeriesTypedOnesAsStored) {
  // R and both series stay at their defaults here, so the expected values follow from R = 120 with
  // E12 capacitors and E24 resistors. Only the part at index 4 is typed, and 12345 is a value that
  // rounding to a series would change.
  design_file f;
  f.parts[4] = {part_origin::typed, 12345.0};
  std::string text = project::write_project(f);
  const std::string shown_c1 = "\"value\": 8.2e-10";
  // The assertion must come before the replacement: with no match, find gives npos and replace
  // would throw.
  ASSERT_NE(text.find(shown_c1), std::string::npos) << text;
  // The file now claims 1 pF for C1 while its origin stays standard. The result is still expected
  // to be 820 pF, which shows that the stored number is not used for a standard part. It must
  // nevertheless lie in the accepted range, since a standard part with an impossible value is
  // refused.
  text.replace(text.find(shown_c1), shown_c1.size(), "\"value\": 1e-12");
  const std::optional<network::part_values> used = project::parts_as_used(read_ok(text));
  ASSERT_TRUE(used);
  // The design holds R as text in kilohms and the parts hold ohms, so the default "120" becomes
  // 120000.
  EXPECT_EQ(used->pot_ohms, 120e3);
  EXPECT_EQ(used->fixed[0], 8.2e-10);
  EXPECT_EQ(used->fixed[4], 12345.0);
  EXPECT_EQ(used->fixed[6], 7500.0);
}

TEST(ProjectFile, KeysLeftOutKeepTheirDefaultsAndUnknownOnesArePassedOver) {
  // Unknown keys appear at the top level, with nested arrays and a null, and inside a known pot.
  // The bass position of 2 must still arrive, at index 1, while the other pot keeps its default of
  // 5.
  const design_file f = read_ok(R"({"format": "quarvelline-project", "version": 1,
      "later": {"deep": [1, 2, {"x": null}]}, "pots": {"bass": {"position": 2, "colour": "red"}}})");
  EXPECT_EQ(f.r_kohm, "120");
  EXPECT_EQ(f.pots[1].position, 2);
  EXPECT_EQ(f.pots[0].position, 5);
  EXPECT_EQ(f.resistor_series, network::e_series::e24);
  EXPECT_EQ(f.band.samples, 400);
  // R as a number, as a person may write it.
  EXPECT_EQ(read_ok(R"({"format": "quarvelline-project", "version": 1, "r_kohm": 4.7})").r_kohm, "4.7");
}

// The example of the format's documentation is what the program writes for
// it, so the documentation cannot drift from the code.
TEST(ProjectFile, TheDocumentedExampleIsWhatTheProgramWrites) {
  std::ifstream doc(QUARVELLINE_PROJECT_FORMAT_DOC);
  ASSERT_TRUE(doc) << QUARVELLINE_PROJECT_FORMAT_DOC;
  std::stringstream whole;
  whole << doc.rdbuf();
  const std::string text = whole.str();
  // The first json fence in the document is taken as the example, so another json block placed
  // above it would be tested instead.
  const std::string opening = "```json\n";
  const std::size_t start = text.find(opening);
  ASSERT_NE(start, std::string::npos);
  const std::size_t end = text.find("```", start + opening.size());
  ASSERT_NE(end, std::string::npos);
  // Cuts from just after the opening fence line up to the closing fence. The newline before the
  // closing fence stays in the example, as it must, because the writer ends its text with a brace
  // and a newline and the comparison is byte for byte.
  const std::string example = text.substr(start + opening.size(), end - start - opening.size());
  const design_file f = read_ok(example);
  EXPECT_EQ(project::write_project(f), example);
  EXPECT_EQ(f.stages.source_ohms, 38000);
  EXPECT_EQ(f.parts[0].origin, part_origin::designed);
}

// ---- Refused texts ----

struct refused_row {
  const char* name;
  std::string bytes;
  refusal_code code;
  // Dotted path of the value at fault, such as pots.bass.position, or empty where the text as a
  // whole is refused.
  const char* key;
};

// A valid header with `rest` inside the object.
std::string with(std::string_view rest) {
  // The header ends in a comma, so rest must hold at least one member and no trailing comma;
  // otherwise the row would be refused as bad JSON and not for the fault it is about.
  return R"({"format": "quarvelline-project", "version": 1, )" + std::string(rest) + "}";
}

// The brackets are balanced, so depth is the only fault: nested(20) puts 20 arrays inside the
// outer object.
std::string nested(int depth) { return with(R"("x": )" + std::string(depth, '[') + std::string(depth, ']')); }

// Rows are meant to carry one fault each, so that code and key are unambiguous. NewerVersion is
// the exception: its pots value would be wrong in version 1, yet the version must be the reason
// given, so it has to be judged before the contents. HugeVersion is the largest 64-bit unsigned
// number, which a careless signed conversion would turn into -1. CutShort keeps 40 characters and
// so ends inside the key "version". OverOneMebibyte pads with as many spaces as the cap allows,
// and the header around them takes it over.
const refused_row refused_rows[] = {
    {"Empty", "", refusal_code::damaged, ""},
    {"CutShort", with(R"("r_kohm": "120")").substr(0, 40), refusal_code::damaged, ""},
    {"NumberPastDouble", with(R"("r_kohm": 1e400)"), refusal_code::damaged, ""},
    {"NestedTooDeep", nested(20), refusal_code::damaged, ""},
    {"HalfAMillionBrackets", std::string(500000, '['), refusal_code::damaged, ""},
    {"Array", "[]", refusal_code::not_a_project, ""},
    {"OtherFormat", R"({"format": "spice", "version": 1})", refusal_code::not_a_project, "format"},
    {"NoVersion", R"({"format": "quarvelline-project"})", refusal_code::not_a_project, "version"},
    {"VersionAsText", R"({"format": "quarvelline-project", "version": "1"})", refusal_code::not_a_project,
     "version"},
    {"VersionZero", R"({"format": "quarvelline-project", "version": 0})", refusal_code::not_a_project,
     "version"},
    {"NewerVersion", R"({"format": "quarvelline-project", "version": 2, "pots": 7})",
     refusal_code::newer_version, "version"},
    {"HugeVersion", R"({"format": "quarvelline-project", "version": 18446744073709551615})",
     refusal_code::newer_version, "version"},
    {"RNotANumber", with(R"("r_kohm": "abc")"), refusal_code::wrong_value, "r_kohm"},
    {"RWithComma", with(R"("r_kohm": "4,7")"), refusal_code::wrong_value, "r_kohm"},
    {"RHuge", with(R"("r_kohm": "1e308")"), refusal_code::wrong_value, "r_kohm"},
    {"RAsObject", with(R"("r_kohm": {})"), refusal_code::wrong_value, "r_kohm"},
    {"UnknownSeries", with(R"("series": {"resistors": "E7"})"), refusal_code::wrong_value,
     "series.resistors"},
    {"PartHuge", with(R"("parts": {"R2": {"value": 1e308, "origin": "typed"}})"), refusal_code::wrong_value,
     "parts.R2.value"},
    {"PartSubnormal", with(R"("parts": {"C1": {"value": 1e-320, "origin": "typed"}})"),
     refusal_code::wrong_value, "parts.C1.value"},
    {"PartNegativeZero", with(R"("parts": {"R4": {"value": -0.0, "origin": "typed"}})"),
     refusal_code::wrong_value, "parts.R4.value"},
    {"PartNanText", with(R"("parts": {"C2": {"value": "nan", "origin": "typed"}})"),
     refusal_code::wrong_value, "parts.C2.value"},
    {"PartInPicofarads", with(R"("parts": {"C1": {"value": 820, "unit": "pF", "origin": "typed"}})"),
     refusal_code::wrong_value, "parts.C1.unit"},
    {"TypedWithoutValue", with(R"("parts": {"C3": {"origin": "typed"}})"), refusal_code::wrong_value,
     "parts.C3.value"},
    {"UnknownOrigin", with(R"("parts": {"C3": {"value": 1e-7, "origin": "bought"}})"),
     refusal_code::wrong_value, "parts.C3.origin"},
    {"StandardPartOutOfRange", with(R"("parts": {"C4": {"value": 2}})"), refusal_code::wrong_value,
     "parts.C4.value"},
    {"PartsAsArray", with(R"("parts": [])"), refusal_code::wrong_value, "parts"},
    {"PositionPastTen", with(R"("pots": {"treble": {"position": 11}})"), refusal_code::wrong_value,
     "pots.treble.position"},
    {"PositionNanText", with(R"("pots": {"bass": {"position": "nan"}})"), refusal_code::wrong_value,
     "pots.bass.position"},
    {"PositionHuge", with(R"("pots": {"bass": {"position": 1e308}})"), refusal_code::wrong_value,
     "pots.bass.position"},
    {"UnknownTaper", with(R"("pots": {"bass": {"taper": "log"}})"), refusal_code::wrong_value,
     "pots.bass.taper"},
    {"MidPastHalf", with(R"("pots": {"treble": {"mid": 0.9}})"), refusal_code::wrong_value,
     "pots.treble.mid"},
    {"EndsEatTheTrack", with(R"("pots": {"bass": {"end_ohms": 60000}})"), refusal_code::wrong_value,
     "pots.bass.end_ohms"},
    {"NegativeSource", with(R"("stages": {"source_ohms": -1})"), refusal_code::wrong_value,
     "stages.source_ohms"},
    {"ZeroLoad", with(R"("stages": {"load_ohms": 0})"), refusal_code::wrong_value, "stages.load_ohms"},
    {"LoadAsText", with(R"("stages": {"load_ohms": "1M"})"), refusal_code::wrong_value, "stages.load_ohms"},
    {"PhaseAsText", with(R"("view": {"phase": "yes"})"), refusal_code::wrong_value, "view.phase"},
    {"UnknownRange", with(R"("view": {"range": "huge"})"), refusal_code::wrong_value, "view.range"},
    {"ToleranceOfHundred", with(R"("band": {"tolerances": {"pots": 100}})"), refusal_code::wrong_value,
     "band.tolerances.pots"},
    {"SamplesFraction", with(R"("band": {"samples": 1.5})"), refusal_code::wrong_value, "band.samples"},
    {"SamplesZero", with(R"("band": {"samples": 0})"), refusal_code::wrong_value, "band.samples"},
    {"SamplesPastInt", with(R"("band": {"samples": 18446744073709551615})"), refusal_code::wrong_value,
     "band.samples"},
    {"BassTurnoverBelowBand", with(R"("targets": {"bass_turnover_hz": 10})"), refusal_code::wrong_value,
     "targets.bass_turnover_hz"},
    {"NegativeRange", with(R"("targets": {"treble_range_db": -3})"), refusal_code::wrong_value,
     "targets.treble_range_db"},
    {"UnknownPotSeries", with(R"("targets": {"pot_series": "E7"})"), refusal_code::wrong_value,
     "targets.pot_series"},
    {"OverOneMebibyte", with(R"("pad": ")" + std::string(project::largest_file_bytes, ' ') + "\""),
     refusal_code::too_large, ""},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// refused_row. Without it the parameter would be printed as a dump of the object's raw bytes.
void PrintTo(const refused_row& row, std::ostream* out) { *out << row.name; }

class RefusedProject : public testing::TestWithParam<refused_row> {};

TEST_P(RefusedProject, IsRefusedWithItsReason) {
  const refused_row& row = GetParam();
  const project::read_result r = project::read_project(row.bytes);
  // Stops the test before std::get below could throw on an accepted text. The message is cut to
  // 200 characters because some rows are half a megabyte or more.
  ASSERT_TRUE(std::holds_alternative<refusal>(r)) << row.bytes.substr(0, 200);
  const refusal& why = std::get<refusal>(r);
  EXPECT_EQ(why.code, row.code) << said(why);
  EXPECT_EQ(why.key, row.key) << said(why);
  // Only the presence of a detail is checked, not which one, so a row passes with any detail other
  // than none.
  EXPECT_NE(why.detail, project::refusal_detail::none);
}

// The last argument supplies the name suffix of each test; GoogleTest requires these to be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, RefusedProject, testing::ValuesIn(refused_rows), row_name);

// ---- Files ----

class ProjectFiles : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string, and it holds the real folder name only after the call.
    std::string pattern = (fs::temp_directory_path() / "project-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    // mkdtemp creates the folder with mode 0700. Left so, a child running as another user would
    // get EACCES from the folder itself, and the locked file test would pass without ever reaching
    // the file's own permissions.
    fs::permissions(folder_, fs::perms(0755));  // a child without privileges must get in
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path write(const std::string& name, const std::string& bytes) {
    const fs::path path = folder_ / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  fs::path folder_;
};

// Gives nothing for a successful read, so that comparing the result with an expected code fails as
// an ordinary expectation instead of throwing.
std::optional<refusal_code> code_of(const project::read_result& r) {
  if (const auto* why = std::get_if<refusal>(&r)) return why->code;
  return std::nullopt;
}

TEST_F(ProjectFiles, ARegularFileIsRead) {
  const fs::path path = write("design.json", project::write_project(unusual_design()));
  const project::read_result r = project::read_project_file(path);
  // The streamed message is evaluated only when the assertion fails, which is when the variant
  // holds a refusal; std::get would throw otherwise.
  ASSERT_TRUE(std::holds_alternative<design_file>(r)) << said(std::get<refusal>(r));
  EXPECT_EQ(std::get<design_file>(r).r_kohm, "4.7");
}

TEST_F(ProjectFiles, AFifoIsRefusedWithoutWaitingForAWriter) {
  const fs::path path = folder_ / "fifo";
  // Nothing ever opens the writing end. A plain blocking open for reading would wait here forever,
  // so a regression shows up as a hanging test, not as a wrong code.
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  EXPECT_EQ(code_of(project::read_project_file(path)), refusal_code::not_a_file);
}

TEST_F(ProjectFiles, AFolderADeviceAndAMissingFileAreRefused) {
  EXPECT_EQ(code_of(project::read_project_file(folder_)), refusal_code::not_a_file);
  // This device never reaches an end of file, so it has to be refused for its type; reading until
  // the end would not finish.
  EXPECT_EQ(code_of(project::read_project_file("/dev/zero")), refusal_code::not_a_file);
  const project::read_result missing = project::read_project_file(folder_ / "none.json");
  ASSERT_EQ(code_of(missing), refusal_code::cannot_read);
  EXPECT_EQ(std::get<refusal>(missing).error_number, ENOENT);
}

// A sparse gigabyte is refused from its size, before a byte is read.
TEST_F(ProjectFiles, AGigabyteSparseFileIsRefusedAsTooLarge) {
  const fs::path path = folder_ / "huge.json";
  // resize_file needs an existing file, so an empty one is created and closed first. Growing it to
  // 2^30 bytes then leaves a hole that takes up almost no disk space.
  std::ofstream(path).close();
  fs::resize_file(path, std::uintmax_t{1} << 30);
  EXPECT_EQ(code_of(project::read_project_file(path)), refusal_code::too_large);
  // The bounded reader is also called directly, with a cap of 1024, because it reports through its
  // own refusal type and failure code.
  const project::read_outcome bytes = project::read_bounded_file(path, 1024);
  ASSERT_TRUE(std::holds_alternative<project::read_refusal>(bytes));
  EXPECT_EQ(std::get<project::read_refusal>(bytes).failure, project::read_failure::too_large);
}

TEST_F(ProjectFiles, AFileAtTheCapIsReadWholeOneByteMoreIsNot) {
  const fs::path path = write("cap", std::string(100, 'x'));
  // The cap is inclusive: 100 bytes pass under a cap of 100. Under a cap of 99 the same file is
  // refused outright, not returned cut to 99 bytes.
  const project::read_outcome at_cap = project::read_bounded_file(path, 100);
  ASSERT_TRUE(std::holds_alternative<std::string>(at_cap));
  EXPECT_EQ(std::get<std::string>(at_cap), std::string(100, 'x'));
  EXPECT_TRUE(std::holds_alternative<project::read_refusal>(project::read_bounded_file(path, 99)));
}

using testing_unprivileged::drop_privileges;

// Root reads any file: the child that reads gives up its privileges first.
TEST_F(ProjectFiles, AFileWithoutReadPermissionIsRefusedWithItsReason) {
  // The content is a valid default design, written before the permissions are taken away, so the
  // missing permission is the only ground for a refusal.
  const fs::path path = write("locked.json", project::write_project({}));
  fs::permissions(path, fs::perms::none);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child reports through its exit status alone, since a GoogleTest failure recorded in its
    // copy of the process would never reach the parent. It leaves by _exit so that it neither runs
    // the remaining tests nor the exit handlers and buffer flushes inherited from the parent; the
    // folder is left for the parent's TearDown.
    if (!drop_privileges()) _exit(3);
    const project::read_result r = project::read_project_file(path);
    const auto* why = std::get_if<refusal>(&r);
    // Exit status 0 means refused as unreadable with EACCES, and 1 means any other result,
    // including a successful read.
    _exit(why && why->code == refusal_code::cannot_read && why->error_number == EACCES ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // The exit status has a meaning only after a normal exit, so a child killed by a signal must
  // fail here first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: the child could not drop its privileges";
}

}  // namespace
