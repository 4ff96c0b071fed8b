# The window device under Xvfb (window_test.cpp); skipped when Xvfb or
# xdotool is missing. Included by tests/e2e/CMakeLists.txt.
if(TARGET navo_window)
  add_executable(window_probe ${CMAKE_CURRENT_LIST_DIR}/window_probe.cpp)
  target_link_libraries(window_probe PRIVATE platform_windowed platform_run)
  set_target_properties(window_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  find_package(X11)
  if(X11_FOUND)
    add_executable(window_close ${CMAKE_CURRENT_LIST_DIR}/window_close.cpp)
    target_link_libraries(window_close PRIVATE X11::X11)
    add_executable(window_x11 ${CMAKE_CURRENT_LIST_DIR}/window_x11.cpp)
    target_link_libraries(window_x11 PRIVATE X11::X11)
    set_target_properties(window_close window_x11 PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  endif()
  navo_test(window_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_test.cpp
    LIBS platform_monitor platform_png e2e_support)
  target_compile_definitions(window_tests PRIVATE NAVO_TEST_BIN_DIR="${CMAKE_BINARY_DIR}/tests")
  add_dependencies(window_tests window_probe)
  if(TARGET window_close)
    add_dependencies(window_tests window_close window_x11)
  endif()
endif()
