# The core against an exact model of its arithmetic.
add_library(calc_exact_reference STATIC ${CMAKE_CURRENT_LIST_DIR}/exact_reference.cpp)
target_include_directories(calc_exact_reference PUBLIC ${CMAKE_CURRENT_LIST_DIR})

add_executable(calc_reference_tests ${CMAKE_CURRENT_LIST_DIR}/calc_reference_test.cpp)
target_link_libraries(calc_reference_tests PRIVATE calc_exact_reference quarvelline_calc GTest::gtest_main)
if(QUARVELLINE_SANITIZE)
  # Sanitised builds run the model many times slower: fewer random texts.
  target_compile_definitions(calc_reference_tests PRIVATE QUARVELLINE_REFERENCE_SAMPLES=20000)
endif()
gtest_discover_tests(calc_reference_tests DISCOVERY_MODE PRE_TEST)

# Every accepted input against the model: minutes, not part of ctest.
if(QUARVELLINE_SWEEP)
  find_package(Threads REQUIRED)
  add_executable(calc_sweep ${CMAKE_CURRENT_LIST_DIR}/sweep.cpp)
  target_link_libraries(calc_sweep PRIVATE calc_exact_reference quarvelline_calc Threads::Threads)
endif()

# libFuzzer target, in a configure of its own with CMAKE_CXX_COMPILER=clang++
# (tests/fuzz/run.sh); the core is instrumented for coverage as well.
if(QUARVELLINE_FUZZ)
  set(fuzz_flags -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(quarvelline_calc PRIVATE ${fuzz_flags})
  add_executable(fuzz_tone_block ${CMAKE_CURRENT_LIST_DIR}/fuzz_tone_block.cpp)
  target_compile_options(fuzz_tone_block PRIVATE ${fuzz_flags})
  target_link_options(fuzz_tone_block PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_tone_block PRIVATE quarvelline_calc)
endif()
