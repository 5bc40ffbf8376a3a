# SPDX-License-Identifier: MIT
# The calculation core.
add_executable(calc_tests
  ${CMAKE_CURRENT_LIST_DIR}/calc_tables_test.cpp)
target_link_libraries(calc_tests PRIVATE quarvelline_calc GTest::gtest_main)
gtest_discover_tests(calc_tests DISCOVERY_MODE PRE_TEST)

add_executable(utf8_tests ${CMAKE_CURRENT_LIST_DIR}/utf8_test.cpp)
target_link_libraries(utf8_tests PRIVATE quarvelline_calc GTest::gtest_main)
gtest_discover_tests(utf8_tests DISCOVERY_MODE PRE_TEST)

# quarvelline-calc: its logic in-process, then the program with real streams.
add_executable(cli_tests ${CMAKE_CURRENT_LIST_DIR}/cli_arguments_test.cpp ${CMAKE_CURRENT_LIST_DIR}/cli_network_test.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/cli_project_test.cpp)
target_link_libraries(cli_tests PRIVATE quarvelline_cli quarvelline_project GTest::gtest_main)
gtest_discover_tests(cli_tests DISCOVERY_MODE PRE_TEST)

quarvelline_tool_test(quarvelline_calc_command TOOLS xmllint /usr/share/i18n/locales/ru_RU
                      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/cli_test.sh $<TARGET_FILE:quarvelline-calc>
                              ${CMAKE_CURRENT_LIST_DIR}/cli_expected.txt ${PROJECT_VERSION})
add_test(NAME quarvelline_calc_readme_usage
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/cli_readme_usage.sh $<TARGET_FILE:quarvelline-calc>
                 ${PROJECT_SOURCE_DIR}/README.md)
# The catalogues cover every text, and the options are all documented.
add_test(NAME quarvelline_calc_translations
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/translations.sh ${QUARVELLINE_CALC_POT} ${PROJECT_SOURCE_DIR}/po/ru.po)
add_test(NAME quarvelline_calc_options_documented
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/cli_options_documented.sh $<TARGET_FILE:quarvelline-calc>
                 ${PROJECT_SOURCE_DIR})
# Design files that cannot be read or are refused: one line, exit status 1.
add_test(NAME quarvelline_calc_project_files
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/cli_project_files.sh $<TARGET_FILE:quarvelline-calc>)
# LibreOffice imports the response CSV as a Russian user would.
quarvelline_tool_test(quarvelline_calc_spreadsheet TOOLS soffice /usr/share/i18n/locales/ru_RU
                      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/cli_spreadsheet_test.sh $<TARGET_FILE:quarvelline-calc>)

# Numbers as text with the user's decimal separator.
add_executable(text_tests ${CMAKE_CURRENT_LIST_DIR}/text_test.cpp)
target_link_libraries(text_tests PRIVATE quarvelline_text GTest::gtest_main)
gtest_discover_tests(text_tests DISCOVERY_MODE PRE_TEST)

# The separator's character table against Qt's categories, over every code point.
if(QUARVELLINE_BUILD_UI)
  add_executable(separator_table_tests ${CMAKE_CURRENT_LIST_DIR}/separator_table_test.cpp)
  target_link_libraries(separator_table_tests PRIVATE quarvelline_text Qt6::Core GTest::gtest_main)
  gtest_discover_tests(separator_table_tests DISCOVERY_MODE PRE_TEST)
endif()
