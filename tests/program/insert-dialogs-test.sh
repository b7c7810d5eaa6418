#!/usr/bin/env bash
# The insert dialogs in the real program under Xvfb and openbox, driven by
# their menus' access keys: Insert > Date & Time... with Enter types today's
# date; Insert > Insert Symbol, the font Arial and a double click on the cell
# of code 169 insert the copyright sign; Insert > Hyperlink > Insert
# Hyperlink... with an address and Enter makes a HYPERLINK field. Saved as
# RTF, the file holds the date, \'a9 and the field, and tvdump reads the
# texts. Tools > Envelopes... printed to a file gives a PDF page of the
# envelope's size with the delivery address where its position puts it.
# With no document open, Tools > Envelopes... and "Add to Document" make a
# new document holding the envelope in a section of the envelope's size;
# opened again there, the window prints the envelope selected in the document.
# After each of the first two the offer to keep the new delivery address in
# an address book comes up, and is declined.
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
grab() { sleep 0.4; screen_grab "$work/$1.xwd"; }

# Tools > Envelopes..., the window up and ready for typing.
open_envelopes() {
  xdo key alt+t
  sleep 0.5
  xdo key e
  [ -n "$(window_named '^Envelopes$')" ] || fail "no Envelopes window came up $1"
  sleep 0.5
}

# After an envelope for one addressee the program offers to keep its
# delivery address in an address book (none holds it): declined.
decline_address_offer() {
  local question
  question=$(window_named '^Confirm')
  [ -n "$question" ] || fail "no offer to keep the delivery address $1"
  xdo windowactivate --sync "$question" 2> /dev/null || true
  sleep 0.3
  xdo key Escape
  window_gone '^Confirm' || fail "the offer to keep the delivery address stayed open $1"
}

frame_start "$work/start.log" "$program" || fail "the program did not come up"
frame=$FRAME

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
window_gone '^Date & Time$' || fail "the Date & Time dialog stayed open"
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
window_gone '^Symbols$' || true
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
window_gone '^Insert Hyperlink$' || fail "the Insert Hyperlink dialog stayed open"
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

# Tools > Envelopes...: a delivery address, the return address omitted,
# Print (the default button) into a file through the print dialog.
open_envelopes "from the menu"
xdo type --delay 20 "Jo Bloggs"
xdo key Return
xdo type --delay 20 "1 Long Street"
xdo key alt+o
sleep 0.2
xdo key Return
[ -n "$(window_named '^Print Envelopes$')" ] || fail "no Print Envelopes dialog came up"
sleep 0.5
pdf="$work/Envelope.pdf"
xdo type --delay 10 "$pdf"
xdo key Return
wait_for_file "$pdf" || fail "no envelope was printed into $pdf"
decline_address_offer "after printing"
window_gone '^Envelopes$' || fail "the Envelopes window stayed open"
sleep 0.5
if command -v pdfinfo > /dev/null; then
  size=$(pdfinfo "$pdf" | sed -n 's/^Page size: *//p')
  # The stored size, 9,360 x 5,220 twips.
  [[ "$size" == "468 x 261 pts"* ]] || fail "the envelope's page is $size"
fi
if command -v pdftoppm > /dev/null; then
  # The delivery address at 40 % of the width and 50 % of the height:
  # 187.2 and 130.5 points, its ink within 2 mm (5.7 points).
  pdftoppm -r 72 -gray "$pdf" "$work/envelope"
  read -r left top_ < <(python3 - "$work"/envelope*.pgm << 'PY'
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(maxsplit=4)
width, height = int(parts[1]), int(parts[2])
pixels = parts[4]
xs = [i % width for i, v in enumerate(pixels[: width * height]) if v < 128]
ys = [i // width for i, v in enumerate(pixels[: width * height]) if v < 128]
print(min(xs), min(ys)) if xs else print(-99, -99)
PY
)
  [ "$left" -ge 181 ] && [ "$left" -le 193 ] || fail "the delivery address's ink starts at x $left, not near 187"
  [ "$top_" -ge 125 ] && [ "$top_" -le 137 ] || fail "the delivery address's ink starts at y $top_, not near 130"
fi

# No document open: Tools > Envelopes..., an address, "&Add to Document"
# (the return address is still omitted).
xdo key ctrl+w
sleep 0.8
open_envelopes "without a document"
xdo type --delay 20 "Ann Smith"
xdo key Return
xdo type --delay 20 "2 Short Lane"
xdo key alt+a
decline_address_offer "after Add to Document"
window_gone '^Envelopes$' || fail "the Envelopes window stayed open after Add to Document"
sleep 0.8
added="$work/Added.rtf"
save_document_as "$added" || fail "the new document with the envelope was not saved"
sleep 0.3
grep -q 'pgwsxn9360' "$added" || fail "the saved envelope's section is not 9,360 twips wide: $(head -c 2000 "$added")"
grep -q 'pghsxn5220' "$added" || fail "the saved envelope's section is not 5,220 twips high"
envelope=$(dump "$added")
[[ "$envelope" == *"Ann Smith"*"2 Short Lane"* ]] || fail "the saved envelope holds no address: $envelope"

# The envelope now stands in the document: Tools > Envelopes... offers to
# print it, and Print (the default button) sends that page alone.
xdo key ctrl+Home
sleep 0.3
open_envelopes "over the envelope"
xdo key Return
[ -n "$(window_named '^Print Envelopes$')" ] || fail "no Print Envelopes dialog came up for the selected envelope"
sleep 0.5
selected="$work/Selected.pdf"
xdo type --delay 10 "$selected"
xdo key Return
wait_for_file "$selected" || fail "the selected envelope was not printed into $selected"
window_gone '^Envelopes$' || fail "the Envelopes window stayed open after printing the selected envelope"
sleep 0.5
if command -v pdfinfo > /dev/null; then
  pdfinfo "$selected" | grep -Eq '^Pages: +1$' || fail "the selected envelope printed as $(pdfinfo "$selected" | grep Pages)"
  selsize=$(pdfinfo "$selected" | sed -n 's/^Page size: *//p')
  [[ "$selsize" == "468 x 261 pts"* ]] || fail "the selected envelope's page is $selsize"
fi
echo "date, symbol and hyperlink inserted through their dialogs: $text; the envelope printed as $size; added to a new document: $envelope; printed from it as ${selsize:-a PDF}"
