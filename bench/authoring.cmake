# The authoring tools on the shipped KEYCARDS reference and on a large
# generated hypertext.
add_executable(authoring_bench ${CMAKE_CURRENT_LIST_DIR}/authoring_tools.cpp)
target_link_libraries(authoring_bench PRIVATE card2html benchmark::benchmark)
target_compile_definitions(authoring_bench PRIVATE
  NAVO_HYPERTEXT_DIR="${CMAKE_BINARY_DIR}/hypertexts")
