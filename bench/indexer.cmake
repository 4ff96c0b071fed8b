add_executable(indexer_bench ${CMAKE_CURRENT_LIST_DIR}/indexer_scan.cpp)
target_link_libraries(indexer_bench PRIVATE cards benchmark::benchmark)
# The whole-process timing against wc -l: ninja bench_indexer_speed
add_custom_target(bench_indexer_speed
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/indexer_speed.sh ${CMAKE_BINARY_DIR}
  DEPENDS indexer_program USES_TERMINAL)
