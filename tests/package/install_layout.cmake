# SPDX-License-Identifier: MIT
# Installs the build into a fresh prefix and checks the layout the program
# relies on: bin/quarvelline a relative link into the folder that holds the
# executable and its help file, and quarvelline-calc's catalogues where it
# finds them from its own folder.
#   cmake -DBUILD_DIR=… -DPREFIX=… -DBINDIR=bin -DPKGLIBDIR=lib/quarvelline
#         -DMANDIR=share/man -DDOCDIR=share/doc/quarvelline -DLOCALEDIR=share/locale
#         "-DHELP_FILE_NAME=Help for Quarvelline.chm" -P install_layout.cmake
cmake_minimum_required(VERSION 3.25)

function(fail text)
  message(FATAL_ERROR "${text}")
endfunction()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  fail("cmake --install failed: ${status}")
endif()

set(link ${PREFIX}/${BINDIR}/quarvelline)
if(NOT IS_SYMLINK ${link})
  fail("${link} is not a symbolic link")
endif()
file(READ_SYMLINK ${link} link_target)
if(IS_ABSOLUTE "${link_target}")
  fail("${link} points to the absolute ${link_target}; the prefix must be movable")
endif()

file(REAL_PATH ${link} program)
file(REAL_PATH ${PREFIX}/${PKGLIBDIR} program_folder)
cmake_path(GET program PARENT_PATH resolved_folder)
if(NOT resolved_folder STREQUAL program_folder)
  fail("${link} resolves into ${resolved_folder}, not ${program_folder}")
endif()

set(expected_files "${PKGLIBDIR}/${HELP_FILE_NAME}" ${BINDIR}/quarvelline-calc
                   ${MANDIR}/man1/quarvelline.1.gz ${MANDIR}/man1/quarvelline-calc.1.gz
                   ${MANDIR}/ru/man1/quarvelline.1.gz ${MANDIR}/ru/man1/quarvelline-calc.1.gz
                   ${MANDIR}/ru/man1/quarvelline-response.1.gz ${DOCDIR}/copyright
                   ${DOCDIR}/changelog.gz ${LOCALEDIR}/ru/LC_MESSAGES/quarvelline-calc.mo)
foreach(file IN LISTS expected_files)
  if(NOT EXISTS "${PREFIX}/${file}" OR IS_DIRECTORY "${PREFIX}/${file}")
    fail("${file} is not installed")
  endif()
endforeach()

foreach(executable ${program} ${PREFIX}/${BINDIR}/quarvelline-calc)
  execute_process(COMMAND test -x ${executable} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    fail("${executable} is not executable")
  endif()
endforeach()
# LANGUAGE chooses the language in any locale but "C", and C.UTF-8 is always there.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 LANGUAGE=ru ${PREFIX}/${BINDIR}/quarvelline-calc --bogus
                ERROR_VARIABLE russian OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 2 OR NOT russian MATCHES "неизвестный параметр «--bogus»")
  fail("the installed quarvelline-calc does not speak Russian (${status}): ${russian}")
endif()
file(REMOVE_RECURSE ${PREFIX})
