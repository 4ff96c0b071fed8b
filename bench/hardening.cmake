# Card changes of both hypertexts on the terminal device (bytes against a full
# repaint) and showCard against loadCard. bench/run runs it with the rest.
add_executable(card_change_bench ${CMAKE_CURRENT_LIST_DIR}/card_change.cpp)
target_link_libraries(card_change_bench PRIVATE viewer keycards viewer_fixture terminal_test_support
                                                benchmark::benchmark)
target_compile_definitions(card_change_bench PRIVATE NAVO_HYPERTEXT_DIR="${NAVO_HYPERTEXT_DIR}")
add_dependencies(card_change_bench hypertext_NAVO hypertext_KEYCARDS)
