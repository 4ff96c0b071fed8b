navo_fuzz(card_scan SOURCES ${CMAKE_CURRENT_LIST_DIR}/card_scan.cpp LIBS cards)
navo_fuzz(card_lines SOURCES ${CMAKE_CURRENT_LIST_DIR}/card_lines.cpp LIBS viewer platform_testing)
navo_fuzz(keyword_search SOURCES ${CMAKE_CURRENT_LIST_DIR}/keyword_search.cpp LIBS keycards viewer platform_testing)
navo_fuzz(key_decoder SOURCES ${CMAKE_CURRENT_LIST_DIR}/key_decoder.cpp LIBS platform_run)
