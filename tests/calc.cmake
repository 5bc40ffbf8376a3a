# The calculation core.
add_executable(calc_tests
  ${CMAKE_CURRENT_LIST_DIR}/calc_tables_test.cpp)
target_link_libraries(calc_tests PRIVATE quarvelline_calc GTest::gtest_main)
gtest_discover_tests(calc_tests DISCOVERY_MODE PRE_TEST)

add_executable(utf8_tests ${CMAKE_CURRENT_LIST_DIR}/utf8_test.cpp)
target_link_libraries(utf8_tests PRIVATE quarvelline_calc GTest::gtest_main)
gtest_discover_tests(utf8_tests DISCOVERY_MODE PRE_TEST)

# quarvelline-calc: its logic in-process, then the program with real streams.
add_executable(cli_tests ${CMAKE_CURRENT_LIST_DIR}/cli_arguments_test.cpp)
target_link_libraries(cli_tests PRIVATE quarvelline_cli GTest::gtest_main)
gtest_discover_tests(cli_tests DISCOVERY_MODE PRE_TEST)

add_test(NAME quarvelline_calc_command
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/cli_test.sh $<TARGET_FILE:quarvelline-calc>
                 ${CMAKE_CURRENT_LIST_DIR}/cli_expected.txt ${PROJECT_VERSION})

# libFuzzer target for the program's line handling, built like fuzz_tone_block
# (clang, -DQUARVELLINE_FUZZ=ON).
if(QUARVELLINE_FUZZ)
  set(cli_fuzz_flags -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(quarvelline_cli PRIVATE ${cli_fuzz_flags})
  add_executable(fuzz_cli_lines ${CMAKE_CURRENT_LIST_DIR}/fuzz/fuzz_cli_lines.cpp)
  target_compile_options(fuzz_cli_lines PRIVATE ${cli_fuzz_flags})
  target_link_options(fuzz_cli_lines PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_cli_lines PRIVATE quarvelline_cli)
endif()
