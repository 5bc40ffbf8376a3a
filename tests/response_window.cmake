# SPDX-License-Identifier: MIT
# The response window: real widgets on the offscreen platform, its curves and
# figures against the network library, its settings, band, files and help.
if(QUARVELLINE_BUILD_UI)
  quarvelline_widget_test(response_window_tests ${CMAKE_CURRENT_LIST_DIR}/response_window_test.cpp)
  target_link_libraries(response_window_tests PRIVATE quarvelline_response_window quarvelline_report)
  # The parts side: units in the table, typed parts across R, the design, the project and the parts list.
  quarvelline_widget_test(response_parts_tests ${CMAKE_CURRENT_LIST_DIR}/response_parts_test.cpp)
  target_link_libraries(response_parts_tests PRIVATE quarvelline_response_window quarvelline_report)
  # The figure side: the held axes, the view's layout and readout, a design compared.
  quarvelline_widget_test(response_figure_tests ${CMAKE_CURRENT_LIST_DIR}/response_figure_test.cpp)
  target_link_libraries(response_figure_tests PRIVATE quarvelline_response_window quarvelline_project)
  # The project file: saved, opened in another window and by quarvelline-calc's library, refused.
  quarvelline_widget_test(response_project_tests ${CMAKE_CURRENT_LIST_DIR}/response_project_test.cpp)
  target_link_libraries(response_project_tests PRIVATE quarvelline_response_window quarvelline_project
                                                       quarvelline_cli)
endif()

# The stage warning's texts, without a window.
if(QUARVELLINE_BUILD_UI)
  add_executable(stage_advice_tests ${CMAKE_CURRENT_LIST_DIR}/stage_advice_test.cpp)
  target_link_libraries(stage_advice_tests PRIVATE quarvelline_response_model GTest::gtest_main)
  gtest_discover_tests(stage_advice_tests DISCOVERY_MODE PRE_TEST)
  # The library's setting faults as the window and the command line word them.
  add_executable(setting_faults_tests ${CMAKE_CURRENT_LIST_DIR}/setting_faults_test.cpp)
  target_link_libraries(setting_faults_tests PRIVATE quarvelline_response_model quarvelline_cli GTest::gtest_main)
  gtest_discover_tests(setting_faults_tests DISCOVERY_MODE PRE_TEST)
endif()

# Values with units, the parts the user has, and the design panel.
if(QUARVELLINE_BUILD_UI)
  add_executable(unit_input_tests ${CMAKE_CURRENT_LIST_DIR}/unit_input_test.cpp)
  target_link_libraries(unit_input_tests PRIVATE quarvelline_response_model GTest::gtest_main)
  gtest_discover_tests(unit_input_tests DISCOVERY_MODE PRE_TEST)
  add_executable(used_parts_tests ${CMAKE_CURRENT_LIST_DIR}/used_parts_test.cpp)
  target_link_libraries(used_parts_tests PRIVATE quarvelline_response_model GTest::gtest_main)
  gtest_discover_tests(used_parts_tests DISCOVERY_MODE PRE_TEST)
endif()
if(QUARVELLINE_BUILD_UI)
  quarvelline_widget_test(design_panel_tests ${CMAKE_CURRENT_LIST_DIR}/design_panel_test.cpp)
  target_link_libraries(design_panel_tests PRIVATE quarvelline_response_window)
endif()

# The response program stands on the desktop layer alone: nothing of the main
# window or the About window is linked in.
if(QUARVELLINE_BUILD_UI)
  add_test(NAME response_program_links_no_main_window
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/linked_symbols.sh ${CMAKE_NM} $<TARGET_FILE:quarvelline-response>
                   "response_window::" "TQuarvelline|TAbout_program|classic_style|about_clock|single_line_edit")
endif()
