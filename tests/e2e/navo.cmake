# NAVO and KEYCARDS in a real terminal (tmux).
navo_test(navo_e2e_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/navo_e2e_test.cpp
          LIBS e2e_support viewer_fixture)
add_dependencies(navo_e2e_tests navo_app keycards_app)
