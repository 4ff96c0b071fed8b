# Bytes the terminal device writes per frame and the time it takes
# (terminal_bench), and the CPU a program waiting for a key in a terminal
# uses (terminal_idle_cpu.sh, under tmux).
add_executable(terminal_bench ${CMAKE_CURRENT_LIST_DIR}/terminal_frames.cpp)
target_link_libraries(terminal_bench PRIVATE platform_run benchmark::benchmark)
