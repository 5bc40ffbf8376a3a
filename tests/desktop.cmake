# SPDX-License-Identifier: MIT
# The real desktop layer's boxes.
if(QUARVELLINE_BUILD_UI)
  quarvelline_widget_test(desktop_boxes_tests ${CMAKE_CURRENT_LIST_DIR}/desktop_boxes_test.cpp)
  target_link_libraries(desktop_boxes_tests PRIVATE quarvelline_ui)
endif()
