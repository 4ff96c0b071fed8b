# navo --print, --find and --watch and keycards --print as the shell meets
# them: into a pipe, and in a real terminal (tmux).
navo_test(lookup_e2e_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/lookup_e2e_test.cpp
          LIBS e2e_support viewer_fixture)
add_dependencies(lookup_e2e_tests navo_app keycards_app hypertext_KEYCARDS)
target_compile_definitions(lookup_e2e_tests PRIVATE
  NAVO_HYPERTEXT_DIR="${CMAKE_BINARY_DIR}/hypertexts")
