#!/usr/bin/env bash
# A letter written, corrected and saved with the real program under Xvfb,
# keys and clicks from xdotool, with openbox as the window manager or none:
# typed (salutation, two paragraphs, closing); the first word double-clicked
# and typed over (one undo gives it back selected); the closing selected
# with Shift+End and typed over; Ctrl+A and a click; a phrase dragged over
# and made bold; a paragraph indented through Format > Paragraph; a line
# typed into the header after a click into it; a word found with Edit >
# Find; the last three steps undone and one redone; saved as RTF and as
# MS Word 97 and both reopened. After each step the
# saved text is read with tvdump, and where something is selected the screen
# shows inverted pixels over exactly the selected words.
# Skips (77) when Xvfb, xdotool or (asked for) openbox is missing.
#   letter-test.sh PROGRAM TVDUMP [openbox|none]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
tvdump=$2
manager=${3:-none}
command -v xdotool > /dev/null || { echo "xdotool is not installed"; exit 77; }
work=$(mktemp -d)
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
trap 'xvfb_stop; rm -rf "$work"' EXIT
xvfb_start "$work"
[ "$manager" = openbox ] && wm_start "$work"
step=0
grab() { sleep 0.5; step=$((step + 1)); screen_grab "$work/$step.xwd"; }
fail() {
  echo "$manager: $*"
  cat "$work/app.log"
  [ -n "${KEEP_LETTER_TEST:-}" ] && cp -r "$work" "$KEEP_LETTER_TEST"
  exit 1
}
# Runs of columns of a band of the last grab: any ink (words) or mostly dark (selection).
runs() { python3 "$top/tools/xwd-check.py" "$work/$step.xwd" --runs "$1" "$2" "$3" "$4" "$5" "$6"; }
# Clicks apart by more than the double-click time.
pause() { sleep 0.7; }

document="$work/Letter.rtf"
save() {
  xdo key ctrl+s
  sleep 0.6
  for _ in $(seq 100); do [ "$(stat -c %Y "$document")" -ge "$1" ] && break; sleep 0.05; done
}
text_is() {
  local now
  now=$(date +%s)
  sleep 1
  save "$now"
  local got
  got=$(dump "$document")
  [ "$got" = "$1" ] || fail "$2: the saved text is
$got"
}

program_start "$work" "$work/first.log" "$program"
wait_for_line "$work/first.log" '^page ' || fail "the program painted no page"
read -r _ px py pw ph _ < <(grep '^page ' "$work/first.log")
frame=$(window_named Tavelmir)
[ -n "$frame" ] || fail "no frame window came up"
xdo windowactivate --sync "$frame" 2> /dev/null || xdo windowfocus --sync "$frame" || true
sleep 0.5

# 1. The letter.
xdo type --delay 15 "Dear Mrs Smith,"
xdo key Return
xdo type --delay 15 "Thank you for the letter of May."
xdo key Return
xdo type --delay 15 "We will write again soon."
xdo key Return
xdo type --delay 15 "Yours sincerely,"
letter=$'Dear Mrs Smith,\nThank you for the letter of May.\nWe will write again soon.\nYours sincerely,'
xdo key F12
[ -n "$(window_named "Save Document As")" ] || fail "no Save Document As dialog came up"
sleep 0.5
xdo key ctrl+a
xdo type --delay 10 "$document"
xdo key Return
for _ in $(seq 100); do [ -s "$document" ] && break; sleep 0.05; done
[ -s "$document" ] || fail "nothing was saved"
[ "$(dump "$document")" = "$letter" ] || fail "typed: $(dump "$document")"
grab
# The lines of the text: the ink's box inside the page, and each line's band.
read -r left top_ right bottom < <(python3 "$top/tools/xwd-check.py" "$work/$step.xwd" --dark-box \
  $((px + 5)) $((py + 5)) $((pw - 10)) $((ph - 10)))
