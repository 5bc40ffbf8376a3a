// SPDX-License-Identifier: MIT
// Each program words the network library's setting faults from its own
// table: the command line in English, the response window in Russian.
#include "setting_faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "arguments.h"
#include "named_rows.h"

namespace {

using quarvelline::network::setting_fault;
using quarvelline::network::setting_fault_count;

bool is_ascii(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Every fault has a text of its own on each surface, in that surface's language.
TEST(SettingFaults, EverySurfaceWordsEveryFaultApart) {
  std::set<std::string> english;
  std::set<std::string_view> russian;
  for (std::size_t i = 0; i < setting_fault_count; ++i) {
    const auto fault = static_cast<setting_fault>(i);
    const std::string cli = quarvelline::cli::setting_fault_text(fault);
    const std::string_view window = quarvelline::response::setting_fault_text(fault);
    EXPECT_TRUE(is_ascii(cli) && !cli.empty()) << i << ": " << cli;
    EXPECT_NE(window.find("\u0435"), std::string_view::npos) << i << ": " << window;  // a Cyrillic е
    english.insert(cli);
    russian.insert(window);
  }
  EXPECT_EQ(english.size(), setting_fault_count);
  EXPECT_EQ(russian.size(), setting_fault_count);
}

struct worded_case {
  const char* name;
  setting_fault fault;
  std::string_view english, russian;
};
void PrintTo(const worded_case& c, std::ostream* os) { *os << c.name; }

class SettingFaultWords : public testing::TestWithParam<worded_case> {};

TEST_P(SettingFaultWords, AreEachSurfacesOwn) {
  EXPECT_EQ(quarvelline::cli::setting_fault_text(GetParam().fault), GetParam().english);
  EXPECT_EQ(quarvelline::response::setting_fault_text(GetParam().fault), GetParam().russian);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SettingFaultWords,
    testing::Values(
        worded_case{"source", setting_fault::source_negative, "the source resistance is negative",
                    "Сопротивление источника отрицательно."},
        worded_case{"bass_ends", setting_fault::bass_ends_not_below_pot,
                    "the two end resistances of the bass pot are not below its resistance",
                    "Остаточное сопротивление на концах R3 слишком велико: удвоенное должно быть меньше "
                    "сопротивления регулятора."},
        worded_case{
            "pot_tolerance", setting_fault::pot_tolerance, "the pots' tolerance is not in 0..100 %",
            "Разброс сопротивления переменных резисторов должен быть от 0 до 100 % (не включая 100)."}),
    row_name);

// The window and the page refuse a band whose drawn track can be no pot in these words.
TEST(SettingFaults, ShortDrawnTrackNamesThePot) {
  using quarvelline::network::pot_role;
  EXPECT_EQ(quarvelline::response::short_drawn_track_text(pot_role::bass),
            "Разброс сопротивления R3 может дать дорожку не длиннее двух остаточных сопротивлений на её "
            "концах: уменьшите разброс или остаточное сопротивление.");
  EXPECT_TRUE(quarvelline::response::short_drawn_track_text(pot_role::treble)
                  .starts_with("Разброс сопротивления R1 "));
}

}  // namespace
