// SPDX-License-Identifier: MIT
// The window's warning about the stages around the network, by its texts.
#include "stage_advice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "named_rows.h"

namespace {

namespace qn = quarvelline::network;
using quarvelline::response::stage_part;
using quarvelline::response::stage_warning;

struct no_r_case {
  const char* name;
  stage_part part;
  quarvelline::text::decimal_separator separator;
  const char* sentence;
};

void PrintTo(const no_r_case& c, std::ostream* out) { *out << c.name; }

class StageWarningWithoutAnR : public testing::TestWithParam<no_r_case> {};

// A stage that no accepted R tames: the warning names the end of the range
// it looked up to, written with the window's separator like every number.
TEST_P(StageWarningWithoutAnR, NamesTheEndOfTheAcceptedRange) {
  const no_r_case& c = GetParam();
  qn::summary_figures s{};
  s.stage_error_db = 5;
  (c.part == stage_part::source ? s.source_error_db : s.load_error_db) = 5;
  const std::string warning =
      stage_warning(s, {.source_ohms = 20000}, std::nullopt, std::nullopt, c.separator);
  EXPECT_NE(warning.find(c.sentence), std::string::npos) << warning;
}

INSTANTIATE_TEST_SUITE_P(
    Ends, StageWarningWithoutAnR,
    testing::Values(
        no_r_case{"source_comma", stage_part::source, ",", "Ни при каком R до 15000 кОм это не меньше 1 дБ."},
        no_r_case{"source_point", stage_part::source, ".", "Ни при каком R до 15000 кОм это не меньше 1 дБ."},
        no_r_case{"load_comma", stage_part::load, ",", "Ни при каком R от 0,1 кОм это не меньше 1 дБ."},
        no_r_case{"load_point", stage_part::load, ".", "Ни при каком R от 0.1 кОм это не меньше 1 дБ."}),
    row_name);

}  // namespace
