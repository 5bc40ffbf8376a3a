# SPDX-License-Identifier: MIT
# The report file, the writer that replaces a file whole, and the save command.
add_executable(report_tests ${CMAKE_CURRENT_LIST_DIR}/report_test.cpp)
target_link_libraries(report_tests PRIVATE quarvelline_report quarvelline_version GTest::gtest_main)
gtest_discover_tests(report_tests DISCOVERY_MODE PRE_TEST)

add_executable(atomic_file_tests ${CMAKE_CURRENT_LIST_DIR}/atomic_file_test.cpp)
target_link_libraries(atomic_file_tests PRIVATE quarvelline_files GTest::gtest_main)
gtest_discover_tests(atomic_file_tests DISCOVERY_MODE PRE_TEST)

if(QUARVELLINE_BUILD_UI)
  quarvelline_widget_test(save_command_tests ${CMAKE_CURRENT_LIST_DIR}/save_command_test.cpp)
  target_link_libraries(save_command_tests PRIVATE quarvelline_ui)
endif()
