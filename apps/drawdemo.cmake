# A full-screen program: the terminal (or window) device.
if(TARGET platform_run AND TARGET drawdemo)
  add_executable(drawdemo_program ${CMAKE_CURRENT_LIST_DIR}/drawdemo.cpp)
  set_target_properties(drawdemo_program PROPERTIES OUTPUT_NAME drawdemo)
  target_link_libraries(drawdemo_program PRIVATE drawdemo platform_run)
  # The graphics modes show in a window where the window device is built.
  if(TARGET platform_window)
    target_link_libraries(drawdemo_program PRIVATE platform_window)
  endif()
  install(TARGETS drawdemo_program RUNTIME DESTINATION bin)
endif()
