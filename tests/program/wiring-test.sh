#!/usr/bin/env bash
# What is built is what the program does, tried as a person would under Xvfb
# with openbox: a typed document saved from the menus as MS Word 97/2000/XP
# and as MS Word 6.0/95 reopens with its text and bold word and antiword
# reads it; Save As Web Page writes a page html5lib parses; Insert Picture
# puts a corpus PNG in (one made here when the corpus has none) and the
# saved RTF holds it as that PNG; Insert File inserts a
# corpus RTF; the encrypted document asks for its password and opens; File >
# Open previews a corpus document and goes back to its folder by the folder
# history; Help
# opens the help window; Find finds "Größe", "€ 5" and, with the Russian
# input language, "Привет"; Ctrl+click on a web link runs xdg-open with it.
# Skips (77) when a tool, the corpus or the findings are missing.
#   wiring-test.sh PROGRAM TVDUMP CORPUS FINDINGS
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
tvdump=$2
corpus=$(cd "$3" 2> /dev/null && pwd -P || echo "$3")
findings=$4
command -v xdotool > /dev/null || { echo "xdotool is not installed"; exit 77; }
for tool in openbox antiword xclip convert; do
  command -v "$tool" > /dev/null || { echo "$tool is not installed"; exit 77; }
done
[ -f "$corpus/rtf/tika_testRTF.rtf" ] && [ -f "$corpus/rtf/tika_testComment.rtf" ] && [ -f "$findings/encrypted-whole.cod" ] ||
  { echo "the corpus or the findings are not there"; exit 77; }
work=$(mktemp -d)
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
WM_PID=""
trap '[ -n "$WM_PID" ] && kill "$WM_PID" 2> /dev/null; xvfb_stop; rm -rf "$work"' EXIT
xvfb_start "$work"
DISPLAY="$DISPLAY_NAME" openbox > "$work/openbox.log" 2>&1 &
WM_PID=$!
fail() {
  echo "FAILED: $*"
  [ -n "${WIRING_SHOTS:-}" ] && screen_grab "$WIRING_SHOTS/failed.xwd" && cp "$work/app.log" "$WIRING_SHOTS/app.log"
  tail -40 "$work/app.log"
  exit 1
}
waitfile() { wait_for_file "$1"; }
answer_dialog() { answer_file_dialog "$1" "$2" || fail "no \"$1\" dialog came up"; }
# Opens a menu of the bar by a click on its title and walks KEYS in it. The
# titles stand where the frame's menu bar puts them: File, Insert, Tools,
# Help (xdotool gives the client's place below the menu bar under openbox).
menu() {
  local x y dx
  case $1 in f) dx=18 ;; i) dx=139 ;; t) dx=242 ;; h) dx=345 ;; esac
  eval "$(xdo getwindowgeometry --shell "$FRAME" | grep -E '^(X|Y)=')"
  xdo mousemove $((X + dx)) $((Y - 12)) click 1
  sleep 0.4
  shift
  for k in "$@"; do xdo key "$k"; sleep 0.2; done
}

program_start "$work" "$work/start.log" "$program"
wait_for_line "$work/start.log" '^page ' || fail "the program painted no page"
FRAME=$(window_named Tavelmir)
[ -n "$FRAME" ] || fail "no frame window came up"
sleep 0.5

# ---- MS Word 97/2000/XP and 6.0/95 from the File menu's new documents by format.
for kind in 97 6; do
  # W is on "Ne&w Document by Format" and "Save As &Web Page": it highlights
  # the first, Return opens it; D then goes to "New &DOC 6.0/95", a second D
  # to "New &DOC 97/2000/XP".
  if [ "$kind" = 97 ]; then menu f w Return d d Return; else menu f w Return d Return; fi
  sleep 0.5
  xdo type --delay 20 "Plain words and bold"
  xdo key shift+ctrl+Left ctrl+b End
  document="$work/word$kind.doc"
  xdo key F12
  answer_dialog "Save Document As" "$document"
  waitfile "$document" || fail "nothing was saved as MS Word $kind"
  head -c 8 "$document" | od -An -tx1 | grep -q "d0 cf 11 e0" || fail "MS Word $kind: not a compound file"
  text=$(dump "$document")
  [ "$text" = "Plain words and bold" ] || fail "MS Word $kind reads back as: $text"
  bolds=$(dump --bold "$document")
  [ "$bolds" = "0 16 bold" ] || fail "MS Word $kind bold stretches: $bolds"
  antiword "$document" 2> "$work/antiword.log" | grep -q "Plain words and bold" ||
    fail "antiword cannot read MS Word $kind: $(cat "$work/antiword.log")"
  xdo key ctrl+w
  sleep 0.5
done
echo "saved as MS Word 97/2000/XP and 6.0/95: tvdump and antiword read the text and its bold word"

