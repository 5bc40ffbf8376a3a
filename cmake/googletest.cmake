# SPDX-License-Identifier: MIT
# GoogleTest: the installed library, or, when cross-compiling (no library for
# the target is installed), built here from the sources Debian ships.
if(CMAKE_CROSSCOMPILING)
  set(QUARVELLINE_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${QUARVELLINE_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(target gtest gtest_main gmock gmock_main)
    if(TARGET ${target} AND NOT TARGET GTest::${target})
      add_library(GTest::${target} ALIAS ${target})
    endif()
    # Its warnings are not ours to mend.
    if(TARGET ${target})
      set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
    endif()
  endforeach()
else()
  find_package(GTest REQUIRED)
endif()
