# The launcher in a real terminal (tmux), and on pipes without one.
navo_test(launcher_e2e_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/launcher_e2e_test.cpp
          LIBS e2e_support)
target_compile_definitions(launcher_e2e_tests PRIVATE
  NAVO_HYPERTEXT_DIR="${CMAKE_BINARY_DIR}/hypertexts"
  NAVO_TEST_RUX_DIR="${CMAKE_BINARY_DIR}/tests/rux")
add_dependencies(launcher_e2e_tests launcher_app rux_navo indexer_program hypertext_NAVO throws)
add_test(NAME launcher_e2e_pipe
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/launcher_pipe.sh ${CMAKE_BINARY_DIR}/bin)
set_tests_properties(launcher_e2e_pipe PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
