# Text on the graphics screen, the window's text picture and a window frame
# on the monitor's 4:3 glass (graphics_bench),
# and the CPU the window device uses while a program waits for a key
# (window_idle.sh, under Xvfb), alone and beside a terminal in tmux
# (window_terminal_idle.sh).
add_executable(graphics_bench ${CMAKE_CURRENT_LIST_DIR}/graphics_screen.cpp)
target_link_libraries(graphics_bench PRIVATE platform platform_testing platform_monitor
                                             benchmark::benchmark)
