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

work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
probe_pid=
cleanup() {
  [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
(cd "$work" && exec "$OLDPWD/$probe") 2>/dev/null &
probe_pid=$!
win=$(timeout 10 xdotool search --sync --onlyvisible --name '^window_probe$' | head -n 1)
xdotool windowfocus --sync "$win"
sleep 1

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$probe_pid/stat"; }
wakes() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$probe_pid/task/$probe_pid/status"; }
c0=$(cpu) w0=$(wakes)
sleep "$secs"
c1=$(cpu) w1=$(wakes)
xdotool key b
sleep "$secs"
c2=$(cpu) w2=$(wakes)
echo "window_probe waiting ${secs} s: $(( (c1 - c0) * 1000 / ticks )) ms CPU," \
  "$((w1 - w0)) wake-ups of the main thread"
echo "then one beep and ${secs} s more: $(( (c2 - c1) * 1000 / ticks )) ms CPU," \
  "$((w2 - w1)) wake-ups of the main thread"
echo "peak memory: $(awk '/^VmHWM/ {print $2}' "/proc/$probe_pid/status") KiB"
