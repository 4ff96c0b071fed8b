# NAVO and KEYCARDS in a real terminal (tmux).
if(TARGET navo_app AND TARGET keycards_app AND TARGET e2e_support)
  navo_test(navo_e2e_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/navo_e2e_test.cpp
            LIBS e2e_support viewer_fixture)
  add_dependencies(navo_e2e_tests navo_app keycards_app)
endif()
