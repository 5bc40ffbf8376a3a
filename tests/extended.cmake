# SPDX-License-Identifier: MIT
# The extended type of the calculation, software and (where there is one) hardware.
add_executable(extended_tests ${CMAKE_CURRENT_LIST_DIR}/extended_test.cpp)
target_link_libraries(extended_tests PRIVATE quarvelline_calc GTest::gtest_main)
target_compile_definitions(extended_tests PRIVATE
  QUARVELLINE_EXTENDED_CASES="${CMAKE_CURRENT_LIST_DIR}/extended_cases.txt")
gtest_discover_tests(extended_tests DISCOVERY_MODE PRE_TEST)
