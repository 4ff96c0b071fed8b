#!/bin/sh
# The DRAW lesson in a window of its own, from the first step to END:
#   bench/window_lesson.sh [BUILD_DIR]
# Starts a private Xvfb and drawdemo --window (no sound device), presses
# Return at each step a second apart (the steps draw in milliseconds, step
# 22's animation in a third of a second), and prints the peak memory
# (VmHWM) and threads of the process just before its END, and the CPU time
# (utime + stime) of the whole lesson.
set -eu
build=${1:-build}
drawdemo=$(cd "$build" && pwd)/bin/drawdemo
[ -x "$drawdemo" ] || { echo "no $drawdemo: build first" >&2; exit 1; }
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb and xdotool needed" >&2; exit 1; }

pid=
stop_programs() { [ -n "$pid" ] && kill "$pid" 2>/dev/null || true; }
. "$(dirname "$0")/xvfb.sh"
export DISPLAY=$display SDL_AUDIODRIVER=dummy
(cd "$work" && exec "$drawdemo" --window) 2>/dev/null </dev/null &
pid=$!
win=$(timeout 10 xdotool search --sync --onlyvisible --name '^drawdemo$' | head -n 1)
xdotool windowfocus --sync "$win"
# 21 waits up to step 21; step 22 runs at once after it, then END waits.
for _ in $(seq 21); do
  sleep 1
  xdotool key Return
done
sleep 1
echo "drawdemo --window, the whole lesson: peak memory $(status_of "$pid" VmHWM) KiB," \
  "$(status_of "$pid" Threads) threads, $(( $(cpu "$pid") * 1000 / ticks )) ms CPU"
xdotool key Return
