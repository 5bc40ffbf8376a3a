# SPDX-License-Identifier: MIT
# Installation, manual pages and desktop metadata.
quarvelline_tool_test(man_pages_lint TOOLS mandoc
                      COMMAND mandoc -T lint -W style ${PROJECT_BINARY_DIR}/man/quarvelline.1
                              ${PROJECT_BINARY_DIR}/man/quarvelline-calc.1
                              ${PROJECT_BINARY_DIR}/man/quarvelline-response.1)
quarvelline_tool_test(man_pages_lint_ru TOOLS mandoc
                      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package/man_lint_translated.sh
                              ${PROJECT_BINARY_DIR}/man/ru/quarvelline.1 ${PROJECT_BINARY_DIR}/man/ru/quarvelline-calc.1
                              ${PROJECT_BINARY_DIR}/man/ru/quarvelline-response.1)

if(QUARVELLINE_BUILD_UI)
  # The installed program, its link and the files beside it.
  add_test(NAME install_layout
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR}
                   -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install-layout-prefix
                   -DBINDIR=${CMAKE_INSTALL_BINDIR} -DPKGLIBDIR=${QUARVELLINE_PKGLIBDIR}
                   -DMANDIR=${CMAKE_INSTALL_MANDIR} -DDOCDIR=${CMAKE_INSTALL_DOCDIR}
                   "-DHELP_FILE_NAME=${QUARVELLINE_HELP_FILE_NAME}"
                   -DLOCALEDIR=${CMAKE_INSTALL_LOCALEDIR}
                   -P ${CMAKE_CURRENT_LIST_DIR}/package/install_layout.cmake)

  quarvelline_tool_test(metainfo_valid TOOLS appstreamcli
                        COMMAND appstreamcli validate --no-net
                                ${PROJECT_BINARY_DIR}/resources/${QUARVELLINE_APP_ID}.metainfo.xml)
  quarvelline_tool_test(desktop_entry_valid TOOLS desktop-file-validate
                        COMMAND desktop-file-validate ${PROJECT_SOURCE_DIR}/resources/${QUARVELLINE_APP_ID}.desktop)

  # Run through a link in another folder, as the installed program is.
  add_executable(executable_path_tests ${CMAKE_CURRENT_LIST_DIR}/package/executable_path_test.cpp)
  target_link_libraries(executable_path_tests PRIVATE quarvelline_desktop GTest::gtest)
  set(linked ${CMAKE_CURRENT_BINARY_DIR}/linked/executable_path_tests)
  add_custom_command(TARGET executable_path_tests POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/linked
                     COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:executable_path_tests> ${linked})
  add_test(NAME executable_path_through_link COMMAND ${linked})
endif()
