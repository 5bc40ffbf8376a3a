# SPDX-License-Identifier: MIT
# The core against an exact model of its arithmetic.
add_library(calc_exact_reference STATIC ${CMAKE_CURRENT_LIST_DIR}/exact_reference.cpp)
target_include_directories(calc_exact_reference PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# Only the core's field order and count; none of its arithmetic.
target_link_libraries(calc_exact_reference PUBLIC quarvelline_calc)

add_executable(calc_reference_tests ${CMAKE_CURRENT_LIST_DIR}/calc_reference_test.cpp)
target_link_libraries(calc_reference_tests PRIVATE calc_exact_reference quarvelline_calc GTest::gtest_main)
if(QUARVELLINE_SANITIZE OR CMAKE_CROSSCOMPILING)
  # Sanitised and emulated builds run the model many times slower: fewer random texts.
  target_compile_definitions(calc_reference_tests PRIVATE QUARVELLINE_REFERENCE_SAMPLES=20000)
endif()
gtest_discover_tests(calc_reference_tests DISCOVERY_MODE PRE_TEST)

# Every accepted input against the model: minutes, not part of ctest.
if(QUARVELLINE_SWEEP)
  find_package(Threads REQUIRED)
  add_executable(calc_sweep ${CMAKE_CURRENT_LIST_DIR}/sweep.cpp)
  target_link_libraries(calc_sweep PRIVATE calc_exact_reference quarvelline_calc Threads::Threads)
endif()
