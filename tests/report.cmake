# The report file and the save command.
add_executable(report_tests ${CMAKE_CURRENT_LIST_DIR}/report_test.cpp)
target_link_libraries(report_tests PRIVATE quarvelline_report GTest::gtest_main)
gtest_discover_tests(report_tests DISCOVERY_MODE PRE_TEST)

if(QUARVELLINE_BUILD_UI AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/save_command_test.cpp)
  add_executable(save_command_tests
    ${CMAKE_CURRENT_LIST_DIR}/save_command_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fake_platform.h)
  target_link_libraries(save_command_tests PRIVATE quarvelline_ui GTest::gtest)
  gtest_discover_tests(save_command_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
