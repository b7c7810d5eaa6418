#!/usr/bin/env bash
# Spell checking in the real program under Xvfb and openbox, keys and mouse
# from xdotool: "Thiss is a tesst." gets red zigzags under the two misspelt
# words only and turns the status bar's spelling book red; a right click on
# "Thiss" and the first item make it "This";
# F7 asks in "Spellchecking - English (United States)" and Enter changes
# "tesst"; the saved file reads "This is a test."; one Ctrl+Z brings "tesst"
# back; a word added to the dictionary is still known after a restart, and
# the language history is kept with the settings; F7 goes on, when asked,
# into a document's header.
# Skips (77) when Xvfb cannot start.
#   spelling-test.sh PROGRAM TVDUMP
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
tvdump=$2
command -v xdotool > /dev/null || { echo "xdotool is not installed"; exit 77; }
[ -e /usr/share/hunspell/en_US.dic ] || { echo "no en_US dictionary"; exit 77; }
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
session_begin wm
grab() { sleep 0.4; screen_grab "$work/$1.xwd"; }
check() { python3 "$top/tools/xwd-check.py" "$work/$1.xwd" "${@:2}"; }
leave() {  # File, Exit, not saving
  xdo windowfocus --sync "$frame" key alt
  sleep 0.3
  xdo key f
  sleep 0.3
  xdo key x
  sleep 0.5
  asked=$(xdo search --onlyvisible --name '^Tavelmir$' 2> /dev/null | tail -1 || true)
  xdo key n 2> /dev/null || true
  for _ in $(seq 200); do kill -0 "$APP_PID" 2> /dev/null || break; sleep 0.05; done
  ! kill -0 "$APP_PID" 2> /dev/null || fail "the program did not end through File, Exit"
  wait "$APP_PID" || fail "the program ended with $?"
  APP_PID=""
}
saved_as() { save_document_as "$1" || fail "nothing was saved to $1"; }
# The window of that title, once it is up, gets the xdotool command; else the failure.
answer() {  # title-pattern failure command...
  local window
  window=$(window_named "$1")
  [ -n "$window" ] || fail "$2"
  sleep 0.3
  xdo windowfocus --sync "$window" "${@:3}"
}
# The red runs of the text's line, "FIRST LAST" a line.
red_runs() { check "$1" --red $((px + 5)) "$line_top" $((pw - 10)) $((line_bottom - line_top + 8)); }
# Waits until the marks stand as wanted (the background pass runs on a timer).
marks_settle() {  # name count
  for _ in $(seq 30); do
    grab "$1"
    [ "$(red_runs "$1" | wc -l)" = "$2" ] && return 0
  done
  return 1
}

program_start "$work" "$work/first.log" "$program"
wait_for_line "$work/first.log" '^page ' || fail "the program painted no page"
read -r _ px py pw ph _ < <(grep '^page ' "$work/first.log")
frame=$(window_named Tavelmir)
[ -n "$frame" ] || fail "no frame window came up"
read -r _ bx by bw bh < <(grep '^spellbook ' "$work/first.log")
grab unchecked
[ -z "$(check unchecked --red "$bx" "$by" "$bw" "$bh")" ] || fail "the spelling book is red before any check"
xdo windowfocus --sync "$frame"
xdo type --delay 40 "Thiss is a tesst."
# The caret leaves the last word: Enter, then back up to the line.
grab typed
read -r left line_top right line_bottom < <(check typed --dark-box $((px + 5)) $((py + 5)) $((pw - 10)) $((ph - 10)))
[ -n "$left" ] || fail "no text on the page"
mapfile -t words < <(check typed --words "$left" "$line_top" $((right - left + 1)) $((line_bottom - line_top + 1)) 4)
[ "${#words[@]}" = 4 ] || fail "the line does not show four words: ${words[*]}"
marks_settle marked 2 || fail "not two red marks under the line: $(red_runs marked | tr '\n' ' ')"
# The status bar's book reports the misspellings in red once the pass is through.
for _ in $(seq 30); do
  grab book
  [ -n "$(check book --red "$bx" "$by" "$bw" "$bh")" ] && break
done
[ -n "$(check book --red "$bx" "$by" "$bw" "$bh")" ] || fail "the spelling book shows no misspellings"
# The marks lie under the first and the fourth word.
mapfile -t runs < <(red_runs marked)
for pair in "0 0" "1 3"; do
  read -r r w <<< "$pair"
  read -r rf rl <<< "${runs[$r]}"
  read -r wf wl <<< "${words[$w]}"
  [ "$rf" -le $((wl)) ] && [ "$rl" -ge $((wf)) ] || fail "mark $r ($rf-$rl) is not under word $w ($wf-$wl)"
  [ "$rl" -lt $((wl + 12)) ] || fail "mark $r ($rf-$rl) reaches past word $w ($wf-$wl)"
