# SPDX-License-Identifier: MIT
add_executable(project_tests ${CMAKE_CURRENT_LIST_DIR}/project_test.cpp)
target_include_directories(project_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(project_tests
                           PRIVATE QUARVELLINE_PROJECT_FORMAT_DOC="${PROJECT_SOURCE_DIR}/docs/project-format.md")
target_link_libraries(project_tests PRIVATE quarvelline_project GTest::gtest_main)
gtest_discover_tests(project_tests DISCOVERY_MODE PRE_TEST)
