#!/usr/bin/env bash
# NAVO in a real terminal (tmux): in an empty folder the missing-file error
# stands in inverse colours and Return ends the program with the terminal
# restored; on a small hypertext the function keys, the arrows, Return, Esc,
# Tab, Home, Alt-F1 and Alt-F10 each lead where they should.
#
# usage: navo_walk.sh BIN_DIR MAKE_FIXTURE   (exit 77: not built, skipped)
set -euo pipefail
bin=$1
makeFixture=$2
for f in "$bin/navo" "$makeFixture"; do
  [ -x "$f" ] || { echo "skipped: $f is not built"; exit 77; }
done
command -v tmux >/dev/null || { echo "skipped: no tmux"; exit 77; }
bin=$(cd "$bin" && pwd)  # the shell in tmux starts elsewhere
makeFixture=$(cd "$(dirname "$makeFixture")" && pwd)/$(basename "$makeFixture")

work=$(mktemp -d)
sock="navo-e2e-$$"
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  rm -rf "$work" 2>/dev/null || { sleep 0.5; rm -rf "$work" || true; }
}
trap cleanup EXIT
mkdir "$work/empty" "$work/cards"
"$makeFixture" "$work/cards"

screen() { tmux -L "$sock" capture-pane -p -t e2e; }
fail() { echo "FAIL: $1; the screen was:"; screen; exit 1; }
waitFor() {  # text, seconds
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    if screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  fail "'$1' did not appear"
}
waitFile() {
  local i
  for ((i = 0; i < 50; i++)); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  fail "$1 was not written"
}
send() { tmux -L "$sock" send-keys -t e2e "$@"; }
# Sends a key and waits for the card whose title is $2.
step() {
  send "$1"
  waitFor "$2" 5
  local others
  others=$(screen | grep -o 'Scheda-[A-Za-z]*' | grep -vxF "$2" || true)
  [ -z "$others" ] || fail "after $1 expected only $2 on screen, also saw $others"
}

tmux -L "$sock" -f /dev/null new-session -d -s e2e -x 80 -y 25 -c "$work" \
  "env -i HOME=$work HISTFILE=/dev/null PATH=/usr/bin:/bin TERM=tmux-256color LANG=C.UTF-8 bash --norc --noprofile"
tmux -L "$sock" set -g escape-time 10
send "PS1='$ '; stty -g > before; echo SEGNO-PRIMA" Enter
waitFor "SEGNO-PRIMA" 5

# An empty folder: the error line, in inverse colours, then Return ends.
send "cd empty; '$bin/navo'; echo FINE=\$?; stty -g > ../after; cd .." Enter
waitFor "Non trovo il file dati NAVO.TXT" 10
tmux -L "$sock" capture-pane -e -p -t e2e | grep -q $'\e\\[30m\e\\[47m - Non trovo il file dati NAVO.TXT - ' ||
  fail "the message is not in black on light grey"
send Escape  # refused: only Return ends the message
sleep 0.3
screen | grep -qF "Non trovo il file dati" || fail "Esc left the message"
send Enter
waitFor "FINE=1" 5
screen | grep -qF "SEGNO-PRIMA" || fail "the shell's screen did not come back"
waitFile "$work/after"
cmp -s "$work/before" "$work/after" || fail "terminal settings changed"
rm "$work/after"

# The walk.
send "cd cards; '$bin/navo' navo; echo FINE=\$?; stty -g > ../after" Enter
waitFor "Scheda-Uno" 10
waitFor "Alt-F1=aiuto:" 5
step F1 Scheda-Due
step Enter Scheda-Uno
step Right Scheda-Tre
step Down Scheda-Cinque
step Escape Scheda-Tre
step Escape Scheda-Uno
step Tab Scheda-Tre
step Home Scheda-Uno
step Up Scheda-Quattro
send M-F1
waitFor "- Aiuto! -" 5
waitFor "Premi Return per tornare alla scheda corrente:" 5
send Escape
sleep 0.3
screen | grep -qF "Aiuto!" || fail "Esc left the help card"
step Enter Scheda-Quattro
screen | grep -qF "Aiuto!" && fail "the help card stayed"
send M-F10
waitFor "FINE=0" 5
screen | grep -qF "SEGNO-PRIMA" || fail "the shell's screen did not come back"
waitFile "$work/after"
cmp -s "$work/before" "$work/after" || fail "terminal settings changed"
echo "ok: error line, walk of ten keys, help card, Alt-F10; terminal restored"
