#!/usr/bin/env bash
# The settings dialogs in the real program under Xvfb and openbox, keys from
# xdotool: Tools > Options..., page Edit, "Group undo" off, OK; then "abc"
# typed and one Ctrl+Z leave "ab" in the saved file, and after File > Exit
# the settings store holds GroupUndo 0. Help > About shows the build's
# version (its text copied with Ctrl+C).
# Skips (77) when Xvfb, openbox, xdotool or xclip is missing.
#   settings-test.sh PROGRAM TVDUMP VERSION
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
tvdump=$2
version=$3
command -v xdotool > /dev/null || { echo "xdotool is not installed"; exit 77; }
command -v xclip > /dev/null || { echo "xclip is not installed"; exit 77; }
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
session_begin wm
fail() { echo "$*"; cat "$work/app.log"; exit 1; }
dump() { ASAN_OPTIONS=detect_leaks=0 "$tvdump" "$@"; }
store="$work/home/.config/Brevimark/registry"
menu() {  # the menu of that key, then the keys of the item
  xdo windowfocus --sync "$frame" key alt
  sleep 0.3
  xdo key "$1"
  sleep 0.3
  shift
  xdo key "$@"
}

program_start "$work" "$work/start.log" "$program"
wait_for_line "$work/start.log" '^page ' || fail "the program painted no page"
frame=$(window_named Tavelmir)
[ -n "$frame" ] || fail "no frame window came up"

# Tools > Options... is the menu's last item.
menu t Up Return
options=$(window_named '^Options')
[ -n "$options" ] || fail "Tools > Options... showed no Options dialog"
sleep 0.5
# General, View, Edit: the third page; "&Group undo" off; OK.
xdo key ctrl+Tab ctrl+Tab
sleep 0.3
xdo key alt+g
sleep 0.3
xdo key Return
for _ in $(seq 100); do [ -z "$(xdo search --onlyvisible --name '^Options' 2> /dev/null || true)" ] && break; sleep 0.05; done
[ -z "$(xdo search --onlyvisible --name '^Options' 2> /dev/null || true)" ] || fail "the Options dialog did not close with OK"

# Each typed letter is its own undo step now.
xdo windowfocus --sync "$frame"
xdo type --delay 60 "abc"
sleep 0.3
xdo key ctrl+z
sleep 0.3
xdo key F12
[ -n "$(window_named "Save Document As")" ] || fail "no Save Document As dialog came up"
sleep 0.5
xdo key ctrl+a
xdo type --delay 10 "$work/typed.rtf"
xdo key Return
wait_for_file "$work/typed.rtf" || fail "nothing was saved"
[ "$(dump "$work/typed.rtf")" = "ab" ] || fail "abc and one Ctrl+Z with Group undo off: \"$(dump "$work/typed.rtf")\""

# Help > About: the box tells the build's version.
sleep 0.5
menu h a
about=$frame
for _ in $(seq 100); do
  about=$(xdo getactivewindow 2> /dev/null || echo "$frame")
  [ "$about" != "$frame" ] && break
  sleep 0.05
done
[ "$about" != "$frame" ] || fail "Help > About showed no box"
xdo key ctrl+c
sleep 0.3
said=$(DISPLAY="$DISPLAY_NAME" xclip -selection clipboard -o 2> /dev/null || true)
case "$said" in
  *"(version: $version)"*) ;;
  *) fail "the About box says \"$said\", not version $version" ;;
esac
xdo key Escape
for _ in $(seq 100); do [ "$(xdo getactivewindow 2> /dev/null)" = "$frame" ] && break; sleep 0.05; done
[ "$(xdo getactivewindow)" = "$frame" ] || fail "Escape did not close the About box"

# File > Exit: the settings are committed with the option.
menu f x
sleep 0.5
# The typed document was saved; nothing to ask.
for _ in $(seq 200); do kill -0 "$APP_PID" 2> /dev/null || break; sleep 0.05; done
! kill -0 "$APP_PID" 2> /dev/null || fail "the program did not end through File, Exit"
wait "$APP_PID" || fail "the program ended with $?"
APP_PID=""
grep -qx 'i GroupUndo=0' "$store" || fail "the settings store does not hold GroupUndo 0: $(grep -i groupundo "$store" || true)"
echo "Group undo off reached the editing and the store; About tells version $version"
