# SPDX-License-Identifier: MIT
# The response window: real widgets on the offscreen platform, its curves and
# figures against the network library, its settings, band, files and help.
if(QUARVELLINE_BUILD_UI)
  quarvelline_widget_test(response_window_tests ${CMAKE_CURRENT_LIST_DIR}/response_window_test.cpp)
  target_link_libraries(response_window_tests PRIVATE quarvelline_response_window)
endif()
