# SPDX-License-Identifier: MIT
# The schematic picture and the window's icons and menu glyphs.
if(TARGET quarvelline_resources)
  add_executable(schematic_tests
    ${CMAKE_CURRENT_LIST_DIR}/schematic_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp)
  target_link_libraries(schematic_tests PRIVATE quarvelline_resources Qt6::Svg Qt6::Gui Qt6::Widgets GTest::gtest)
  gtest_discover_tests(schematic_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
