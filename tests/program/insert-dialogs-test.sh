#!/usr/bin/env bash
# The insert dialogs in the real program under Xvfb and openbox, driven by
# their menus' access keys: Insert > Date & Time... with Enter types today's
# date; Insert > Insert Symbol, the font Arial and a double click on the cell
# of code 169 insert the copyright sign; Insert > Hyperlink > Insert
# Hyperlink... with an address and Enter makes a HYPERLINK field. Saved as
# RTF, the file holds the date, \'a9 and the field, and tvdump reads the
# texts.
# Skips (77) without Xvfb, openbox or xdotool.
#   insert-dialogs-test.sh PROGRAM TVDUMP
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
tvdump=$2
command -v xdotool > /dev/null || { echo "xdotool is not installed"; exit 77; }
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
session_begin wm
fail() { echo "$*"; cat "$work/app.log"; exit 1; }
dump() { ASAN_OPTIONS=detect_leaks=0 "$tvdump" "$@"; }
grab() { sleep 0.4; screen_grab "$work/$1.xwd"; }
gone() {
  for _ in $(seq 100); do
    [ -z "$(xdo search --onlyvisible --name "$1" 2> /dev/null)" ] && return 0
    sleep 0.05
  done
  return 1
}

program_start "$work" "$work/start.log" "$program"
wait_for_line "$work/start.log" '^page ' || fail "the program painted no page"
frame=$(window_named 'Tavelmir')
[ -n "$frame" ] || fail "no frame window came up"
xdo windowactivate --sync "$frame" 2> /dev/null || true
sleep 0.5

# Insert > Date & Time...: the format chosen last, typed as text.
xdo key alt+i
sleep 0.5
# "D&ate && Time..." shares its key with "&Addresses...": the key selects, Return opens.
xdo key a
sleep 0.2
xdo key Return
[ -n "$(window_named '^Date & Time$')" ] || fail "no Date & Time dialog came up"
sleep 0.4
xdo key Return
gone '^Date & Time$' || fail "the Date & Time dialog stayed open"
sleep 0.3
xdo type --delay 20 " / "

# Insert > Insert Symbol: the Symbols window, its font Arial.
xdo key alt+i
sleep 0.5
xdo key y
symbols=$(window_named '^Symbols$')
[ -n "$symbols" ] || fail "no Symbols window came up"
sleep 0.5
xdo key alt+f
sleep 0.2
xdo type --delay 30 "Arial"
sleep 0.3
# Back to the map, past the language list; Home, End, Home leave code 32 magnified.
xdo key Tab Tab
sleep 0.2
xdo key Home End Home
grab first
xdo key Right
grab second
# The two magnified cells, 32 and 33, side by side: three cells wide, two high.
# Only the window's rows: the frame's status bar shows the code too.
eval "$(xdo getwindowgeometry --shell "$symbols")"
read -r l t r b < <(python3 "$top/tools/xwd-check.py" "$work/second.xwd" --changed "$work/first.xwd" $((Y + HEIGHT)))
[ -n "${b:-}" ] || fail "selecting the next character changed nothing on the screen"
cw=$(((r - l + 1) / 3))
ch=$(((b - t + 1) / 2))
[ "$cw" -gt 10 ] && [ "$ch" -gt 10 ] || fail "the magnified cells are $((r - l + 1)) x $((b - t + 1)) pixels"
# Code 169: column 25, row 4 of the grid.
x=$((l + cw + 25 * cw))
y=$((t + ch + 4 * ch))
xdo mousemove "$x" "$y" click --repeat 2 --delay 80 1
sleep 0.5
xdo key Escape
gone '^Symbols$' || true
xdo windowactivate --sync "$frame" 2> /dev/null || true
sleep 0.3
xdo type --delay 20 " / "

# Insert > Hyperlink > Insert Hyperlink...: an address and Enter.
xdo key alt+i
sleep 0.5
xdo key h
sleep 0.3
xdo key h
[ -n "$(window_named '^Insert Hyperlink$')" ] || fail "no Insert Hyperlink dialog came up"
sleep 0.4
xdo type --delay 20 "https://example.org"
xdo key Return
gone '^Insert Hyperlink$' || fail "the Insert Hyperlink dialog stayed open"
sleep 0.3

saved="$work/Inserted.rtf"
xdo key F12
answer_file_dialog "Save Document As" "$saved" || fail "no Save Document As dialog came up"
wait_for_file "$saved" || fail "nothing was saved"
sleep 0.3
grep -q "\\\\'a9" "$saved" || fail "the saved document holds no copyright sign: $(cat "$saved")"
grep -q 'HYPERLINK' "$saved" || fail "the saved document holds no hyperlink field"
text=$(dump "$saved")
day=$(date +%-d)
year=$(date +%y)
first=${text%% / *}
[[ "$first" == *"$day"* && "$first" == *"$year"* ]] || fail "no date of today ($day, $year) typed: $text"
[[ "$text" == *" / ©"* ]] || fail "no copyright sign after the date: $text"
[[ "$text" == *"https://example.org"* ]] || fail "the hyperlink's text is missing: $text"
echo "date, symbol and hyperlink inserted through their dialogs: $text"
