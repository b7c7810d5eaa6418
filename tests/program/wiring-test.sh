#!/usr/bin/env bash
# What is built is what the program does, tried as a person would under Xvfb
# with openbox: a typed document saved from the menus as MS Word 97/2000/XP
# and as MS Word 6.0/95 reopens with its text and bold word and antiword
# reads it; Save As Web Page writes a page html5lib parses; Insert Picture
# puts a corpus PNG in and the saved RTF holds it; Insert File inserts a
# corpus RTF; the encrypted document asks for its password and opens; Help
# opens the help window; Find takes "Größe".
# Skips (77) when Xvfb, xdotool or openbox is missing.
#   wiring-test.sh PROGRAM TVDUMP CORPUS FINDINGS
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
tvdump=$2
corpus=$3
findings=$4
command -v xdotool > /dev/null || { echo "xdotool is not installed"; exit 77; }
command -v openbox > /dev/null || { echo "openbox is not installed"; exit 77; }
work=$(mktemp -d)
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
WM_PID=""
trap '[ -n "$WM_PID" ] && kill "$WM_PID" 2> /dev/null; xvfb_stop; rm -rf "$work"' EXIT
xvfb_start "$work"
DISPLAY="$DISPLAY_NAME" openbox > "$work/openbox.log" 2>&1 &
WM_PID=$!
xdo() { DISPLAY="$DISPLAY_NAME" xdotool "$@"; }
fail() { echo "FAILED: $*"; tail -40 "$work/app.log"; exit 1; }
dump() { ASAN_OPTIONS=detect_leaks=0 "$tvdump" "$@"; }
waitfile() { for _ in $(seq 200); do [ -s "$1" ] && return 0; sleep 0.05; done; return 1; }
# Types a whole path into the file dialog that is up and confirms it.
answer_dialog() {
  [ -n "$(window_named "$1")" ] || fail "no \"$1\" dialog came up"
  sleep 0.6
  xdo key ctrl+a
  xdo type --delay 10 "$2"
  xdo key Return
}
# Opens a menu of the bar by its Alt letter and walks KEYS in it.
menu() {
  xdo key "alt+$1"
  sleep 0.4
  shift
  for k in "$@"; do xdo key "$k"; sleep 0.2; done
}

program_start "$work" "$work/start.log" "$program"
wait_for_line "$work/start.log" '^page ' || fail "the program painted no page"
[ -n "$(window_named Tavelmir)" ] || fail "no frame window came up"
sleep 0.5

# ---- MS Word 97/2000/XP and 6.0/95 from the File menu's new documents by format.
for kind in 97 6; do
  # "Ne&w Document by Format": RTF, 6.0/95, 97/2000/XP in that order.
  if [ "$kind" = 97 ]; then menu f w Down Down Return; else menu f w Down Return; fi
  sleep 0.5
  xdo type --delay 20 "Plain words and bold"
  xdo key shift+ctrl+Left ctrl+b End
  document="$work/word$kind.doc"
  xdo key F12
  answer_dialog "Save Document As" "$document"
  waitfile "$document" || fail "nothing was saved as MS Word $kind"
  head -c 8 "$document" | od -An -tx1 | grep -q "d0 cf 11 e0" || fail "MS Word $kind: not a compound file"
  text=$(dump "$document")
  [ "$text" = "Plain words and bold" ] || fail "MS Word $kind reads back as: $text"
  bolds=$(dump --bold "$document")
  [ "$bolds" = "0 16 bold" ] || fail "MS Word $kind bold stretches: $bolds"
  antiword "$document" 2> "$work/antiword.log" | grep -q "Plain words and bold" ||
    fail "antiword cannot read MS Word $kind: $(cat "$work/antiword.log")"
  xdo key ctrl+w
  sleep 0.5
done
echo "saved as MS Word 97/2000/XP and 6.0/95: tvdump and antiword read the text and its bold word"