# ---- Insert Picture, Insert File and Save As Web Page into one new RTF document.
# A PNG of the corpus when it has one, else one made here.
picture=$(find "$corpus" -iname '*.png' -type f 2> /dev/null | sort | head -1 || true)
if [ -z "$picture" ]; then
  echo "the corpus has no PNG: Insert Picture takes one made here"
  # Noise: more colours than a palette holds, so the PNG is kept as it is.
  picture="$work/noise.png"
  convert -size 40x30 xc: +noise Random "$picture" 2> /dev/null || fail "ImageMagick cannot make the test picture"
fi
inserted="$corpus/rtf/tika_testRTF.rtf"
xdo key ctrl+n
sleep 0.5
xdo type --delay 20 "Before the file"
xdo key Return
# "Insert &File" after "Insert &Field".
menu i f f Return
answer_dialog "Insert File" "$inserted"
# "Insert &Picture" is the third item of the Insert menu with P.
menu i p p p Return
answer_dialog "Insert Picture" "$picture"
sleep 0.5
rtf="$work/inserted.rtf"
xdo key F12
answer_dialog "Save Document As" "$rtf"
waitfile "$rtf" || fail "the document with the picture was not saved"
grep -q 'pict' "$rtf" || fail "the saved RTF holds no picture"
# The picture as a PNG of its own size (its header in the hex data), not a stand-in.
grep -q 'pngblip' "$rtf" || fail "the saved RTF holds the picture, not as a PNG"
read -r width height < <(identify -format '%w %h\n' "$picture" 2> /dev/null | head -1)
header=$(tr -d '\r\n ' < "$rtf" | tr 'A-F' 'a-f' | grep -o '49484452[0-9a-f]\{16\}' | head -1 || true)
[ "$header" = "49484452$(printf '%08x%08x' "$width" "$height")" ] ||
  fail "the saved picture is not the ${width}x$height PNG: ${header:-no PNG header}"
first=$(dump "$inserted" | grep -m1 .)
dump "$rtf" | grep -qF "$first" || fail "Insert File did not insert: $first: $(dump "$rtf" | head -5)"
echo "Insert Picture and Insert File put the picture and the corpus document into the saved RTF"

# "Save As &Web Page..." is the File menu's second item with W, after "Ne&w Document by Format".
menu f w w Return
page="$work/page.htm"
answer_dialog "Save Document As Web Page" "$page"
# The Save As Web Page dialog: Save is its default button.
sleep 1
xdo key Return
waitfile "$page" || fail "Save As Web Page wrote nothing"
dump "$rtf" > "$work/page-text.txt"
/usr/bin/python3 "$top/tools/check-html-page.py" "$page" "$work/page-text.txt" || fail "the web page does not parse"
echo "Save As Web Page wrote a page html5lib parses"
xdo key ctrl+w
sleep 0.5

# ---- The encrypted document asks for its password and opens.
encrypted="$work/encrypted.cod"
cp "$findings/encrypted-whole.cod" "$encrypted"
xdo key ctrl+o
answer_dialog "Open Document" "$encrypted"
asked=$(window_named "Specify Password")
[ -n "$asked" ] || fail "opening the encrypted document asked for no password"
sleep 0.5
xdo windowactivate --sync "$asked" 2> /dev/null || true
sleep 0.3
xdo type --delay 10 "Quartz-Lantern-77"
xdo key Return
wait_for_line "$work/start.log" "^open $encrypted" || fail "the encrypted document did not open"
echo "the encrypted document asked for its password and opened"

# ---- File > Open shows the preview of a corpus document and its folder history.
# Two documents of two folders make the history; the dialog then starts in the
# last one, its "Folders:" list goes back to the corpus folder, and a click on
# a document there shows its text in the preview.
opened="$corpus/rtf/tika_testComment.rtf"
cp "$inserted" "$work/copy.rtf"
xdo key ctrl+o
answer_dialog "Open Document" "$opened"
wait_for_line "$work/start.log" "^open $opened" || fail "File > Open did not open $opened"
xdo key ctrl+o
answer_dialog "Open Document" "$work/copy.rtf"
wait_for_line "$work/start.log" "^open $work/copy.rtf" || fail "File > Open did not open copy.rtf"
xdo key ctrl+o
opener=$(window_named "Open Document")
[ -n "$opener" ] || fail "Ctrl+O opened no Open Document dialog"
sleep 1
eval "$(xdo getwindowgeometry --shell "$opener" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
# Dark pixels in the preview column's upper half.
preview_ink() {
  screen_grab "$work/open.xwd"
  convert "$work/open.xwd" -crop "$((WIDTH * 40 / 100))x$((HEIGHT * 35 / 100))+$((X + WIDTH * 56 / 100))+$((Y + 30))" \
    -colorspace Gray -threshold 50% -format '%[fx:round(w*h*(1-mean))]' info:
}
empty_ink=$(preview_ink)
# The "Folders:" list at the bottom left; its second entry is the corpus folder.
xdo mousemove $((X + 155)) $((Y + HEIGHT - 54)) click 1
sleep 0.6
xdo key Down Return
sleep 0.8
# The corpus folder's fourth document (the list has no folders there).
shown=$(find "$corpus/rtf" -maxdepth 1 -name '*.rtf' -printf '%f\n' | LC_ALL=C sort -f | sed -n 4p)
xdo mousemove $((X + 150)) $((Y + 108)) click 1
sleep 1.5
ink=$(preview_ink)
[ "$ink" -gt $((empty_ink + 40)) ] || fail "the preview shows no document text ($empty_ink, then $ink dark pixels)"
xdo key Return
wait_for_line "$work/start.log" "^open $corpus/rtf/$shown" ||
  fail "the folder history did not lead back to $corpus/rtf ($shown not opened)"