done
# A right click on "Thiss", the first item.
read -r wf wl <<< "${words[0]}"
xdo mousemove $(((wf + wl) / 2)) $(((line_top + line_bottom) / 2)) click 3
sleep 0.8
grab menu
[ -z "${SPELLING_TEST_PICTURES:-}" ] || check menu 0 0 1 1 "$SPELLING_TEST_PICTURES/menu.png"
xdo key Down Return
sleep 0.5
marks_settle fixed 1 || fail "after the first suggestion the marks are: $(red_runs fixed | tr '\n' ' ')"
# F7: the spelling dialog, Enter takes its suggestion.
xdo windowfocus --sync "$frame" key F7
answer '^Spellchecking - English \(United States\)$' "no Spellchecking - English (United States) window" key Return
answer '^Information$' "no closing message came up" key Return
sleep 0.3
xdo windowfocus --sync "$frame"
saved_as "$work/checked.rtf"
[ "$(dump "$work/checked.rtf")" = "This is a test." ] || fail "checked and saved: \"$(dump "$work/checked.rtf")\""
sleep 1
xdo windowfocus --sync "$frame" key ctrl+z
sleep 1
saved_as "$work/undone.rtf"
[ "$(dump "$work/undone.rtf")" = "This is a tesst." ] || fail "after one Ctrl+Z: \"$(dump "$work/undone.rtf")\""
# "tesst" into the dictionary: a right click on it, and the seventh item from the menu's end.
read -r wf wl <<< "${words[3]}"
xdo mousemove $(((wf + wl) / 2 - 3)) $(((line_top + line_bottom) / 2)) click 3
# Keys sent before the menu is up would count from another item.
sleep 1.5
xdo key Up Up Up Up Up Up Up Return
marks_settle added 0 || fail "the added word is still marked: $(red_runs added | tr '\n' ' ')"
leave
ls "$work/home/.local/share/Tavelmir/SpellCheck/" > "$work/user-files" 2> /dev/null || true
grep -q 'My Dictionary 1.tlx' "$work/user-files" || fail "no user dictionary was written: $(cat "$work/user-files")"
grep -qx 'tesst' "$work/home/.local/share/Tavelmir/SpellCheck/My Dictionary 1.tlx" || fail "the dictionary lacks the word"
# The language history went with the settings, seeded by the installed systems.
grep -rqi 'LangHistory' "$work/home/.config/Brevimark" || fail "no language history in the settings"

# A restart: the saved text shows no mark under "tesst", while a new misspelling is marked.
program_start "$work" "$work/second.log" "$program" "$work/undone.rtf"
wait_for_line "$work/second.log" '^page ' || fail "the saved document was not painted"
read -r _ px py pw ph _ < <(grep '^page ' "$work/second.log")
frame=$(window_named Tavelmir)
xdo windowfocus --sync "$frame"
grab reopened
read -r left line_top right line_bottom < <(check reopened --dark-box $((px + 5)) $((py + 5)) $((pw - 10)) $((ph - 10)))
sleep 2
marks_settle reopened 0 || fail "after the restart the added word is marked: $(red_runs reopened | tr '\n' ' ')"
xdo key ctrl+End
xdo type --delay 40 " Wrongg "
marks_settle retyped 1 || fail "a new misspelling after the restart is not marked: $(red_runs retyped | tr '\n' ' ')"
leave

# A third start on a document with a header: F7 finds nothing in the body,
# asks whether to go on with the headers and footers, and Yes leads to the
# header's "Headr", changed to what is typed; the saved header says so.
printf '%s' '{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}{\header\pard\plain\lang1033 Headr words\par}\pard\plain\lang1033 This is fine.\par}' > "$work/header.rtf"
frame_start "$work/third.log" "$program" "$work/header.rtf" || fail "the document with a header was not shown"
frame=$FRAME
xdo windowfocus --sync "$frame" key F7
answer '^Confirm$' "F7 did not ask about the headers and footers" key Return
answer '^Spellchecking - English \(United States\)$' "no spelling dialog for the header" type --delay 30 "Header"
xdo key Return
answer '^Information$' "no closing message after the headers" key Return
sleep 0.3
xdo windowfocus --sync "$frame"
saved_as "$work/header-checked.rtf"
header=$(dump --page-text 1 "$work/header-checked.rtf")
grep -q 'Header words' <<< "$header" || fail "the saved header reads: $header"
leave
echo "two words marked, the first suggestion and F7 made \"This is a test.\", one Ctrl+Z brought \"tesst\" back, the added word stayed known after a restart, F7 went on into the header"
