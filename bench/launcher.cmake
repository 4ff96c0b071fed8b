add_executable(launcher_bench ${CMAKE_CURRENT_LIST_DIR}/launcher_start.cpp)
target_link_libraries(launcher_bench PRIVATE launcher platform_testing benchmark::benchmark)
target_compile_definitions(launcher_bench PRIVATE NAVO_BENCH_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
# The whole-process timing, standalone against chained: ninja bench_launcher_speed
add_custom_target(bench_launcher_speed
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/launcher_speed.sh ${CMAKE_BINARY_DIR}
  DEPENDS launcher_app indexer_program rux_indexer USES_TERMINAL)