# Each line's ink, whatever the font and the paragraph spacing.
mapfile -t inked < <(python3 "$top/tools/xwd-check.py" "$work/$step.xwd" --lines \
  $((px + 5)) $((py + 5)) $((pw - 10)) $((ph - 10)))
# (A hint or mark drawn later may touch the lines below: the first two give
# the pitch of the four, which all have the one paragraph format.)
[ "${#inked[@]}" -ge 2 ] || fail "the text is not on four lines: ${inked[*]}"
top0=${inked[0]%% *}
pitch=$((${inked[1]%% *} - top0))
[ "$pitch" -gt 8 ] || fail "the text is not on four lines: ${inked[*]}"
ink_tops=("$top0" $((top0 + pitch)) $((top0 + 2 * pitch)) $((top0 + 3 * pitch)))
# From just above a line's ink to just above the next line's: no glyph fills
# such a column, the inverted selection does.
band_top() { echo $((ink_tops[$1 - 1] - 1)); }
band_height=$((pitch - 3))
width=$((px + pw - 5 - left + 4))
# The words of line N in the last grab, "FIRST LAST" each.
words() {
  local count
  count=$(sed -n "$1p" <<< "$letter" | wc -w)
  python3 "$top/tools/xwd-check.py" "$work/$step.xwd" --words $((left - 4)) "$(band_top "$1")" "$width" "$band_height" "$count"
}
# The selection shown on line N in the last grab: the inverted strip reaches
# above the line's ink, where unselected text has nothing but background.
# The caret (a column or two) is no selection.
shown() { runs $((left - 4)) $(($(band_top "$1") - 1)) "$width" 2 0.95 1 | awk '$2 - $1 >= 2'; }
# Selected exactly words FIRST..LAST of line N (1-based), as the plain grab PLAIN found them.
selects() {
  local line=$1 first=$2 last=$3 plain=$4 what=$5 slack=${6:-2}
  local -a w s
  mapfile -t w < "$plain"
  mapfile -t s < <(shown "$line")
  [ "${#s[@]}" -eq 1 ] || fail "$what: the selection shown on line $line is ${#s[@]} pieces: ${s[*]:-none}"
  read -r s1 s2 <<< "${s[0]}"
  read -r a _ <<< "${w[$((first - 1))]}"
  read -r _ b <<< "${w[$((last - 1))]}"
  # The caret may stand at either end, a column or two wide.
  [ "$s1" -le $((a + 2)) ] && [ "$s2" -ge $((b - slack)) ] || fail "$what: the selection $s1-$s2 does not cover $a-$b"
  if [ "$first" -gt 1 ]; then
    read -r _ before <<< "${w[$((first - 2))]}"
    [ "$s1" -gt "$before" ] || fail "$what: the selection $s1-$s2 reaches the word before ($before)"
  fi
  if [ "$last" -lt "${#w[@]}" ]; then
    read -r after _ <<< "${w[$last]}"
    [ "$s2" -lt "$after" ] || fail "$what: the selection $s1-$s2 reaches the word after ($after)"
  fi
}
nothing_shown() {
  local n
  for n in 1 2 3 4; do [ -z "$(shown "$n")" ] || fail "$1: line $n still shows a selection: $(shown "$n")"; done
}
for n in 1 2 3 4; do words "$n" > "$work/words$n"; done
[ "$(wc -l < "$work/words1")" -eq 3 ] || fail "line 1 has not three words: $(cat "$work/words1")"
nothing_shown "typed"
word_middle() { read -r a b < <(sed -n "$2p" "$work/words$1"); echo $(((a + b) / 2)); }
line_middle() { echo $(($(band_top "$1") + pitch / 3)); }

