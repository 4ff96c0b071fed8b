# A console tool: the stream device, so the report stays on the terminal.
if(TARGET platform_run AND TARGET grafind)
  add_executable(grafind_program ${CMAKE_CURRENT_LIST_DIR}/grafind.cpp)
  set_target_properties(grafind_program PROPERTIES OUTPUT_NAME grafind)
  target_link_libraries(grafind_program PRIVATE grafind platform_run)
  # The graphics modes show in a window where the window device is built.
  if(TARGET platform_window)
    target_link_libraries(grafind_program PRIVATE platform_window)
  endif()
  install(TARGETS grafind_program RUNTIME DESTINATION bin)
endif()
