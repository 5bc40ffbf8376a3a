# SPDX-License-Identifier: MIT
# The help file, read back with libchm.
if(QUARVELLINE_BUILD_UI)
  find_path(CHM_INCLUDE_DIR chm_lib.h)
  find_library(CHM_LIBRARY chm)
  if(NOT CHM_INCLUDE_DIR OR NOT CHM_LIBRARY)
    message(FATAL_ERROR "libchm was not found; the help test needs it. "
                        "Install the Debian package libchm-dev (bash scripts/deps.sh does).")
  endif()
  add_executable(help_tests ${CMAKE_CURRENT_LIST_DIR}/help_test.cpp)
  # help_topic.h and the generated name: what the windows open the help with.
  target_include_directories(help_tests PRIVATE ${CHM_INCLUDE_DIR} ${PROJECT_SOURCE_DIR}/response)
  target_link_libraries(help_tests PRIVATE ${CHM_LIBRARY} quarvelline_help_name quarvelline_calc quarvelline_report GTest::gtest_main)
  target_compile_definitions(help_tests PRIVATE
    HELP_FILE="${QUARVELLINE_HELP_FILE}"
    HELP_SOURCE_DIR="${PROJECT_SOURCE_DIR}/help"
    HELP_STAGE_DIR="${QUARVELLINE_HELP_STAGE}"
    DOCS_DIR="${PROJECT_SOURCE_DIR}/docs"
    SITE_URL="${QUARVELLINE_SITE_URL}"
    FORUM_URL="${QUARVELLINE_FORUM_URL}"
    PROJECT_VERSION="${PROJECT_VERSION}"
    PKGLIBDIR="${QUARVELLINE_PKGLIBDIR}")
  add_dependencies(help_tests quarvelline_help)
  gtest_discover_tests(help_tests DISCOVERY_MODE PRE_TEST)
endif()
