# SPDX-License-Identifier: MIT
# The help file's name, written here alone: the help's build names the file
# it compiles with it, the windows look for it through the generated header
# (link quarvelline_help_name, include "quarvelline_help_file.h"), and the
# package check reads it from the build's cache.
set(QUARVELLINE_HELP_FILE_NAME "Help for Quarvelline.chm" CACHE INTERNAL "Name of the help file beside the program")
configure_file(${CMAKE_CURRENT_LIST_DIR}/help_file.h.in ${PROJECT_BINARY_DIR}/generated/quarvelline_help_file.h @ONLY)
add_library(quarvelline_help_name INTERFACE)
target_include_directories(quarvelline_help_name INTERFACE ${PROJECT_BINARY_DIR}/generated)
