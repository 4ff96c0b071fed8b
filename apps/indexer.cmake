# The console tool: the stream device, so its report scrolls like any command's.
if(TARGET platform_run AND TARGET indexer)
  add_executable(indexer_program ${CMAKE_CURRENT_LIST_DIR}/indexer.cpp)
  set_target_properties(indexer_program PROPERTIES OUTPUT_NAME indexer)
  target_link_libraries(indexer_program PRIVATE indexer platform_run)
  install(TARGETS indexer_program RUNTIME DESTINATION bin)
endif()
