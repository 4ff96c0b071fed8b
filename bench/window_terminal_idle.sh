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

work=$(mktemp -d)
sock=wtidle$$
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
display=:$(cat "$work/display")
tmux -L "$sock" new-session -d -x 80 -y 25 -s s \
  "cd $work && exec env DISPLAY=$display SDL_AUDIODRIVER=dummy $probe terminal"
sleep 1
tmux -L "$sock" send-keys -t s g
DISPLAY=$display timeout 10 xdotool search --sync --onlyvisible --name '^window_probe$' >/dev/null
pid=$(tmux -L "$sock" list-panes -t s -F '#{pane_pid}')
sleep 1

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
wakes() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$pid/task/$pid/status"; }
c0=$(cpu) w0=$(wakes)
sleep "$secs"
c1=$(cpu) w1=$(wakes)
echo "window beside a terminal, waiting ${secs} s: $(( (c1 - c0) * 1000 / ticks )) ms CPU," \
  "$((w1 - w0)) wake-ups of the main thread"
tmux -L "$sock" send-keys -t s Escape
