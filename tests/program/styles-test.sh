#!/usr/bin/env bash
# Styles, a later section's header and maximised windows with the real
# program under Xvfb and openbox, keys and clicks from xdotool.
# First run: three paragraphs typed, the caret in the second; Format >
# Style..., Heading 2 typed into the list, Apply; New... "My Quote" with
# Font... Italic applied to the third; Heading 2 modified (Font... Bold,
# Return), its paragraph repainted at once; saved as RTF. The saved styles sit on the
# caret's paragraphs, "My Quote" is italic, and the reopened page is
# pixel-equal to tvdump's rendering of the file.
# Second run: a two-section document; from section 2, View > Header and
# Footer and typing puts the text in section 2's header in the header's
# format, the body unchanged; F8 twice and a second maximised document
# closed leave the document maximised where it was, with the keyboard focus.
# Skips (77) when Xvfb, xdotool or openbox is missing.
#   styles-test.sh PROGRAM TVDUMP
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
tvdump=$2
command -v xdotool > /dev/null || { echo "xdotool is not installed"; exit 77; }
command -v openbox > /dev/null || { echo "openbox is not installed"; exit 77; }
work=$(mktemp -d)
WM_PID=""
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
trap 'xvfb_stop_all' EXIT
xvfb_stop_all() {
  [ -n "$WM_PID" ] && kill "$WM_PID" 2> /dev/null && wait "$WM_PID" 2> /dev/null || true
  xvfb_stop
  rm -rf "$work"
}
xvfb_start "$work"
env HOME="$work/home" DISPLAY="$DISPLAY_NAME" openbox --sm-disable > "$work/openbox.log" 2>&1 &
WM_PID=$!
sleep 0.5
grab() { sleep 0.5; screen_grab "$work/$1.xwd"; }
box() { python3 "$top/tools/xwd-check.py" "$work/$1.xwd" --dark-box "$2" "$3" "$4" "$5"; }
# On failure the screen goes to $STYLES_TEST_SHOT (a PNG) when that is set.
fail() {
  echo "$*"
  if [ -n "${STYLES_TEST_SHOT:-}" ] && screen_grab "$work/failed.xwd"; then
    python3 "$top/tools/xwd-check.py" "$work/failed.xwd" 0 0 1 1 "$STYLES_TEST_SHOT" > /dev/null || true
  fi
  cat "$work/app.log"
  exit 1
}

# The dialog named NAME: sets X Y WIDTH HEIGHT.
dialog() {
  local id
  id=$(window_named "$1")
  [ -n "$id" ] || fail "no \"$1\" dialog came up"
  sleep 0.3
  eval "$(xdo getwindowgeometry --shell "$id" | grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9]+$')"
}
closed() {
  for _ in $(seq 100); do
    [ -z "$(xdo search --onlyvisible --name "^$1" 2> /dev/null)" ] && return 0
    sleep 0.05
  done
  fail "\"$1\" stayed open"
}
# A click as a person makes it: the menus of the bar open on a press and
# release with a pause between, which openbox passes on.
click() {
  xdo mousemove "$1" "$2"
  sleep 0.3
  xdo mousedown 1
  sleep 0.15
  xdo mouseup 1
  sleep 0.4
}
# The frame's menu bar: FX FY, left end of the bar and its text line (the
# geometry names the client's top below openbox's 23-pixel title).
frame_origin() {
  local X Y WIDTH HEIGHT
  eval "$(xdo getwindowgeometry --shell "$(window_named Tavelmir)" | grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9]+$')"
  FX=$X
  FY=$((Y - 12))
}
# Format > Style...: the menu's 16th item, 20 pixels an item, below four separators.
style_list() {
  click $((FX + 191)) "$FY"
  click $((FX + 207)) $((FY + 338))
  dialog "Document Style List"
}
# The dialog buttons, 74 x 22 pixels 6 apart, 8 from the lower right corner
# (the geometry's Y lies 23 pixels below the client's top under openbox):
# the Nth from the right of the dialog just named.
button() { click $((X + WIDTH - 8 - $1 * 80 + 6 + 37)) $((Y - 23 + HEIGHT - 8 - 11)); }
# The style list's OK, Apply, Cancel; the Edit Style dialog's OK, Cancel.
apply() {
  button 2
  closed "Document Style List"
}
save_as() { save_document_as "$1" || fail "nothing was saved to $1"; }
# The document closed with Ctrl+W, the frame with the window manager's Alt+F4.
quit() {
  xdo key ctrl+w
  sleep 0.5
  xdo key alt+F4
  for _ in $(seq 200); do kill -0 "$APP_PID" 2> /dev/null || break; sleep 0.05; done
  ! kill -0 "$APP_PID" 2> /dev/null || fail "the program did not end when its frame was closed"
  wait "$APP_PID" || fail "the program ended with $?"
  APP_PID=""
}

