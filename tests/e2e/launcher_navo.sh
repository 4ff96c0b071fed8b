#!/usr/bin/env bash
# `launcher navo` in a folder holding the guide, in a real terminal (tmux):
# NAVO.RUX comes from the launcher's module folder, shows card 1 of the
# guide, and Alt-F10 ends it with the terminal as it was: the shell's own
# screen back, the line settings unchanged, the module's exit status 0.
# Then a missing module: the message waits for Return.
#
# usage: launcher_navo.sh BIN_DIR GUIDE_DIR   (exit 77: not built, skipped)
set -euo pipefail
bin=$(cd "$1" 2>/dev/null && pwd) || { echo "skipped: no folder $1"; exit 77; }
guide=$(cd "$2" 2>/dev/null && pwd) || { echo "skipped: no folder $2"; exit 77; }
for f in "$bin/launcher" "$bin/NAVO.RUX" "$guide/NAVO.TXT" "$guide/NAVO.IND"; do
  [ -e "$f" ] || { echo "skipped: $f is not built"; exit 77; }
done
command -v tmux >/dev/null || { echo "skipped: no tmux"; exit 77; }

work=$(mktemp -d)
sock="launcher-e2e-$$"
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  sleep 0.2  # the shell in the pane may still be writing its files
  rm -rf "$work"
}
trap cleanup EXIT
cp "$guide/NAVO.TXT" "$guide/NAVO.IND" "$work/"

# Card 1's title as the viewer shows it: its markup codes dropped.
title=$(iconv -f CP437 -t UTF-8 "$work/NAVO.TXT" | tr -d '\r' |
        awk 'f { print; exit } /^@ *1$/ { f = 1 }' |
        sed -e 's#//#\x01#g' -e 's#/[A-Za-z]##g' -e 's#\x01#/#g' -e 's/^ *//' -e 's/ *$//')
[ -n "$title" ] || { echo "FAIL: no title for card 1 in NAVO.TXT"; exit 1; }

screen() { tmux -L "$sock" capture-pane -p -t e2e; }
waitFor() {  # text, seconds
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    if screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  echo "FAIL: '$1' did not appear; the screen was:"
  screen
  exit 1
}

tmux -L "$sock" -f /dev/null new-session -d -s e2e -x 80 -y 25 -c "$work" \
  "env -i HOME=$work PATH=/usr/bin:/bin TERM=tmux-256color LANG=C.UTF-8 bash --norc --noprofile"
tmux -L "$sock" set -g escape-time 10
tmux -L "$sock" send-keys -t e2e "PS1='$ '; stty -g > before; echo SEGNO-PRIMA" Enter
waitFor "SEGNO-PRIMA" 5
tmux -L "$sock" send-keys -t e2e "'$bin/launcher' navo; echo FINE=\$?; stty -g > after" Enter
waitFor "$title" 10
screen | grep -qF "SEGNO-PRIMA" && { echo "FAIL: the guide is not on a screen of its own"; exit 1; }

tmux -L "$sock" send-keys -t e2e M-F10
waitFor "FINE=0" 5
screen | grep -qF "SEGNO-PRIMA" || { echo "FAIL: the shell's screen did not come back"; screen; exit 1; }
for ((i = 0; i < 50; i++)); do [ -s "$work/after" ] && break; sleep 0.1; done
cmp -s "$work/before" "$work/after" || { echo "FAIL: terminal settings changed"; exit 1; }

# The launcher's own message, on the terminal's normal screen: other keys
# leave it waiting, Return ends it with status 1 and the message stays.
tmux -L "$sock" send-keys -t e2e "clear; '$bin/launcher' gioco; echo FINE=\$?" Enter
waitFor "- Non trovo alcun file GIOCO.RUX -   (premi Return)" 5
tmux -L "$sock" send-keys -t e2e x Escape
sleep 0.3
screen | grep -qF "FINE=" && { echo "FAIL: a key other than Return ended the wait"; exit 1; }
tmux -L "$sock" send-keys -t e2e Enter
waitFor "FINE=1" 5
screen | grep -qF "GIOCO.RUX" || { echo "FAIL: the message did not stay"; exit 1; }
echo "ok: card 1 ('$title') shown, Alt-F10 restored the terminal, the error waited for Return"
