// SPDX-License-Identifier: MIT
// Table rows of value-parameterised tests carry a readable `name`: it names
// the test, so one row can be run alone (--gtest_filter=Suite/Test.name), and
// it is what a failure prints.
#pragma once

#include <ostream>
#include <string>

// INSTANTIATE_TEST_SUITE_P(..., testing::ValuesIn(rows), row_name)
inline constexpr auto row_name = [](const auto& info) { return std::string(info.param.name); };

// A row that is just a name and one value.
template <class value_type>
struct named_row {
  const char* name;
  value_type value;
};

template <class value_type>
void PrintTo(const named_row<value_type>& row, std::ostream* out) {
  *out << row.name;
}
