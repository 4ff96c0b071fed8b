# Sourced by the window benchmarks: a private Xvfb, its display in
# $display, a fresh folder in $work, and the readings of a process they
# share. The script defines stop_programs first: at exit it runs, then Xvfb
# ends and the folder goes.
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  stop_programs
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
display=:$(cat "$work/display")

ticks=$(getconf CLK_TCK)
# CPU time of process $1 (utime + stime), in ticks.
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Voluntary context switches of the main thread of $1: each one a return from a wait.
wakes() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/task/$1/status"; }
# A line of /proc/$1/status ("VmHWM", "Threads"): its number.
status_of() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/status"; }
