# SPDX-License-Identifier: MIT
# The main window: layout, menu, hints, keyboard and its commands.
if(QUARVELLINE_BUILD_UI)
  quarvelline_widget_test(main_window_tests ${CMAKE_CURRENT_LIST_DIR}/main_window_test.cpp)
  target_link_libraries(main_window_tests PRIVATE quarvelline_ui)
  # Copied by the test into folders with odd names.
  add_executable(executable_path_probe ${CMAKE_CURRENT_LIST_DIR}/executable_path_probe.cpp)
  target_link_libraries(executable_path_probe PRIVATE quarvelline_desktop)
  add_dependencies(main_window_tests executable_path_probe)
  target_compile_definitions(main_window_tests PRIVATE
    EXECUTABLE_PATH_PROBE="$<TARGET_FILE:executable_path_probe>")

  # The application object needs a process of its own.
  add_executable(main_window_notify_tests
    ${CMAKE_CURRENT_LIST_DIR}/main_window_notify_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fake_platform.h)
  target_link_libraries(main_window_notify_tests PRIVATE quarvelline_desktop GTest::gtest)
  gtest_discover_tests(main_window_notify_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

  quarvelline_widget_test(fonts_tests ${CMAKE_CURRENT_LIST_DIR}/fonts_test.cpp)

  # The build-time rasters, at normal and at double density.
  quarvelline_widget_test(icons_tests ${CMAKE_CURRENT_LIST_DIR}/icons_test.cpp)
  target_link_libraries(icons_tests PRIVATE quarvelline_ui)
  add_test(NAME icons_tests_at_double_density COMMAND icons_tests)
  set_tests_properties(icons_tests_at_double_density PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2")
endif()
