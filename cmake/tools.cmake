# SPDX-License-Identifier: MIT
# Build tools from Debian's packages; a missing one stops the configuration
# with the package to install.
function(quarvelline_require_tool variable program package)
  find_program(${variable} ${program})
  if(NOT ${variable})
    message(FATAL_ERROR "${program} was not found; the build needs it. "
                        "Install the Debian package ${package} (bash scripts/deps.sh does).")
  endif()
endfunction()

# Outside programs (or, with a leading "/", files) that some tests need, each
# with the Debian package that brings it; scripts/deps.sh installs them all.
set(QUARVELLINE_TEST_TOOLS
    ngspice=ngspice
    chromium=chromium
    soffice=libreoffice-calc-nogui
    xmllint=libxml2-utils
    mandoc=mandoc
    appstreamcli=appstream
    desktop-file-validate=desktop-file-utils
    chromedriver=chromium-driver
    /usr/lib/python3/dist-packages/selenium=python3-selenium
    # localedef's source of the Russian locale the command tests build.
    /usr/share/i18n/locales/ru_RU=locales)

# A test that needs some of those: it runs where each is there when the test
# runs, and is skipped with the package to install where one is not, except
# under CI (CI=true), where a missing one fails it.
#   quarvelline_tool_test(NAME TOOLS tool... COMMAND command... [ENVIRONMENT var=value...])
function(quarvelline_tool_test name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "TOOLS;COMMAND;ENVIRONMENT")
  file(READ ${PROJECT_SOURCE_DIR}/scripts/deps.sh deps)
  set(needed)
  foreach(tool IN LISTS ARG_TOOLS)
    set(entry ${QUARVELLINE_TEST_TOOLS})
    list(FILTER entry INCLUDE REGEX "^${tool}=")
    if(NOT entry)
      message(FATAL_ERROR "${name}: ${tool} has no package in QUARVELLINE_TEST_TOOLS (cmake/tools.cmake)")
    endif()
    string(REGEX REPLACE "^[^=]*=" "" package "${entry}")
    if(NOT deps MATCHES "[ \n]${package}[ \n)]")
      message(FATAL_ERROR "${name}: scripts/deps.sh does not install ${package}, which brings ${tool}")
    endif()
    list(APPEND needed ${entry})
  endforeach()
  add_test(NAME ${name} COMMAND bash ${PROJECT_SOURCE_DIR}/tests/needs_tools.sh ${needed} -- ${ARG_COMMAND})
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
  if(ARG_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
endfunction()
