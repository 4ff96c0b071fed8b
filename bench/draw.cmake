# The DRAW interpreter: the whole lesson per mode and the step-22 animation.
add_executable(draw_bench ${CMAKE_CURRENT_LIST_DIR}/draw_lesson.cpp)
target_link_libraries(draw_bench PRIVATE drawdemo platform platform_testing benchmark::benchmark)