echo "File > Open showed the preview of $shown and went back to the corpus folder by its history"

# ---- Help opens the help window.
xdo key F1
[ -n "$(window_named "Tavelmir Marivane Help")" ] || fail "F1 opened no help window"
echo "F1 opened the help window"

# ---- Find takes what is typed in the input language's code page.
find_once() {  # WORD: Ctrl+F, the word, Find Next; false unless the selection on the clipboard is the word
  xdo key ctrl+Home ctrl+f
  finder=$(window_named "Find / Replace")
  [ -n "$finder" ] || fail "Ctrl+F opened no Find window"
  sleep 0.8
  xdo windowactivate --sync "$finder" 2> /dev/null || true
  sleep 0.5
  xdo key ctrl+a
  local i
  if [ "${2:-}" = paste ]; then
    printf '%s' "$1" | DISPLAY="$DISPLAY_NAME" xclip -selection clipboard -i
    xdo key ctrl+v
  else
    # One character a keystroke: xdotool maps each missing one to a spare key.
    for ((i = 0; i < ${#1}; i++)); do xdo type --delay 60 "${1:i:1}"; sleep 0.1; done
  fi
  # "Find &Next", then the document copies what it selected.
  xdo key alt+n
  sleep 1
  xdo windowactivate --sync "$FRAME" 2> /dev/null || true
  sleep 0.3
  xdo key ctrl+c
  sleep 0.3
  found=$(DISPLAY="$DISPLAY_NAME" xclip -o -selection clipboard 2> /dev/null || true)
  # Without "Case sensitive" any case matches.
  python3 -c 'import sys; sys.exit(sys.argv[1].lower() != sys.argv[2].lower())' "$found" "$1"
}
find_text() {  # WORD: as find_once; once more, the word pasted into the box, when xdotool's spare-key mapping lost letters under load
  find_once "$1" && return 0
  # The "could not be found" box, then the Find window.
  xdo key Escape
  sleep 0.5
  xdo key Escape
  sleep 0.5
  xdo windowactivate --sync "$FRAME" 2> /dev/null || true
  find_once "$1" paste || fail "Find \"$1\" selected \"$found\""
}
restart() {  # ARGS: the program again with ARGS
  kill "$APP_PID" 2> /dev/null || true
  wait "$APP_PID" 2> /dev/null || true
  # A killed program leaves its instance socket: the next one must not wait on it.
  rm -rf "${work:?}/runtime/"*
  program_start "$work" "$work/start.log" "$program" "$@"
  wait_for_line "$work/start.log" '^page ' || fail "the program painted no page"
  FRAME=$(window_named Tavelmir)
  sleep 0.5
}
printf '{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Die Gr\\'"'"'f6\\'"'"'dfe ist \\'"'"'80 5 genau.\\par}' > "$work/western.rtf"
restart "$work/western.rtf"
find_text "Größe"
find_text "€ 5"
echo "Find found \"Größe\" and \"€ 5\""
russian="$corpus/doc/poi_Bug50955.doc"
if [ -f "$russian" ]; then
  export XKB_DEFAULT_LAYOUT=ru
  restart "$russian"
  find_text "Привет"
  unset XKB_DEFAULT_LAYOUT
  echo "Find found \"Привет\" with the Russian input language"
fi

# ---- A web link of a document opens through xdg-open (a stub that records its argument).
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$1" >> "%s/opened.txt"\n' "$work" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"
printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\margl1440\\margt1440\\f0 {\\field{\\*\\fldinst HYPERLINK "https://example.org/tavelmir"}{\\fldrslt Example link text}}\\par}' > "$work/link.rtf"
restart "$work/link.rtf"
read -r _ px py _ _ ox oy < <(grep '^page ' "$work/start.log")
# The link's first word, an inch in from the page's top left corner.
xdo mousemove $((px - ox + 96 + 12)) $((py - oy + 96 + 8))
sleep 0.3
xdo keydown ctrl click 1 keyup ctrl
for _ in $(seq 100); do [ -s "$work/opened.txt" ] && break; sleep 0.05; done
grep -qx "https://example.org/tavelmir" "$work/opened.txt" 2> /dev/null ||
  fail "Ctrl+click on the link opened: $(cat "$work/opened.txt" 2> /dev/null)"
echo "a web link opened through xdg-open"
