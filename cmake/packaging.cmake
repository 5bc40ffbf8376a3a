# SPDX-License-Identifier: MIT
# The Debian package: `cpack -G DEB` in the build folder.
set(QUARVELLINE_MAINTAINER "The Quarvelline developers <quarvelline@users.noreply.github.com>"
    CACHE STRING "Maintainer of the Debian package, as \"Name <address>\"")

# The machine-readable copyright file and the changelog go where Debian looks
# for them. The copyright holder and the licence text come from LICENSE, in the
# control-file layout: each line indented, blank lines as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" copyright_line "${licence}")
set(QUARVELLINE_COPYRIGHT ${CMAKE_MATCH_1})
string(FIND "${licence}" "Permission is hereby granted" licence_start)
if(NOT copyright_line OR licence_start EQUAL -1)
  message(FATAL_ERROR "LICENSE lacks the copyright line or the MIT licence text")
endif()
string(SUBSTRING "${licence}" ${licence_start} -1 licence)
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " QUARVELLINE_LICENCE_TEXT "${licence}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${PROJECT_BINARY_DIR}/packaging/copyright @ONLY)
execute_process(COMMAND date -u -R -d ${QUARVELLINE_RELEASE_DATE} OUTPUT_VARIABLE QUARVELLINE_CHANGELOG_DATE
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
quarvelline_gzip(${PROJECT_BINARY_DIR}/packaging/changelog changelog_gz)
add_custom_target(quarvelline_changelog ALL DEPENDS ${changelog_gz})
install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME quarvelline)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quarvelline developers")
set(CPACK_PACKAGE_CONTACT ${QUARVELLINE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator for passive tone-control networks")
set(CPACK_PACKAGE_DESCRIPTION
    "Quarvelline (Кварвеллин) dimensions a passive tone-control network, a treble
and a bass control between two stages of an audio-frequency amplifier.
Given the resistance of the two equal potentiometers, it computes the other
seven components, each rounded to the decimals that suit its size, and shows
them beside a schematic of the network. The results can be saved as a
plain-text report. The interface is in Russian.
.
The package also contains quarvelline-response, a window that draws the
network's frequency response and redraws it as the controls turn, and
quarvelline-calc, the same calculator for the command line and for scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${QUARVELLINE_PACKAGE_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUARVELLINE_SITE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own Russian texts (dialog buttons) are data that dpkg-shlibdeps cannot see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-translations-l10n)
# A viewer for the help file; the metric twins of the fonts the windows are laid out for.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xchm | kchmviewer, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
