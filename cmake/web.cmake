# SPDX-License-Identifier: MIT
# The browser edition: the calculation, text, network and plot libraries as
# WebAssembly behind one HTML file. WebAssembly has no x87 long double, so
# only the software extended type gives the same digits.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "QUARVELLINE_BUILD_WEB needs emscripten's toolchain: configure with emcmake "
                      "(bash scripts/build-web.sh does)")
endif()
set(QUARVELLINE_SOFT_EXTENDED ON CACHE BOOL "" FORCE)
include(cmake/version.cmake)
include(cmake/warnings.cmake)
# Emscripten's libc++ lacks some of C++20: the shim fills in what the
# libraries use, before every source.
add_compile_options(-include ${PROJECT_SOURCE_DIR}/web/libcxx13_shim.h)
# WebAssembly rounds to nearest only, which is the mode the calculation
# needs: -frounding-math has nothing to keep there.
add_compile_options(-Wno-unsupported-floating-point-opt)
# em++ links with node scripts that need node-acorn, which lies in Debian's
# /usr/share/nodejs: a node from elsewhere does not look there.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
add_subdirectory(calc)
add_subdirectory(network)
add_subdirectory(text)
add_subdirectory(plot)
add_subdirectory(web)