# ---- Styles
program_start "$work" "$work/first.log" "$program"
wait_for_line "$work/first.log" '^page ' || fail "the program painted no page"
read -r _ px py pw ph _ < <(grep '^page ' "$work/first.log")
[ -n "$(window_named Tavelmir)" ] || fail "no frame window came up"
frame_origin
xdo type --delay 20 "Alpha para"
xdo key Return
xdo type --delay 20 "Beta para"
xdo key Return
xdo type --delay 20 "Gamma para"
xdo key Up

style_list
xdo key alt+s
xdo type --delay 30 "Heading 2"
apply

xdo key Down
style_list
xdo key alt+n
dialog "Edit Style"
xdo key alt+n ctrl+a
xdo type --delay 10 "My Quote"
xdo key alt+f
dialog "Font Format"
xdo key alt+i
dialog "Font Format"
button 2
closed "Font Format"
dialog "Edit Style"
button 2
closed "Edit Style"
dialog "Document Style List"
apply

# Heading 2 modified: its paragraph, the second line, looks different at once.
grab unmodified
read -r left top_ _ _ < <(box unmodified $((px + 5)) $((py + 5)) $((pw - 10)) $((ph - 10)))
[ "$left" != none ] || fail "no text on the page"
# The second paragraph's line, below the first: capitals darken it.
# (its paragraph may stand apart by the style's spacing).
read -r b1 _ < <(python3 "$top/tools/xwd-check.py" "$work/unmodified.xwd" --lines "$left" "$top_" 300 100 | sed -n 2p)
[ -n "$b1" ] || fail "no second line below the first"
dark() { python3 "$top/tools/xwd-check.py" "$work/$1.xwd" --dark "$left" "$b1" 150 12; }
before=$(dark unmodified)
style_list
xdo key alt+s
xdo type --delay 30 "Heading 2"
xdo key alt+m
dialog "Edit Style"
xdo key alt+f
dialog "Font Format"
xdo key alt+a
dialog "Font Format"
# Return is the dialog's OK: all caps apply (headings are often bold already).
xdo key Return
closed "Font Format"
dialog "Edit Style"
button 2
closed "Edit Style"
dialog "Document Style List"
button 3
closed "Document Style List"
grab modified
after=$(dark modified)
python3 -c "import sys; sys.exit(0 if $after > $before * 1.1 else 1)" ||
  fail "the modified style's paragraph was not repainted in capitals at once (dark share $before, then $after)"

letter="$work/Styled.rtf"
save_as "$letter"
quit

[ "$(dump "$letter")" = $'Alpha para\nBeta para\nGamma para' ] || fail "the saved text: $(dump "$letter")"
python3 - "$letter" << 'EOF' || fail "the saved styles are wrong"
import re, sys
rtf = open(sys.argv[1], encoding="latin-1").read()
sheet = rtf[rtf.index("{\\stylesheet"):]
def style(name):
    end = sheet.find(" " + name + ";}")
    if end < 0: sys.exit("no style " + name)
    start = sheet.rindex("{\\s", 0, end)
    return re.match(r"\{\\s(\d+)", sheet[start:]).group(1), sheet[start:end]
h2, _ = style("heading 2")
quote, quote_text = style("My Quote")
if not re.search(r"\\i(?![a-z0-9])", quote_text): sys.exit("My Quote is not italic: " + quote_text)
# The control words in front of a paragraph's text, from the end of the one before.
def par(text):
    i = rtf.index(text)
    return rtf[max(rtf.rfind(m, 0, i) for m in ("\\\n", "\\par ", "\\pard")):i]
