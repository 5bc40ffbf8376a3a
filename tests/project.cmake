# SPDX-License-Identifier: MIT
add_executable(project_tests ${CMAKE_CURRENT_LIST_DIR}/project_test.cpp)
target_include_directories(project_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(project_tests
                           PRIVATE QUARVELLINE_PROJECT_FORMAT_DOC="${PROJECT_SOURCE_DIR}/docs/project-format.md")
target_link_libraries(project_tests PRIVATE quarvelline_project GTest::gtest_main)
gtest_discover_tests(project_tests DISCOVERY_MODE PRE_TEST)

# The parts list, a part of the response window's model.
if(QUARVELLINE_BUILD_UI)
  add_executable(parts_list_tests ${CMAKE_CURRENT_LIST_DIR}/parts_list_test.cpp)
  target_include_directories(parts_list_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(parts_list_tests PRIVATE quarvelline_response_model GTest::gtest_main)
  gtest_discover_tests(parts_list_tests DISCOVERY_MODE PRE_TEST)
endif()

# LibreOffice imports the parts list as a Russian user would.
if(QUARVELLINE_BUILD_UI)
  add_executable(parts_list_probe ${CMAKE_CURRENT_LIST_DIR}/parts_list_probe.cpp)
  target_link_libraries(parts_list_probe PRIVATE quarvelline_response_model)
  quarvelline_tool_test(parts_list_spreadsheet TOOLS soffice xmllint /usr/share/i18n/locales/ru_RU
                        COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/parts_list_spreadsheet_test.sh
                                $<TARGET_FILE:parts_list_probe>)
endif()
