#!/bin/sh
# What a program that waits for a key in the window device costs.
#   bench/window_idle.sh [BUILD_DIR] [SECONDS]
# Starts a private Xvfb and the test program window_probe (built with the
# tests), lets it wait for SECONDS (10), then one beep and as long again,
# and prints the CPU time it used from /proc/PID/stat (utime + stime), the
# wake-ups of its main thread (voluntary context switches, each one a
# return from a wait) and its peak memory (VmHWM).
set -eu
build=${1:-build}
secs=${2:-10}
probe=$build/tests/window_probe
[ -x "$probe" ] || { echo "no $probe: build the tests first" >&2; exit 1; }
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb and xdotool needed" >&2; exit 1; }

probe_pid=
stop_programs() { [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null || true; }
. "$(dirname "$0")/xvfb.sh"
export DISPLAY=$display
(cd "$work" && exec "$OLDPWD/$probe") 2>/dev/null &
probe_pid=$!
win=$(timeout 10 xdotool search --sync --onlyvisible --name '^window_probe$' | head -n 1)
xdotool windowfocus --sync "$win"
sleep 1

c0=$(cpu "$probe_pid") w0=$(wakes "$probe_pid")
sleep "$secs"
c1=$(cpu "$probe_pid") w1=$(wakes "$probe_pid")
xdotool key b
sleep "$secs"
c2=$(cpu "$probe_pid") w2=$(wakes "$probe_pid")
echo "window_probe waiting ${secs} s: $(( (c1 - c0) * 1000 / ticks )) ms CPU," \
  "$((w1 - w0)) wake-ups of the main thread"
echo "then one beep and ${secs} s more: $(( (c2 - c1) * 1000 / ticks )) ms CPU," \
  "$((w2 - w1)) wake-ups of the main thread"
echo "peak memory: $(status_of "$probe_pid" VmHWM) KiB"
