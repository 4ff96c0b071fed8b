#!/usr/bin/env sh
# Whole-process cost of going through the launcher: the indexer run 50 times
# on the same small card file, standalone and as INDEXER.RUX, from a pipe.
# usage: launcher_speed.sh BUILD_DIR
set -eu
bin=$(cd "$1/bin" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '@1\r\nUna scheda\r\n@2\r\nUn'"'"'altra\r\n' > CARTE.TXT
runs=50
t() {
  start=$(date +%s%N)
  i=0
  while [ $i -lt $runs ]; do
    printf 'carte\n\n' | "$@" > /dev/null
    i=$((i + 1))
  done
  end=$(date +%s%N)
  echo $(( (end - start) / runs / 1000 ))
}
alone=$(t "$bin/indexer")
chained=$(t "$bin/launcher" indexer)
echo "indexer standalone:       ${alone} us per run"
echo "launcher indexer (.RUX):  ${chained} us per run"
