navo_fuzz(utf8_to_cp437 SOURCES ${CMAKE_CURRENT_LIST_DIR}/utf8_to_cp437.cpp LIBS platform)
navo_fuzz(marker_number SOURCES ${CMAKE_CURRENT_LIST_DIR}/marker_number.cpp LIBS cards)
