#!/usr/bin/env bash
# Automatic hyphenation in the real program under Xvfb and openbox: a corpus
# document of narrow columns opened, Tools > Hyphenation... with
# "Automatically hyphenate document" checked and OK, then saved as RTF. The
# saved file switches hyphenation on (\hyphauto1), and its pages, laid out
# by tvdump, have lines ending in "-" inside words of the text. Manual...
# then asks first and brings the manual window, which Cancel closes.
# Skips (77) without Xvfb, openbox or the corpus.
#   hyphenation-test.sh PROGRAM TVDUMP CORPUS
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
tvdump=$2
source_doc="$3/rtf/tika_testRTFTIKA_2899.rtf"
[ -f "$source_doc" ] || { echo "the corpus document $source_doc is absent"; exit 77; }
command -v xdotool > /dev/null || { echo "xdotool is not installed"; exit 77; }
[ -f "$(dirname "$program")/Hyphenation.dat" ] || { echo "the build made no Hyphenation.dat"; exit 77; }
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
session_begin wm

document="$work/narrow.rtf"
cp "$source_doc" "$document"
grep -q 'hyphauto1' "$document" && fail "the document hyphenates already"
frame_start "$work/start.log" "$program" "$document" || fail "the program did not come up"
frame=$FRAME

# Tools > Hyphenation... by the menu's access keys.
xdo key alt+t
sleep 0.5
xdo key h
dialog=$(window_named '^Hyphenation: English')
[ -n "$dialog" ] || fail "no \"Hyphenation: English\" dialog came up"
sleep 0.3
xdo key alt+a
sleep 0.2
xdo key Return
for _ in $(seq 100); do
  [ -z "$(xdo search --onlyvisible --name '^Hyphenation: ' 2> /dev/null)" ] && break
  sleep 0.05
done
[ -z "$(xdo search --onlyvisible --name '^Hyphenation: ' 2> /dev/null)" ] || fail "the Hyphenation dialog stayed open"

saved="$work/Hyphenated.rtf"
xdo key F12
answer_file_dialog "Save Document As" "$saved" || fail "no Save Document As dialog came up"
wait_for_file "$saved" || fail "nothing was saved"
sleep 0.3
grep -q '\\hyphauto1' "$saved" || fail "the saved document does not hyphenate automatically"

# Manual... with automatic hyphenation on asks first; Yes starts the manual
# pass, whose window asks about the first word; Cancel ends the pass.
xdo key alt+t
sleep 0.5
xdo key h
[ -n "$(window_named '^Hyphenation: English')" ] || fail "the Hyphenation dialog did not come up again"
sleep 0.3
xdo key alt+m
sleep 0.5
xdo key Return
[ -n "$(window_named '^Manual Hyphenation: English')" ] || fail "no \"Manual Hyphenation\" window came up"
sleep 0.3
xdo key Escape
for _ in $(seq 100); do
  [ -z "$(xdo search --onlyvisible --name '^Manual Hyphenation: ' 2> /dev/null)" ] && break
  sleep 0.05
done
[ -z "$(xdo search --onlyvisible --name '^Manual Hyphenation: ' 2> /dev/null)" ] || fail "Cancel left the manual window open"

# Each hyphenated line: its last piece and the next line's first make a word of the text.
"$tvdump" "$saved" > "$work/text.txt"
pages=$("$tvdump" --pages "$saved")
# The main text's lines of every page in order: a word broken at a page's end goes on on the next.
for page in $(seq 1 "$pages"); do
  "$tvdump" --page-text "$page" "$saved" | grep -v -e '^header: ' -e '^footer: '
done > "$work/lines.txt"
hyphenated=0
while read -r word; do
  grep -qw -- "$word" "$work/text.txt" || fail "a line breaks \"$word\", which the text does not hold"
  hyphenated=$((hyphenated + 1))
done < <(awk '
  prev != "" { if (match($0, /^[[:alpha:]]+/)) print prev substr($0, 1, RLENGTH); prev = "" }
  /[[:alpha:]]-$/ { n = split($0, parts, /[^[:alpha:]-]+/); piece = parts[n]; sub(/-$/, "", piece); sub(/.*-/, "", piece); prev = piece }
' "$work/lines.txt")
[ "$hyphenated" -ge 5 ] || fail "only $hyphenated lines end in a hyphen"
echo "$hyphenated lines hyphenated inside their words"
