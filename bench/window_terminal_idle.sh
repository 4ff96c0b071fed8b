#!/bin/sh
# A program waiting for a key with the graphics window open beside its
# terminal: CPU time and wake-ups of its main thread while it waits.
#   bench/window_terminal_idle.sh [BUILD_DIR] [SECONDS]
# Starts a private Xvfb and window_probe in terminal mode in a private tmux,
# types 'g' (graphics mode 9 opens the window), then lets it wait for
# SECONDS (10) in getKey and reads /proc: utime + stime, and the voluntary
# context switches of the main thread (each one a return from a wait).
set -eu
build=${1:-build}
secs=${2:-10}
probe=$(cd "$build" && pwd)/tests/window_probe
[ -x "$probe" ] || { echo "no $probe: build the tests first" >&2; exit 1; }
for t in Xvfb xdotool tmux; do
  command -v $t >/dev/null || { echo "$t needed" >&2; exit 1; }
done

sock=wtidle$$
stop_programs() { tmux -L "$sock" kill-server 2>/dev/null || true; }
. "$(dirname "$0")/xvfb.sh"
tmux -L "$sock" new-session -d -x 80 -y 25 -s s \
  "cd $work && exec env DISPLAY=$display SDL_AUDIODRIVER=dummy $probe terminal"
sleep 1
tmux -L "$sock" send-keys -t s g
DISPLAY=$display timeout 10 xdotool search --sync --onlyvisible --name '^window_probe$' >/dev/null
pid=$(tmux -L "$sock" list-panes -t s -F '#{pane_pid}')
sleep 1

c0=$(cpu "$pid") w0=$(wakes "$pid")
sleep "$secs"
c1=$(cpu "$pid") w1=$(wakes "$pid")
echo "window beside a terminal, waiting ${secs} s: $(( (c1 - c0) * 1000 / ticks )) ms CPU," \
  "$((w1 - w0)) wake-ups of the main thread"
tmux -L "$sock" send-keys -t s Escape
