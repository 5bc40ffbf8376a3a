# SPDX-License-Identifier: MIT
# libFuzzer targets, in a configure of their own with CMAKE_CXX_COMPILER=clang++
# (tests/fuzz/run.sh). One call per target: its source is tests/fuzz/NAME.cpp,
# its seed corpus and optional dictionary lie in tests/fuzz/. The LIBRARIES it
# links are instrumented too, the exact model included: its rounding paths
# (ties, subnormals, overflow) are the values worth reaching.
if(QUARVELLINE_FUZZ)
  set(fuzz_dir ${CMAKE_CURRENT_LIST_DIR}/fuzz)
  set(fuzz_flags -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  # What run.sh runs: one line per target, "name<TAB>corpus<TAB>dictionary".
  set(fuzz_list ${CMAKE_BINARY_DIR}/fuzz-targets.tsv)
  file(WRITE ${fuzz_list} "")

  function(quarvelline_fuzz_target name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "CORPUS;DICT" "LIBRARIES")
    if(NOT arg_CORPUS)
      message(FATAL_ERROR "fuzz target ${name} needs a CORPUS folder in tests/fuzz")
    endif()
    add_executable(${name} ${fuzz_dir}/${name}.cpp)
    target_compile_options(${name} PRIVATE ${fuzz_flags})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
    foreach(library IN LISTS arg_LIBRARIES)
      target_compile_options(${library} PRIVATE ${fuzz_flags})
    endforeach()
    set(dictionary "")
    if(arg_DICT)
      set(dictionary ${fuzz_dir}/${arg_DICT})
    endif()
    file(APPEND ${fuzz_list} "${name}\t${fuzz_dir}/${arg_CORPUS}\t${dictionary}\n")
  endfunction()

  quarvelline_fuzz_target(fuzz_tone_block CORPUS corpus-tone-block DICT tone_block.dict
                          LIBRARIES quarvelline_calc calc_exact_reference)
  quarvelline_fuzz_target(fuzz_report_encoding CORPUS corpus-report-encoding DICT report_encoding.dict
                          LIBRARIES quarvelline_report)
  quarvelline_fuzz_target(fuzz_cli_lines CORPUS corpus-cli LIBRARIES quarvelline_cli)
  quarvelline_fuzz_target(fuzz_network_commands CORPUS corpus-network-commands DICT network_commands.dict
                          LIBRARIES quarvelline_cli quarvelline_network quarvelline_plot)
  quarvelline_fuzz_target(fuzz_network_solver CORPUS corpus-network-solver LIBRARIES quarvelline_network)
  # The figure's SVG is read back by libxml2, a parser of its own.
  find_package(LibXml2 REQUIRED)
  quarvelline_fuzz_target(fuzz_svg_plot CORPUS corpus-svg-plot LIBRARIES quarvelline_plot)
  target_link_libraries(fuzz_svg_plot PRIVATE LibXml2::LibXml2)
endif()
