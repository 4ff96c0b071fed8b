#!/bin/sh
# Indexer speed against `wc -l` on the same file, side by side in one run:
# a generated card text of 16 MiB holding 2000 cards, the indexer's report
# going into a pipe. Prints the best of several runs of each.
#   bench/indexer_speed.sh [BUILD_DIR]   (default: build)
set -e
build=${1:-build}
indexer=$(cd "$build" && pwd)/bin/indexer
[ -x "$indexer" ] || { echo "no $indexer: build it first" >&2; exit 1; }
runs=${RUNS:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 2000 cards of about 8 KiB (16 MiB in all): a title, 116 lines of 70 characters, a link line.
awk 'BEGIN {
  line = "Riga di prova di una scheda, con testo che riempie la riga fino a 70.."
  for (c = 1; c <= 2000; c++) {
    printf "@ %d\r\n/H Scheda %d /N\r\n", c, c
    for (i = 0; i < 116; i++) printf "%s\r\n", line
    printf ":F1=%d R=1\r\n", (c % 2000) + 1
  }
  printf "@\r\n"
}' > "$work/BENCH.TXT"
size=$(wc -c < "$work/BENCH.TXT")

now() { date +%s%N; }
best() {  # best time in ms of "$@", run $runs times
  b=
  for i in $(seq "$runs"); do
    t0=$(now)
    "$@"
    t=$(( ($(now) - t0) / 1000 ))
    if [ -z "$b" ] || [ "$t" -lt "$b" ]; then b=$t; fi
  done
  echo "$b"
}
run_wc() { wc -l "$work/BENCH.TXT" | cat > /dev/null; }
run_indexer() { "$indexer" "$work/BENCH" < /dev/null | cat > /dev/null; }

run_indexer  # warm the page cache and check it works
[ -s "$work/BENCH.IND" ] || { echo "the indexer wrote no index" >&2; exit 1; }
wc_us=$(best run_wc)
ix_us=$(best run_indexer)
echo "file: $size bytes, 2000 cards, best of $runs runs"
echo "wc -l:   $wc_us us"
echo "indexer: $ix_us us (report to a pipe)"
awk -v a="$ix_us" -v b="$wc_us" 'BEGIN { printf "ratio:   %.2f (goal: 1.3 or less)\n", a / b }'
