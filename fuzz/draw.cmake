navo_fuzz(draw_string SOURCES ${CMAKE_CURRENT_LIST_DIR}/draw_string.cpp LIBS platform)
