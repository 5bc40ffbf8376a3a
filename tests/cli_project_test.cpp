// SPDX-License-Identifier: MIT
// quarvelline-calc with --project: the network it builds is the design's,
// standard parts from R and the series and the user's own as stored, read
// back against the network library; later options override the file; a
// refused file is its own outcome, never a usage error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "arguments.h"
#include "design_command.h"
#include "design_file.h"
#include "network.h"
#include "response_command.h"

namespace {

using namespace quarvelline;
using cli::invocation;
using cli::parse_arguments;
namespace fs = std::filesystem;

class CliProject : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "cli-project-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string save(const std::string& bytes, const std::string& name = "design.json") {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    paths_.push_back(path.string());
    return paths_.back();
  }

  cli::parsed_arguments parse(std::vector<std::string_view> arguments) {
    return parse_arguments(arguments, U'.');
  }

  invocation call(std::vector<std::string_view> arguments) {
    const cli::parsed_arguments parsed = parse(std::move(arguments));
    if (const auto* e = std::get_if<cli::usage_error>(&parsed)) ADD_FAILURE() << e->message;
    if (const auto* r = std::get_if<cli::refused_file>(&parsed)) ADD_FAILURE() << r->message;
    return std::holds_alternative<invocation>(parsed) ? std::get<invocation>(parsed) : invocation{};
  }

  fs::path folder_;
  std::vector<std::string> paths_;
};

// A design far from the defaults: R = 470 in E12 and E6, C3 typed, R5
// designed, the pots, their tapers and ends, a source and a load.
project::design_file stack() {
  project::design_file f;
  f.r_kohm = "470";
  f.resistor_series = network::e_series::e12;
  f.capacitor_series = network::e_series::e6;
  f.parts[2] = {project::part_origin::typed, 2.2e-8};
  f.parts[6] = {project::part_origin::designed, 31234.5};
  f.pots[0] = {7.5, {network::taper_kind::reverse, 0.2}, 150};
  f.pots[1] = {2.5, {network::taper_kind::linear, 0.5}, 0};
  f.stages = {38000, 1e6, 1.5e-10};
  return f;
}

// The response CSV's gains against the network's own curve for the parts
// built here without the project library: the core's R = 470 through the
// series, then the two parts of the user's own.
TEST_F(CliProject, ResponseIsTheCurveOfThePartsAsTheWindowUsesThem) {
  const std::string path = save(project::write_project(stack()));
  const invocation c = call({"response", "--project", path, "--points", "3"});
  const cli::refused_or<std::string> csv = cli::response_csv(c);
  ASSERT_TRUE(std::holds_alternative<std::string>(csv)) << std::get<cli::refusal>(csv).message;

  std::optional<network::part_values> expected = network::part_values_for_r(
      470, {.resistor_series = network::e_series::e12, .capacitor_series = network::e_series::e6});
  ASSERT_TRUE(expected);
  expected->fixed[2] = 2.2e-8;
  expected->fixed[6] = 31234.5;
  network::controls controls;
  controls.treble = 0.75;
  controls.bass = 0.25;
  controls.tapers = {network::taper{network::taper_kind::reverse, 0.2}, {network::taper_kind::linear, 0.5}};
  controls.end_ohms = {150, 0};
  controls.source_ohms = 38000;
  controls.load_ohms = 1e6;
  controls.load_farads = 1.5e-10;
  const std::vector<double> hz = network::decade_sweep(3);
  const std::vector<network::response_point> curve = network::response_curve(*expected, controls, hz);

  std::istringstream lines(std::get<std::string>(csv));
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "frequency_hz,gain_db,phase_deg");
  for (const network::response_point& p : curve) {
    ASSERT_TRUE(std::getline(lines, line));
    const std::size_t first = line.find(','), second = line.find(',', first + 1);
    EXPECT_NEAR(std::stod(line.substr(first + 1, second - first - 1)), p.gain_db, 0.5e-4) << line;
  }
  EXPECT_FALSE(std::getline(lines, line));
}

TEST_F(CliProject, TheFileSetsEverythingLaterOptionsOverride) {
  const std::string path = save(project::write_project(stack()));
  const invocation from_file = call({"summary", "--project", path});
  EXPECT_EQ(from_file.controls.treble, 0.75);
  EXPECT_EQ(from_file.choice.capacitor_series, network::e_series::e6);
  ASSERT_TRUE(from_file.project);
  EXPECT_EQ(from_file.project->own[2], 2.2e-8);

  const invocation later = call({"summary", "--project", path, "--treble", "0.1", "--cap-series", "E24"});
  EXPECT_EQ(later.controls.treble, 0.1);
  EXPECT_EQ(later.controls.source_ohms, 38000);
  EXPECT_EQ(later.choice.capacitor_series, network::e_series::e24);
  // Options before the file are the file's to set.
  EXPECT_EQ(call({"summary", "--source-ohms", "600", "--project", path}).controls.source_ohms, 38000);
}

TEST_F(CliProject, DesignTakesTheTargetsAndStagesOfTheFile) {
  project::design_file f = stack();
  f.targets = {120, 2500, 12, std::nullopt, network::pot_series::e3};
  const std::string path = save(project::write_project(f));
  const invocation c = call({"design", "--project", path, "--treble-range", "14"});
  const network::design_request r = cli::design_request_of(c);
  EXPECT_EQ(r.bass_turnover_hz, 120);
  EXPECT_EQ(r.treble_turnover_hz, 2500);
  EXPECT_EQ(r.bass_range_db, 12);
  EXPECT_EQ(r.treble_range_db, 14);
  EXPECT_EQ(r.pot_series, network::pot_series::e3);
  EXPECT_EQ(r.stages.source_ohms, 38000);
}

TEST_F(CliProject, AValueBesideTheFileIsAUsageError) {
  const std::string path = save(project::write_project(stack()));
  EXPECT_TRUE(std::holds_alternative<cli::usage_error>(parse({"netlist", "--project", path, "120"})));
  EXPECT_TRUE(std::holds_alternative<cli::usage_error>(parse({"--project", path})));  // the lines: no files
}

// A refused file is named with its reason on one line; the later options
// are not looked at.
TEST_F(CliProject, ARefusedFileIsNamedWithItsReason) {
  const std::string newer = save(R"({"format": "quarvelline-project", "version": 3})", "new\ner.json");
  const cli::parsed_arguments parsed = parse({"response", "--project", newer, "--points", "0"});
  ASSERT_TRUE(std::holds_alternative<cli::refused_file>(parsed));
  const std::string& message = std::get<cli::refused_file>(parsed).message;
  EXPECT_NE(message.find("new\\x0Aer.json"), std::string::npos) << message;
  EXPECT_NE(message.find("version 3 is newer"), std::string::npos) << message;
  EXPECT_EQ(message.find('\n'), std::string::npos);
}

}  // namespace