# 2. "Dear" double-clicked and typed over; one undo gives it back selected.
xdo mousemove "$(word_middle 1 1)" "$(line_middle 1)" click --repeat 2 --delay 80 1
grab
selects 1 1 1 "$work/words1" "the double-clicked word"
xdo type --delay 30 "AB"
grab
nothing_shown "typed over the word"
text_is "${letter/Dear/AB}" "typed over the word"
xdo key ctrl+z
grab
selects 1 1 1 "$work/words1" "the word given back"
text_is "$letter" "one undo"
xdo type --delay 30 "Dearest"
letter=${letter/Dear/Dearest}
text_is "$letter" "the word typed again"

# 3. The closing selected with Shift+End and typed over.
xdo key ctrl+End Home shift+End
grab
selects 4 1 2 "$work/words4" "Shift+End"
xdo type --delay 30 "Kind regards,"
letter=${letter/Yours sincerely,/Kind regards,}
text_is "$letter" "the closing typed over"

# 4. Ctrl+A shows everything selected; a click ends it.
for n in 1 2 3; do words "$n" > "$work/words$n"; done
xdo key ctrl+a
grab
for n in 2 3; do selects "$n" 1 "$(wc -l < "$work/words$n")" "$work/words$n" "Select All"; done
pause
xdo mousemove "$(word_middle 2 2)" "$(line_middle 2)" click 1
grab
nothing_shown "the click after Select All"

# 5. "for the letter" dragged over and made bold.
read -r from _ < <(sed -n 3p "$work/words2")
read -r _ to < <(sed -n 5p "$work/words2")
pause
xdo mousemove $((from - 1)) "$(line_middle 2)" mousedown 1
xdo mousemove $(((from + to) / 2)) "$(line_middle 2)"
sleep 0.2
xdo mousemove $((to + 1)) "$(line_middle 2)"
sleep 0.2
xdo mouseup 1
grab
selects 2 3 5 "$work/words2" "the dragged phrase"
xdo key ctrl+b
text_is "$letter" "bold"
bolds=$(dump --bold "$document")
[ "$bolds" = "1 10 for the letter" ] || fail "the bold stretches: $bolds"

# 6. The third paragraph indented by 3 units through Format > Paragraph.
pause
xdo mousemove "$(word_middle 3 2)" "$(line_middle 3)" click 1
xdo key alt
sleep 0.3
xdo key o
sleep 0.3
xdo key Down Return
[ -n "$(window_named "Paragraph Format")" ] || fail "no Paragraph dialog came up"
sleep 0.5
# The dialog opens on its tab bar's row; the Left field is the fourth stop.
xdo key Tab Tab Tab Tab ctrl+a
xdo type --delay 20 "3"
xdo key Return
sleep 0.5
text_is "$letter" "indented"
grep -q '\\li170[01]' "$document" || fail "no paragraph is indented in the saved file"
grab
read -r moved _ < <(words 3 | head -1)
read -r was _ < <(head -1 "$work/words3")
[ "$moved" -gt $((was + 20)) ] || fail "the indented line starts at $moved, not right of $was"

# 7. A line in the header: View > Header and Footer, a click into the header, typing.
xdo key alt
sleep 0.3
xdo key v
sleep 0.3
xdo key h
sleep 0.3
xdo key h
sleep 0.8
grab
header_y=$((py + (top_ - py) / 2))
xdo mousemove $((left + 40)) "$header_y" click 1
xdo type --delay 30 "Letterhead"
text_is "$letter" "typed into the header"
grep -q 'Letterhead' "$document" || fail "the header text is not in the saved file"
grep -q '{\\header[^}]*Letterhead' "$document" || fail "the header text is not in the header: $(grep -o '.\{40\}Letterhead' "$document")"
xdo key alt
sleep 0.3
xdo key v
sleep 0.3
xdo key h
sleep 0.3
xdo key h
sleep 0.8

