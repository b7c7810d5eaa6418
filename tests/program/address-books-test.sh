#!/usr/bin/env bash
# The address books in the real program under Xvfb and openbox, through the
# menus' access keys: Insert > Address Books..., New... names a book in the
# save dialog, Edit... and New... give it one address with letters beyond
# ASCII; OK writes the book, which is on disk in UTF-8 with CR LF line ends.
# Insert > Addresses... then chooses the address and types it into the
# document; saved as RTF, tvdump reads its lines (not its title).
# Skips (77) without Xvfb, openbox, xdotool or xclip.
#   address-books-test.sh PROGRAM TVDUMP
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
tvdump=$2
command -v xdotool > /dev/null || { echo "xdotool is not installed"; exit 77; }
command -v xclip > /dev/null || { echo "xclip is not installed"; exit 77; }
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
session_begin wm
shown() { [ -n "$(window_named "$1")" ] || fail "no window '$1' came up"; sleep 0.5; }

# The books live beside a program whose folder is writable, else in the user's data folder.
folders=("$(dirname "$(readlink -f "$program")")/Address Books" "$work/home/.local/share/Tavelmir/Address Books")
name="0 Family $$"
made_folder=""
[ -d "${folders[0]}" ] || made_folder=${folders[0]}
cleanup() {
  rm -f "${folders[0]}/$name.txt"
  [ -z "$made_folder" ] || rmdir "$made_folder" 2> /dev/null || true
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT

frame_start "$work/start.log" "$program" || fail "the program did not come up"
frame=$FRAME

# Insert > Address Books...: the manager on the empty default folder.
xdo key alt+i
sleep 0.5
xdo key b
shown '^Address Books$'
# New...: the save dialog proposes a name in the folder; the name typed gets ".txt".
xdo key alt+n
answer_file_dialog "Create New Address Book" "$name" || fail "no Create New Address Book dialog came up"
book=""
for folder in "${folders[@]}"; do [ -f "$folder/$name.txt" ] && book="$folder/$name.txt"; done
[ -n "$book" ] || fail "New... made no $name.txt"
[ ! -s "$book" ] || fail "the new book is not empty"
# Edit...: the editor on the new book; New...: one address.
xdo key alt+e
shown "^Edit Address Book - $name\$"
xdo key alt+n
shown '^New Address$'
# Letters off the keyboard's map come through the clipboard: xdotool would
# map each to a spare key for a moment, which a busy program reads too late.
paste() {
  printf '%s' "$1" | DISPLAY="$DISPLAY_NAME" xclip -selection clipboard -loops 1
  sleep 0.3
  xdo key ctrl+v
  sleep 0.3
}
paste "Müller"
xdo key alt+a
sleep 0.2
paste "Straße 1"
xdo key Return
xdo type --delay 30 "Berlin"
# Back in the title, Return is OK.
xdo key alt+t
sleep 0.2
xdo key Return
window_gone '^New Address$' || fail "the New Address dialog stayed open"
sleep 0.3
# The list has the focus again, so Return is the editor's OK.
xdo key alt+a
sleep 0.2
xdo key Return
window_gone "^Edit Address Book - $name\$" || fail "the editor stayed open"
sleep 0.3
python3 - "$book" << 'PY' || fail "the book on disk is not the address in UTF-8: $(od -c "$book" | head)"
import sys
data = open(sys.argv[1], "rb").read()
want = "Müller\r\nStraße 1\r\nBerlin\r\n".encode("utf-8")
sys.exit(0 if data == want else 1)
PY
xdo key Escape
window_gone '^Address Books$' || fail "the manager stayed open"
sleep 0.3

# Insert > Addresses...: the chooser on the book; OK types the address.
xdo windowactivate --sync "$frame" 2> /dev/null || true
xdo key alt+i
sleep 0.5
# "&Addresses..." shares its key with "D&ate && Time...": the key selects, Return opens.
xdo key a a
sleep 0.2
xdo key Return
shown '^Choose Addresses$'
xdo key alt+a
sleep 0.2
xdo key Return
window_gone '^Choose Addresses$' || fail "the chooser stayed open"
sleep 0.3

saved="$work/Addressed.rtf"
save_document_as "$saved" || fail "the document was not saved"
text=$(dump "$saved")
# The address's lines (not its title), each a paragraph of its own.
printf '%s\n' "$text" | grep -qx 'Straße 1' || fail "the chosen address is not in the document: $text"
printf '%s\n' "$text" | grep -qx 'Berlin' || fail "the address's last line is missing: $text"
[[ "$text" != *"Müller"* ]] || fail "the address's title was typed too: $text"
exit_by_menu "$frame" || fail "the program did not end cleanly"
