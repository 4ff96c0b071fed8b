navo_fuzz(card_show SOURCES ${CMAKE_CURRENT_LIST_DIR}/card_show.cpp LIBS viewer platform_testing)