if not re.search(r"\\s%s(?!\d)" % h2, par("Beta para")): sys.exit("Beta is not Heading 2: " + par("Beta para"))
if re.search(r"\\s%s(?!\d)" % h2, par("Alpha para")): sys.exit("Alpha took Heading 2")
if not re.search(r"\\s%s(?!\d)" % quote, par("Gamma para")): sys.exit("Gamma is not My Quote: " + par("Gamma para"))
# Italic by its own format or by its style's, which the text does not switch off.
gamma = par("Gamma para")
if not re.search(r"\\i(?![a-z0-9])", gamma) and re.search(r"\\i0", gamma): sys.exit("Gamma is not italic: " + gamma)
EOF

# On the screen as in the file: the reopened page equals tvdump's rendering
# (right of the caret's column at the start of the text).
program_start "$work" "$work/second.log" "$program" "$letter"
wait_for_line "$work/second.log" '^page ' || fail "the saved document was not painted"
[ -n "$(window_named Tavelmir)" ] || fail "no frame window came up"
grab reopened
read -r _ x y w h ox oy < <(grep '^page ' "$work/second.log")
zoom=$(sed -n 's/^zoom //p' "$work/second.log")
dump --render 1 "$work/page.png" --zoom "$zoom" "$letter" > "$work/tvdump.log" 2>&1 || fail "$(cat "$work/tvdump.log")"
differing=$(python3 "$top/tools/xwd-check.py" "$work/reopened.xwd" --compare "$work/page.png" \
  $((x + left - px + 4)) "$y" $((w - left + px - 4)) "$h" $((ox + 10 + left - px + 4)) $((oy + 10)))
[ "$differing" -eq 0 ] || fail "$differing pixels of the styled page differ from tvdump --render"
quit

# ---- A later section's header and maximised windows
sections="$work/Sections.rtf"
printf '%s' '{\rtf1\ansi{\fonttbl{\f0 Arial;}}{\stylesheet{\s0 Normal;}{\s15\sbasedon0 header;}}' \
  '{\header\pard\plain\s15 Sec one head\par}\pard\plain\b\fs32 First body\par' \
  '\sect\sectd\sbkpage{\header\pard\plain\s15 Sec two head\par}\pard\plain\b\fs32 Second body\par}' > "$sections"
body=$(dump "$sections")
program_start "$work" "$work/third.log" "$program" "$sections"
wait_for_line "$work/third.log" '^page ' || fail "the two-section document was not painted"
[ -n "$(window_named Tavelmir)" ] || fail "no frame window came up"
frame_origin
grab maximised
read -r _ px py pw ph _ < <(grep '^page ' "$work/third.log")
placed=$(box maximised "$px" "$py" "$pw" "$ph")
[ "$placed" != none ] || fail "the document shows no text"

xdo key F8
sleep 0.5
xdo key F8
grab after-f8
[ "$(box after-f8 "$px" "$py" "$pw" "$ph")" = "$placed" ] || fail "F8 twice moved the document ($placed)"
xdo key ctrl+n
sleep 0.8
xdo key ctrl+w
grab after-close
[ "$(box after-close "$px" "$py" "$pw" "$ph")" = "$placed" ] ||
  fail "closing another maximised document moved this one ($placed, $(box after-close "$px" "$py" "$pw" "$ph"))"

# View > Header and Footer from section 2 (Ctrl+End at once: the document
# left after the close has the keyboard focus), typing, View > Header and
# Footer again.
xdo key ctrl+End
# View > Header and Footer (the menu's 17th item, below four separators) > its first item.
header_mode() {
  click $((FX + 93)) "$FY"
  click $((FX + 151)) $((FY + 354))
  click $((FX + 460)) $((FY + 354))
}
header_mode
xdo key Home
xdo type --delay 20 "Typed "
header_mode
headed="$work/Headed.rtf"
save_as "$headed"
quit

[ "$(dump "$headed")" = "$body" ] || fail "the body changed: $(dump "$headed")"
dump --page-text 1 "$headed" | grep -qx "header: Sec one head" || fail "page 1: $(dump --page-text 1 "$headed")"
dump --page-text 2 "$headed" | grep -qx "header: Typed Sec two head" || fail "page 2: $(dump --page-text 2 "$headed")"
python3 - "$headed" << 'EOF' || fail "the typed header text took the body's format"
import re, sys
rtf = open(sys.argv[1], encoding="latin-1").read()
i = rtf.index("Typed")
group = rtf[rtf.rindex("{\\header", 0, i):i]
if re.search(r"\\b(?![a-z0-9])|\\fs32", group): sys.exit(group)
EOF
echo "styles on the caret's paragraphs, an italic new style, a repainted modified style, section 2's header and maximised windows"
