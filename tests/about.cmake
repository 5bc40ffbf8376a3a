# SPDX-License-Identifier: MIT
# The About window.
if(QUARVELLINE_BUILD_UI)
  quarvelline_widget_test(about_window_tests ${CMAKE_CURRENT_LIST_DIR}/about_window_test.cpp)
  target_link_libraries(about_window_tests PRIVATE quarvelline_ui)
endif()
