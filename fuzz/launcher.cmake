navo_fuzz(module_check SOURCES ${CMAKE_CURRENT_LIST_DIR}/module_check.cpp LIBS launcher)
