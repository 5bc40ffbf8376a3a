# SPDX-License-Identifier: MIT
# The network's frequency response, by hand-checkable limits and closed forms,
# and its netlist against Debian's ngspice (one test of its own, as it needs ngspice).
add_executable(network_tests ${CMAKE_CURRENT_LIST_DIR}/network_test.cpp)
target_link_libraries(network_tests PRIVATE quarvelline_network GTest::gtest_main)
gtest_discover_tests(network_tests DISCOVERY_MODE PRE_TEST TEST_FILTER -spice_netlist.*)
quarvelline_tool_test(network_netlist_in_ngspice TOOLS ngspice
                      COMMAND $<TARGET_FILE:network_tests> --gtest_filter=spice_netlist.*)
add_test(NAME documented_examples_are_the_tools_output
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/doc_examples.sh $<TARGET_FILE:quarvelline-calc> ${PROJECT_SOURCE_DIR})

# The standard values of the parts: the series' tables, the nearest member and its text.
add_executable(standard_values_tests ${CMAKE_CURRENT_LIST_DIR}/standard_values_test.cpp)
target_link_libraries(standard_values_tests PRIVATE quarvelline_network quarvelline_text GTest::gtest_main)
gtest_discover_tests(standard_values_tests DISCOVERY_MODE PRE_TEST)

# The figures against their definitions and a brute-force search, and the pots that suit the stages.
add_executable(figures_tests ${CMAKE_CURRENT_LIST_DIR}/figures_test.cpp)
target_link_libraries(figures_tests PRIVATE quarvelline_network GTest::gtest_main)
# The brute-force searches take minutes unoptimised and instrumented; the
# optimised build runs them, the sanitizers see the same code in the rest.
if(QUARVELLINE_SANITIZE)
  target_compile_definitions(figures_tests PRIVATE QUARVELLINE_NO_BRUTE_FORCE)
endif()
gtest_discover_tests(figures_tests DISCOVERY_MODE PRE_TEST)

# Designs against the network they describe, the pot they choose and the refusals' intervals.
add_executable(design_tests ${CMAKE_CURRENT_LIST_DIR}/design_test.cpp)
target_link_libraries(design_tests PRIVATE quarvelline_network GTest::gtest_main)
gtest_discover_tests(design_tests DISCOVERY_MODE PRE_TEST)