# 8. Undo the last three steps (the header line, the indent, the bold) and
# redo one. The header line is two undo steps: the header made, the line typed.
xdo key ctrl+z ctrl+z ctrl+z ctrl+z
sleep 0.5
text_is "$letter" "three undos"
! grep -q 'Letterhead' "$document" || fail "the header line stayed after three undos"
! grep -q '\\li170[01]' "$document" || fail "the indent stayed after three undos"
[ -z "$(dump --bold "$document")" ] || fail "the bold stayed after three undos: $(dump --bold "$document")"
xdo key ctrl+y
sleep 0.5
text_is "$letter" "one redo"
[ "$(dump --bold "$document")" = "1 10 for the letter" ] || fail "the redo did not bring the bold: $(dump --bold "$document")"
! grep -q '\\li170[01]' "$document" || fail "the redo of one step brought the indent too"

# 9. Edit > Find "soon" and Return: the word is selected and shown. Three
# items of the Edit menu answer F (Formatting, Find... and Find Next): the
# first F only highlights Formatting, the second Find..., Return runs it.
pause
xdo mousemove "$(word_middle 1 1)" "$(line_middle 1)" click 1
xdo key ctrl+Home
xdo key alt
sleep 0.3
xdo key e
sleep 0.3
xdo key f
sleep 0.2
xdo key f
sleep 0.2
xdo key Return
[ -n "$(window_named "Find")" ] || fail "Alt, E, F, F and Return brought up no Find window"
sleep 0.5
xdo type --delay 20 "soon"
xdo key Return
sleep 0.5
xdo key Escape
grab
words 3 > "$work/words3"
# The word's ink run holds the full stop after it, which Find does not select.
selects 3 5 5 "$work/words3" "the found word" 6

# 10. Saved as RTF under a new name, as MS Word 97 where offered, and reopened.
saved="$work/Saved Letter.rtf"
xdo key F12
[ -n "$(window_named "Save Document As")" ] || fail "no Save Document As dialog came up"
sleep 0.5
xdo key ctrl+a
xdo type --delay 10 "$saved"
xdo key Return
for _ in $(seq 100); do [ -s "$saved" ] && break; sleep 0.05; done
[ "$(dump "$saved")" = "$letter" ] || fail "saved as RTF: $(dump "$saved")"
# As MS Word 97: the type chosen in the dialog's list of types, one Tab
# from the name box; it is the third, after RTF and MS Word 6.0/95.
word="$work/Letter.doc"
xdo key F12
[ -n "$(window_named "Save Document As")" ] || fail "no Save Document As dialog came up"
sleep 0.5
xdo key ctrl+a
xdo type --delay 10 "$word"
xdo key Tab
for key in Home Down Down; do
  sleep 0.3
  xdo key "$key"
done
sleep 0.3
xdo key Return
for _ in $(seq 100); do [ -s "$word" ] && break; sleep 0.05; done
head -c 8 "$word" 2> /dev/null | od -An -tx1 | grep -q 'd0 cf 11 e0' || fail "no MS Word 97 file was saved"
[ "$(dump "$word")" = "$letter" ] || fail "saved as MS Word 97: $(dump "$word")"

xdo key ctrl+w
sleep 0.5
# File, Exit from the keyboard: a window manager's title bar moves the menus.
xdo key alt
sleep 0.3
xdo key f
sleep 0.5
xdo key x
for _ in $(seq 200); do kill -0 "$APP_PID" 2> /dev/null || break; sleep 0.05; done
! kill -0 "$APP_PID" 2> /dev/null || fail "the program did not end through File, Exit"
wait "$APP_PID" || true
APP_PID=""
for file in "$saved" "$word"; do
  program_start "$work" "$work/reopened.log" "$program" "$file"
  wait_for_line "$work/reopened.log" '^page ' || fail "$(basename "$file") was not painted when reopened"
  grep -qx "docbar $(basename "$file")" "$work/reopened.log" || fail "document bar: $(grep docbar "$work/reopened.log")"
  kill "$APP_PID" 2> /dev/null || true
  wait "$APP_PID" 2> /dev/null || true
  APP_PID=""
done
echo "$manager: the letter was typed, corrected, formatted, found in, saved as RTF and MS Word 97 and reopened"
