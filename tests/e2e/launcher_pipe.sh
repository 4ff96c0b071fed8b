#!/usr/bin/env bash
# The real launcher binary without a terminal: its messages as plain lines
# on a pipe, a console module (the indexer) run from standard input, and a
# full-screen module refused with a reason when no terminal is there.
#
# usage: launcher_pipe.sh BIN_DIR   (exit 77: not built, skipped)
set -uo pipefail
bin=$(cd "$1" 2>/dev/null && pwd) || { echo "skipped: no folder $1"; exit 77; }
[ -x "$bin/launcher" ] || { echo "skipped: launcher is not built"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail=0
check() {  # what, want-status, got-status, want-text, got-text
  if [ "$2" != "$3" ] || ! grep -qF -- "$4" <<<"$5"; then
    echo "FAIL: $1: status $3 (want $2), output:"
    printf '%s\n' "$5"
    fail=1
  fi
}

out=$(setsid -w "$bin/launcher" gioco.exe </dev/null 2>&1); st=$?
check "missing module" 1 $st "- Non trovo alcun file GIOCO.EXE.RUX -   (premi Return)" "$out"
grep -q $'\e' <<<"$out" && { echo "FAIL: escape codes on a pipe"; fail=1; }

out=$(setsid -w "$bin/launcher" "   " </dev/null 2>&1); st=$?
check "no name" 1 $st "- Manca il nome del file .RUX da lanciare! -   (premi Return)" "$out"

if [ -e "$bin/INDEXER.RUX" ]; then
  printf '@1\r\nUna scheda\r\n@2\r\nUn'"'"'altra\r\n' > CARTE.TXT
  out=$(printf 'carte\n\n' | setsid -w "$bin/launcher" indexer 2>&1); st=$?
  check "console module" 0 $st "carte.IND" "$out"
  ind=$(ls | grep -i '^carte\.ind$' || true)
  [ -n "$ind" ] && [ "$(stat -c %s "$ind")" = 12 ] || { echo "FAIL: no 12-byte index written"; fail=1; }
fi

if [ -e "$bin/SAMPLE.RUX" ]; then
  out=$(setsid -w "$bin/launcher" sample </dev/null 2>&1); st=$?
  check "full-screen module without a terminal" 2 $st "launcher:" "$out"
fi
[ $fail = 0 ] && echo "ok"
exit $fail
