#!/usr/bin/env bash
# The toolbars of the real program under Xvfb and openbox, driven with
# xdotool: the Standard and Formatting rows stand with their glyphs (and the
# menus show the same glyphs), the start-up log names every control with
# its rectangle; a word made bold with the Bold button and saved with the
# Save button reads back bold; View > Toolbars > Large Buttons makes the
# rows 44 pixels high; Ctrl pressed twice shows the alternative Standard
# row; "75%" and Enter in the Zoom box give the page 75 % of its width at
# 100 %; a command added in Tools > Customize Toolbars... shows as a button,
# and after File > Exit it stands in the toolbar settings file. Started again
# with the Font color box put first on the Formatting row: a word coloured
# red from the box shows red and is saved red; the Underline button's arrow
# drops the grid of underline samples, and the single line clicked there
# underlines the word in the saved document.
# Skips (77) when Xvfb or openbox cannot start.
#   toolbars-test.sh PROGRAM TVDUMP
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
tvdump=$2
command -v xdotool > /dev/null || { echo "xdotool is not installed"; exit 77; }
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
session_begin wm
log="$work/start.log"
settings="$work/Tavelmir.qts"
grab() { sleep 0.5; screen_grab "$work/$1.xwd"; }
check() { python3 "$top/tools/xwd-check.py" "$work/$1.xwd" "${@:2}"; }
# The rectangle (x y w h) of a toolbar's control in the last build logged.
place() {
  awk -v t="$1" -v c="$2" '/^toolbars-built/ { p = "" } $1 == "toolbar" && $2 == t && $4 == c { p = $5 " " $6 " " $7 " " $8 } END { print p }' "$log"
}
builds() { grep -c '^toolbars-built' "$log" || true; }
wait_build() {
  for _ in $(seq 100); do [ "$(builds)" -gt "$1" ] && return 0; sleep 0.05; done
  return 1
}
click() {
  local x y w h
  read -r x y w h <<< "$1"
  xdo mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

program_start "$work" "$log" "$program" -tsfn "$settings"
wait_for_line "$log" '^page ' || fail "the program painted no page"
grep -qx 'service toolbars real' "$log" || fail "the toolbars are not installed"
[ -n "$(window_named Tavelmir)" ] || fail "no frame window came up"
sleep 0.5

# The two rows with their glyphs.
new=$(place 0 100)
bold=$(place 1 12120)
save=$(place 0 180)
[ -n "$new" ] && [ -n "$bold" ] && [ -n "$save" ] || fail "no Standard or Formatting row: $(grep '^toolbar ' "$log" | head)"
grep -qE '^toolbar 0 0 2000000000 ' "$log" || fail "the Standard row has no more button"
grab start
read -r x y w h <<< "$new"
[ "$h" -eq 22 ] || fail "small buttons are $h high"
colour=$(check start --colour "$x" "$y" 23 "$h")
python3 -c "import sys; sys.exit(0 if $colour > 0.05 else 1)" || fail "the New Document button shows no glyph ($colour)"

# The File menu shows the same glyphs beside its items.
xdo key alt+f
grab menu
xdo key Escape
sleep 0.2
xdo key Escape
read -r ml mt mr mb < <(check menu --changed "$work/start.xwd")
menu_colour=$(check menu --colour "$ml" "$mt" 24 $((mb - mt)))
python3 -c "import sys; sys.exit(0 if $menu_colour > 0.02 else 1)" || fail "the File menu shows no glyphs ($menu_colour)"

# A word made bold with the Bold button, saved with the Save button.
document="$work/Toolbar Bold.rtf"
read -r _ px py _ < <(grep '^page ' "$log")
xdo mousemove $((px + 40)) $((py + 40)) click 1
sleep 0.3
xdo type --delay 20 "Strong"
xdo key shift+Home
click "$bold"
sleep 0.3
click "$save"
answer_file_dialog "Save Document As" "$document" || { grab nosave; check nosave 0 0 1 1 /tmp/b1-nosave.png; fail "no Save Document As dialog came up"; }
wait_for_file "$document" || fail "nothing was saved"
bolds=$(ASAN_OPTIONS=detect_leaks=0 "$tvdump" --bold "$document")
[ "$bolds" = "0 0 Strong" ] || fail "the bold stretches: $bolds"

# View > Toolbars > Large Buttons: "Toolbars" is the sixth item of View
# (the first is highlighted as the menu opens).
large_buttons() {
  local before
  before=$(builds)
  xdo key alt+v
  sleep 0.3
  for _ in 1 2 3 4 5; do xdo key Down; done
  xdo key Right
  sleep 0.3
  xdo key l
  wait_build "$before"
}
large_buttons || fail "Large Buttons built no toolbars"
read -r _ _ _ h <<< "$(place 0 100)"
[ "$h" -eq 44 ] || fail "large buttons are $h high"
read -r _ _ w _ <<< "$(place 0 180)"
[ "$w" -eq 46 ] || fail "a large button is $w wide"
large_buttons || fail "Large Buttons off built no toolbars"

# Ctrl twice: the alternative Standard row (it holds Close All), and back.
ctrl_twice() {
  local before
  before=$(builds)
  xdo key ctrl
  sleep 0.1
  xdo key ctrl
  wait_build "$before"
}
ctrl_twice || fail "Ctrl twice switched nothing"
[ -n "$(place 0 160)" ] || fail "the alternative Standard row does not show"
ctrl_twice || fail "Ctrl twice did not switch back"
[ -n "$(place 0 206100)" ] || fail "the main Standard row is not back"

# The Zoom box: 50 and then 75%; the page's width goes with them.
zoom_to() {
  click "$(place 0 206100)"
  xdo key ctrl+a
  xdo type --delay 20 "$1"
  xdo key Return
  sleep 0.5
}
page_y=$(awk '/^page / { print $3 + 60 }' "$log")
zoom_to 50
grab half
read -r _ half < <(check half --white-run 0 "$page_y" 1024)
zoom_to "75%"
grab three
read -r _ three < <(check three --white-run 0 "$page_y" 1024)
expected=$((half * 3 / 2))
[ "$three" -ge $((expected - 3)) ] && [ "$three" -le $((expected + 3)) ] ||
  fail "at 75 % the page is $three wide, at 50 % $half"

# Tools > Customize Toolbars...: the second available File command goes to
# the top of the Standard panel (Down, Tab to ">>", Space), OK (Return from
# the list); the toolbar shows it first.
first_before=$(awk '/^toolbars-built/ { f = "" } $1 == "toolbar" && $2 == 0 && $3 == 0 && f == "" { f = $4 } END { print f }' "$log")
before=$(builds)
xdo key alt+t
sleep 0.3
xdo key t
[ -n "$(window_named "^Toolbars$")" ] || fail "no Toolbars dialog came up"
sleep 0.5
xdo key Down
xdo key Tab
xdo key space
wait_build "$before" && fail "the toolbars changed before Apply or OK"
xdo key shift+Tab
xdo key Return
wait_build "$before" || fail "OK built no toolbars"
added=$(awk '/^toolbars-built/ { f = "" } $1 == "toolbar" && $2 == 0 && $3 == 0 && f == "" { f = $4 } END { print f }' "$log")
[ -n "$added" ] && [ "$added" != "$first_before" ] || fail "the Standard row starts with $added as before"

# File > Exit writes the settings file with the command's eight digits.
xdo key alt+f
sleep 0.3
xdo key x
# Leaving the changed document unsaved.
sleep 1
xdo key n
for _ in $(seq 200); do kill -0 "$APP_PID" 2> /dev/null || break; sleep 0.05; done
! kill -0 "$APP_PID" 2> /dev/null || fail "the program did not end through File, Exit"
APP_PID=""
[ -s "$settings" ] || fail "no toolbar settings file was written"
digits=$(printf '%08X' "$added")
awk '/^\[STANDARD\]/ { s = 1; next } /^\[/ { s = 0 } s && /^Commands=/' "$settings" | grep -q "^Commands=$digits" ||
  fail "the Standard commands do not start with $digits: $(grep -A3 STANDARD "$settings")"

# Again, the Font color box first on the Formatting row.
colour_digits=$(printf '%08X' 212300)
sed -i "/^\[FORMATTING\]/,/^\[/ s/^Commands=/Commands=$colour_digits/" "$settings"
program_start "$work" "$log" "$program" -tsfn "$settings"
wait_for_line "$log" '^page ' || fail "the program painted no page the second time"
sleep 0.5
box=$(place 1 212300)
[ -n "$box" ] || fail "no Font color box: $(grep '^toolbar 1 ' "$log" | head -3)"
# The last session's document may come back: a new one for this run.
xdo key ctrl+n
sleep 1
read -r _ px py _ < <(grep '^page ' "$log" | tail -1)
xdo mousemove $((px + 40)) $((py + 40)) click 1
sleep 0.3
xdo type --delay 20 "Painted"
xdo key shift+Home
grab before_colour
# A click drops the box's list; Red is the seventh item.
click "$box"
sleep 0.4
grab colour_list
read -r ll lt lr lb < <(check colour_list --changed "$work/before_colour.xwd")
read -r _ by _ bh <<< "$box"
[ "$((lr - ll))" -gt 60 ] && [ "$lb" -gt $((by + bh + 100)) ] || fail "no colour list dropped from the box: $ll $lt $lr $lb"
for _ in 1 2 3 4 5 6; do xdo key Down; done
xdo key Return
sleep 0.4
xdo key End
sleep 0.4
grab coloured
[ -n "$(check coloured --red "$px" "$py" 400 200)" ] || fail "the word does not show red"
# The Underline button's arrow drops the grid of underline samples.
underline=$(place 1 12160)
[ -n "$underline" ] || fail "no Underline button"
read -r ux uy uw uh <<< "$underline"
xdo key shift+Home
sleep 0.3
grab before_grid
xdo mousemove $((ux + uw - 4)) $((uy + uh / 2)) click 1
sleep 0.5
grab grid
read -r gl gt gr gb < <(check grid --changed "$work/before_grid.xwd" 2> /dev/null || echo "0 0 0 0")
[ "$((gr - gl))" -gt 90 ] && [ "$((gb - gt))" -gt 300 ] || fail "no grid of underline kinds dropped: $gl $gt $gr $gb"
# Its bands of ink: "(None)", "Words only", the single line, ...
# The menu drops below the button, from its left edge.
mapfile -t bands < <(check grid --lines $((ux + 10)) $((uy + uh + 4)) 80 $((gb - uy - uh - 8)))
[ "${#bands[@]}" -gt 12 ] || fail "the underline kinds show no samples: ${bands[*]}"
read -r band_top band_bottom <<< "${bands[2]}"
xdo mousemove $((ux + 50)) $(((band_top + band_bottom) / 2)) click 1
sleep 0.5
coloured_doc="$work/Toolbar Colour.rtf"
click "$(place 0 180)"
answer_file_dialog "Save Document As" "$coloured_doc" || fail "no Save Document As dialog came up the second time"
wait_for_file "$coloured_doc" || fail "nothing was saved the second time"
text=$(ASAN_OPTIONS=detect_leaks=0 "$tvdump" "$coloured_doc")
[ "$text" = "Painted" ] || fail "the saved text is $text"
grep -q 'red255\\green0\\blue0' "$coloured_doc" && grep -q '\\cf[1-9]' "$coloured_doc" || fail "the word was not saved red: $(head -c 600 "$coloured_doc")"
grep -qE '\\ul([^a-z]|$)' "$coloured_doc" || fail "the word was not saved underlined: $(head -c 600 "$coloured_doc")"
xdo key alt+f
sleep 0.3
xdo key x
for _ in $(seq 200); do kill -0 "$APP_PID" 2> /dev/null || break; sleep 0.05; done
! kill -0 "$APP_PID" 2> /dev/null || fail "the second run did not end through File, Exit"
APP_PID=""
echo "toolbars: rows, glyphs, Bold and Save, large buttons, Ctrl twice, zoom box, Customize, the Font color box and the underline grid as expected"
