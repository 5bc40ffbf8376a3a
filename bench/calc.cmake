# The calculation core against a naive C-library version.
add_executable(calc_bench ${CMAKE_CURRENT_LIST_DIR}/calc_bench.cpp)
target_link_libraries(calc_bench PRIVATE quarvelline_calc benchmark::benchmark)
