navo_fuzz(card_source SOURCES ${CMAKE_CURRENT_LIST_DIR}/card_source.cpp LIBS cardcheck)
