# SPDX-License-Identifier: MIT
# The version as a header, for every target that shows or writes it: link
# quarvelline_version and include "quarvelline_version.h".
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${PROJECT_BINARY_DIR}/generated/quarvelline_version.h @ONLY)
add_library(quarvelline_version INTERFACE)
target_include_directories(quarvelline_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
# The release date, for the manual pages and the AppStream release entry.
set(QUARVELLINE_RELEASE_DATE 2026-12-15)
