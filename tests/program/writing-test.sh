#!/usr/bin/env bash
# Writing with the real program under Xvfb, keys and clicks from xdotool:
# two paragraphs typed with Enter and a Backspace, the first word
# double-clicked and made bold with Ctrl+B, undone with Ctrl+Z (the line is
# as narrow as before), redone with Ctrl+Y, saved as RTF with F12 through
# the file dialog, the window closed and the program left through its File
# menu. Started again with the file on its command line, the page on the
# screen is pixel-equal to tvdump's rendering, and tvdump reads the same
# two paragraphs with only that word bold.
# Skips (77) when Xvfb cannot start.
#   writing-test.sh PROGRAM TVDUMP
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
tvdump=$2
command -v xdotool > /dev/null || { echo "xdotool is not installed"; exit 77; }
work=$(mktemp -d)
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
trap 'xvfb_stop; rm -rf "$work"' EXIT
xvfb_start "$work"
grab() { sleep 0.4; screen_grab "$work/$1.xwd"; }
box() { python3 "$top/tools/xwd-check.py" "$work/$1.xwd" --dark-box "$2" "$3" "$4" "$5"; }

program_start "$work" "$work/first.log" "$program"
wait_for_line "$work/first.log" '^page ' || fail "the program painted no page"
read -r _ px py pw ph _ < <(grep '^page ' "$work/first.log")
[ -n "$(window_named Tavelmir)" ] || fail "no frame window came up"

xdo type --delay 20 "Bold words here"
xdo key Return
xdo type --delay 20 "Second parx"
xdo key BackSpace
xdo type --delay 20 "t"
grab typed
# Inside the page, clear of its frame.
read -r left top_ right bottom < <(box typed $((px + 5)) $((py + 5)) $((pw - 10)) $((ph - 10)))
[ "$((bottom - top_))" -gt 20 ] || fail "the text is not on two lines: $left $top_ $right $bottom"
# The first line alone: its top half.
line() { box "$1" "$left" "$top_" $((px + pw - 5 - left)) 8; }
read -r _ _ plain _ < <(line typed)

xdo mousemove $((left + 8)) $((top_ + 6)) click --repeat 2 --delay 60 1
xdo key ctrl+b
grab bold
read -r _ _ bold _ < <(line bold)
[ "$bold" -gt "$plain" ] || fail "Ctrl+B did not widen the first line ($plain, $bold)"
xdo key ctrl+z
grab undone
read -r _ _ undone _ < <(line undone)
[ "$undone" -eq "$plain" ] || fail "Ctrl+Z left the first line at $undone, not $plain"
xdo key ctrl+y
grab redone
read -r _ _ redone _ < <(line redone)
[ "$redone" -eq "$bold" ] || fail "Ctrl+Y gave $redone, not $bold"

document="$work/Written Letter.rtf"
xdo key F12
[ -n "$(window_named "Save Document As")" ] || fail "no Save Document As dialog came up"
sleep 0.5
xdo key ctrl+a
xdo type --delay 10 "$document"
xdo key Return
for _ in $(seq 100); do [ -s "$document" ] && break; sleep 0.05; done
[ -s "$document" ] || fail "nothing was saved"
head -c 6 "$document" | grep -q '^{\\rtf1' || fail "not saved as RTF: $(head -c 20 "$document")"

xdo key ctrl+w
sleep 0.5
# The File menu's Exit ("E&xit").
xdo mousemove 20 8 click 1
sleep 0.5
xdo key x
for _ in $(seq 200); do kill -0 "$APP_PID" 2> /dev/null || break; sleep 0.05; done
! kill -0 "$APP_PID" 2> /dev/null || fail "the program did not end through File, Exit"
rc=0
wait "$APP_PID" || rc=$?
[ "$rc" -eq 0 ] || fail "the program ended with $rc"
APP_PID=""

text=$(ASAN_OPTIONS=detect_leaks=0 "$tvdump" "$document")
[ "$text" = $'Bold words here\nSecond part' ] || fail "the saved text: $text"
bolds=$(ASAN_OPTIONS=detect_leaks=0 "$tvdump" --bold "$document")
[ "$bolds" = "0 0 Bold" ] || fail "the bold stretches: $bolds"

program_start "$work" "$work/second.log" "$program" "$document"
wait_for_line "$work/second.log" '^page ' || fail "the reopened document was not painted"
grep -qx "docbar $(basename "$document")" "$work/second.log" || fail "document bar: $(grep docbar "$work/second.log")"
[ -n "$(window_named Tavelmir)" ] || fail "no frame window came up"
grab reopened
read -r _ x y w h ox oy < <(grep '^page ' "$work/second.log")
zoom=$(sed -n 's/^zoom //p' "$work/second.log")
ASAN_OPTIONS=detect_leaks=0 "$tvdump" --render 1 "$work/page.png" --zoom "$zoom" "$document" > "$work/tvdump.log" 2>&1 ||
  fail "$(cat "$work/tvdump.log")"
# The caret blinks at the start of the text: the comparison leaves its
# column out by starting right of it.
differing=$(python3 "$top/tools/xwd-check.py" "$work/reopened.xwd" --compare "$work/page.png" \
  $((x + left - px + 4)) "$y" $((w - left + px - 4)) "$h" $((ox + 10 + left - px + 4)) $((oy + 10)))
[ "$differing" -eq 0 ] || fail "$differing pixels of the reopened page differ from tvdump --render"
echo "typed, bold, undone, redone, saved as RTF and reopened: \"Bold\" alone is bold"
