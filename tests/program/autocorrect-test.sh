#!/usr/bin/env bash
# AutoCorrect in the real program under Xvfb, keys from xdotool: "teh "
# typed into a new document becomes "The " on the screen and in the saved
# file, and one Ctrl+Z brings "teh " back. Tools > AutoCorrect... on an
# opened "teh cat" document asks in "AutoCorrect: English (United States)"
# with the formatting marks shown (off again afterwards), two Enters accept, the closing message (copied with Ctrl+C) says 2 changes
# and the saved file reads "The cat".
# Skips (77) when Xvfb cannot start.
#   autocorrect-test.sh PROGRAM TVDUMP
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
tvdump=$2
command -v xdotool > /dev/null || { echo "xdotool is not installed"; exit 77; }
command -v xclip > /dev/null || { echo "xclip is not installed"; exit 77; }
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
session_begin wm
grab() { sleep 0.4; screen_grab "$work/$1.xwd"; }
box() { python3 "$top/tools/xwd-check.py" "$work/$1.xwd" --dark-box "$2" "$3" "$4" "$5"; }
leave() { exit_by_menu "$frame" || fail "File, Exit did not end the program well"; }
saved_as() { save_document_as "$1" || fail "nothing was saved to $1"; }

# 1. Typing.
program_start "$work" "$work/first.log" "$program"
wait_for_line "$work/first.log" '^page ' || fail "the program painted no page"
read -r _ px py pw ph _ < <(grep '^page ' "$work/first.log")
frame=$(window_named Tavelmir)
[ -n "$frame" ] || fail "no frame window came up"
xdo windowfocus --sync "$frame"
xdo type --delay 40 "teh"
grab typed
xdo type --delay 40 " "
# The correction is painted once the window has taken the space.
for _ in $(seq 20); do
  grab corrected
  [ "$(python3 "$top/tools/xwd-check.py" "$work/typed.xwd" --changed "$work/corrected.xwd")" != none ] && break
done
# The first letter changed on the screen (the caret alone would change only right of the word).
read -r left _ < <(box typed $((px + 5)) $((py + 5)) $((pw - 10)) $((ph - 10)))
first_changed() { python3 "$top/tools/xwd-check.py" "$work/$1.xwd" --changed "$work/$2.xwd" | cut -d' ' -f1; }
changed=$(first_changed typed corrected)
[ "$changed" != none ] && [ "$changed" -le $((left + 2)) ] || fail "the word's first letter did not change on the screen ($changed, text from $left)"
saved_as "$work/typed.rtf"
[ "$(dump "$work/typed.rtf")" = "The " ] || fail "typed and saved: \"$(dump "$work/typed.rtf")\""
xdo key ctrl+z
for _ in $(seq 20); do
  grab undone
  [ "$(python3 "$top/tools/xwd-check.py" "$work/corrected.xwd" --changed "$work/undone.xwd")" != none ] && break
done
changed=$(first_changed corrected undone)
[ "$changed" != none ] && [ "$changed" -le $((left + 2)) ] || fail "Ctrl+Z did not change the first letter on the screen ($changed)"
saved_as "$work/undone.rtf"
[ "$(dump "$work/undone.rtf")" = "teh " ] || fail "after one Ctrl+Z: \"$(dump "$work/undone.rtf")\""
# A word typed with Caps Lock on by accident is mended and Caps Lock goes
# off: the "x" after it comes lower-case (and the file name below is typed right).
xdo key Caps_Lock
sleep 0.2
xdo key shift+t h e space
sleep 0.5
xdo key x
saved_as "$work/caps.rtf"
[ "$(dump "$work/caps.rtf")" = "teh The x" ] || fail "typed with Caps Lock: \"$(dump "$work/caps.rtf")\""
leave

# 2. A pass over an opened document.
document="$work/cat.rtf"
printf '%s\n' '{\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}}\pard\plain\f0\fs24\lang1033 teh cat\par}' > "$document"
program_start "$work" "$work/second.log" "$program" "$document"
wait_for_line "$work/second.log" '^page ' || fail "the document was not painted"
read -r _ px py pw ph _ < <(grep '^page ' "$work/second.log")
frame=$(window_named Tavelmir)
xdo windowfocus --sync "$frame"
grab plain
read -r _ ink_top ink_right ink_bottom < <(box plain $((px + 5)) $((py + 5)) $((pw - 10)) $((ph - 10)))
# How far the ink of the text's line reaches: the paragraph mark shows right of "cat".
line_right() { box "$1" $((px + 5)) "$ink_top" $((pw - 10)) $((ink_bottom - ink_top + 1)) | cut -d' ' -f3; }
xdo key alt
sleep 0.3
xdo key t
sleep 0.3
xdo key c Return
asked=$(window_named '^AutoCorrect: English \(United States\)$')
[ -n "$asked" ] || fail "no AutoCorrect: English (United States) window came up: $(xdo search --onlyvisible --name . getwindowname %@ 2> /dev/null)"
grab asking
# "the" is as wide as "teh": what reaches further is the paragraph mark.
[ "$(line_right asking)" -gt $((ink_right + 3)) ] || fail "no formatting marks while the pass asks (ink to $(line_right asking), text to $ink_right)"
xdo windowfocus --sync "$asked" key Return
sleep 0.5
asked=$(window_named '^AutoCorrect: English \(United States\)$')
[ -n "$asked" ] || fail "the second question did not come"
xdo windowfocus --sync "$asked" key Return
sleep 0.5
report=$(window_named '^Information$')
[ -n "$report" ] || fail "no closing message came up: $(xdo search --onlyvisible --name . getwindowname %@ 2> /dev/null)"
xdo windowfocus --sync "$report" key ctrl+c
sleep 0.3
said=$(DISPLAY="$DISPLAY_NAME" xclip -selection clipboard -o 2> /dev/null || true)
grep -q '2 change(s) made\.' <<< "$said" || fail "the closing message says: $said"
xdo windowfocus --sync "$report" key Return
sleep 0.3
# The marks went off again: switching them on now shows the paragraph mark.
grab passed
xdo windowfocus --sync "$frame" key ctrl+shift+8
grab marked
xdo key ctrl+shift+8
[ "$(line_right marked)" -gt $(($(line_right passed) + 3)) ] || fail "the formatting marks stayed on after the pass"
xdo windowfocus --sync "$frame" key ctrl+s
for _ in $(seq 100); do [ "$(dump "$document")" = "The cat" ] && break; sleep 0.05; done
[ "$(dump "$document")" = "The cat" ] || fail "the saved document reads \"$(dump "$document")\""
leave
echo "typed \"teh \" became \"The \" and came back with one Ctrl+Z; Caps Lock went off after \"tHE\"; the pass asked twice and saved \"The cat\""
