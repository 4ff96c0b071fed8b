# The viewer: one card from load to drawn, and the bytes a load reads.
add_executable(viewer_bench ${CMAKE_CURRENT_LIST_DIR}/viewer_show.cpp)
target_link_libraries(viewer_bench PRIVATE viewer viewer_fixture benchmark::benchmark)
