# The core against an exact model of its arithmetic.
add_executable(calc_reference_tests
  ${CMAKE_CURRENT_LIST_DIR}/calc_reference_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exact_reference.cpp)
target_link_libraries(calc_reference_tests PRIVATE quarvelline_calc GTest::gtest_main)
if(QUARVELLINE_SANITIZE)
  # Sanitised builds run the model some ten times slower: fewer random texts.
  target_compile_definitions(calc_reference_tests PRIVATE QUARVELLINE_REFERENCE_SAMPLES=50000)
endif()
gtest_discover_tests(calc_reference_tests DISCOVERY_MODE PRE_TEST)
