#!/bin/sh
# CPU used by full-screen programs that wait for a key in a terminal.
#   bench/terminal_idle_cpu.sh [BUILD_DIR] [SECONDS]
# Runs each program in a private detached tmux server (80 x 25) for SECONDS
# (10) while it waits for a key, and prints the CPU time it used: utime +
# stime from /proc/PID/stat (clock ticks), and the scheduler's own figure
# from /proc/PID/schedstat (nanoseconds, finer). The goal is under 10 ms.
# Programs: the test probe termprobe (built with the tests) and navo (in an
# empty folder it waits on its error line), each skipped when absent.
set -eu
build=${1:-build}
secs=${2:-10}
command -v tmux >/dev/null || { echo "tmux needed" >&2; exit 1; }
sock=navo-idle-$$
work=$(mktemp -d)
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
tick=$(getconf CLK_TCK)

measure() {
  name=$1
  shift
  tmux -L "$sock" -f /dev/null new-session -d -s "$name" -x 80 -y 25 \
    "cd '$work' && echo \$\$ > '$work/$name.pid' && exec $*"
  tmux -L "$sock" set-option -g escape-time 10 >/dev/null
  i=0
  while [ ! -s "$work/$name.pid" ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
  pid=$(cat "$work/$name.pid")
  sleep 1  # start-up is not idle time
  read_cpu() {
    set -- $(sed 's/.*) //' "/proc/$pid/stat")
    ticks=$(( ${12} + ${13} ))  # utime and stime: fields 14 and 15
    ns=$(cut -d' ' -f1 "/proc/$pid/schedstat")
  }
  read_cpu
  t0=$ticks
  n0=$ns
  sleep "$secs"
  read_cpu
  dt=$((ticks - t0))
  dn=$((ns - n0))
  echo "$name: ${secs} s waiting for a key: utime+stime $dt ticks ($((dt * 1000 / tick)) ms), schedstat $((dn / 1000)) us"
  tmux -L "$sock" kill-session -t "$name"
}

if [ -x "$build/tests/termprobe" ]; then
  measure termprobe "'$(cd "$build/tests" && pwd)/termprobe'"
else
  echo "termprobe: not built ($build/tests/termprobe), skipped"
fi
if [ -x "$build/bin/navo" ]; then
  measure navo "'$(cd "$build/bin" && pwd)/navo'"
else
  echo "navo: not built ($build/bin/navo), skipped"
fi
