# Clicks in a real terminal (tmux), NAVO on cards of its own and KEYCARDS on
# the shipped reference.
navo_test(mouse_e2e_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/mouse_e2e_test.cpp
          LIBS e2e_support viewer_fixture)
target_compile_definitions(mouse_e2e_tests PRIVATE
  NAVO_HYPERTEXT_DIR="${CMAKE_BINARY_DIR}/hypertexts")
add_dependencies(mouse_e2e_tests navo_app keycards_app hypertext_KEYCARDS)
