# The About window.
if(QUARVELLINE_BUILD_UI)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_executable(about_window_tests
    ${CMAKE_CURRENT_LIST_DIR}/about_window_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp)
  target_include_directories(about_window_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(about_window_tests PRIVATE quarvelline_ui Qt6::Test GTest::gtest)
  gtest_discover_tests(about_window_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
