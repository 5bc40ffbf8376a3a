# SPDX-License-Identifier: MIT
# The response plot: its pieces, then the picture in Qt's SVG renderer and in
# Debian's chromium.
add_executable(plot_tests ${CMAKE_CURRENT_LIST_DIR}/plot_test.cpp)
target_link_libraries(plot_tests PRIVATE quarvelline_plot GTest::gtest_main)
gtest_discover_tests(plot_tests DISCOVERY_MODE PRE_TEST)

# The cases in chromium are one test of their own, as they need chromium.
if(QUARVELLINE_BUILD_UI)
  quarvelline_widget_test(plot_render_tests ${CMAKE_CURRENT_LIST_DIR}/plot_render_test.cpp TEST_FILTER -*Chromium*)
  target_link_libraries(plot_render_tests PRIVATE quarvelline_plot Qt6::Svg)
  quarvelline_tool_test(plot_render_in_chromium TOOLS chromium
                        COMMAND $<TARGET_FILE:plot_render_tests> --gtest_filter=*Chromium*
                        ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endif()

# The response window's figure, Qt-free: its axes, readout, comparison and data.
if(QUARVELLINE_BUILD_UI)
  add_executable(window_figure_tests ${CMAKE_CURRENT_LIST_DIR}/window_figure_test.cpp)
  target_link_libraries(window_figure_tests PRIVATE quarvelline_response_model GTest::gtest_main)
  gtest_discover_tests(window_figure_tests DISCOVERY_MODE PRE_TEST)
endif()

# The window's plot view on the offscreen platform.
if(QUARVELLINE_BUILD_UI)
  quarvelline_widget_test(figure_view_tests ${CMAKE_CURRENT_LIST_DIR}/figure_view_test.cpp)
  target_link_libraries(figure_view_tests PRIVATE quarvelline_response_window)
endif()
