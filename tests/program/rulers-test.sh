#!/usr/bin/env bash
# The rulers, the Columns and Bookmarks dialogs and the clip-name pop-up in
# the real program under Xvfb and openbox, driven by xdotool: View, Rulers,
# Horizontal Ruler hides and shows a painted ruler; the left indent box
# dragged one inch right saves \li1440 and one Ctrl+Z takes it back;
# Format, Columns... with "Two" saves \cols2; Shift+Alt+B, "intro", Add
# saves the bookmark; with ReplaceAsYouType on, "*sig" beside a clip
# "signature.rtf" opens the pop-up and Enter puts the clip's text in.
# Skips (77) when Xvfb, openbox or xdotool is missing.
#   rulers-test.sh PROGRAM TVDUMP
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
tvdump=$2
command -v xdotool > /dev/null || { echo "xdotool is not installed"; exit 77; }
work=$(mktemp -d)
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
trap 'xvfb_stop; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
xvfb_start "$work"
wm_start "$work"
grab() { sleep 0.5; screen_grab "$work/$1.xwd"; }
dark() { python3 "$top/tools/xwd-check.py" "$work/$1.xwd" --dark "$2" "$3" "$4" "$5"; }
fail() { echo "$*"; cat "$work/app.log"; echo "$work"; exit 1; }

# Inches, so that one inch is 96 pixels at 100 %; both rulers on.
store="$work/home/.config/Brevimark/registry"
mkdir -p "$(dirname "$store")"
key='Software\Brevimark\Tavelmir.1_x'
clips="$work/clips"
mkdir -p "$clips"
printf '%s' '{\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\fs20 Kind regards\par}' > "$clips/signature.rtf"
printf '%s\n' 'Brevimark registry 1' '[Software]' '[Software\Brevimark]' "[$key]" "[$key\\ClipLib]" \
  "s Folder=$clips/" 'i ReplaceAsYouType=1' "[$key\\General]" \
  'i Measurements=1' "[$key\\View]" 'i Ruler=1' 'i VerRuler=1' > "$store"

save_as() { save_document_as "$1"; }

program_start "$work" "$work/first.log" "$program"
wait_for_line "$work/first.log" '^ruler ' || fail "no horizontal ruler at start: $(cat "$work/first.log")"
read -r _ rx ry rw rh < <(grep '^ruler ' "$work/first.log")
read -r _ px _ _ _ ox _ < <(grep '^page ' "$work/first.log")
[ "$(sed -n 's/^zoom //p' "$work/first.log")" = 100 ] || fail "the document does not open at 100 %"
[ "$ox" -eq 0 ] || fail "the page's left edge is scrolled off"

# View > Rulers > Horizontal Ruler hides it, and again shows it.
menu_ruler() { xdo key alt+v; sleep 0.4; xdo key Down Down Right; sleep 0.4; xdo key Return; }
menu_ruler
grab hidden
menu_ruler
grab shown
# The ticks and labels: dark pixels along the ruler's box, none where it was hidden.
shown=$(dark shown $((px + 130)) $((ry + 5)) 400 13)
python3 -c "import sys; sys.exit(0 if float('$shown') > 0.01 else 1)" || fail "the shown ruler has no ticks ($shown)"
# Hiding it moved the text up over its strip: the strip's pixels changed.
read -r _ ctop _ cbottom < <(python3 "$top/tools/xwd-check.py" "$work/hidden.xwd" --changed "$work/shown.xwd")
[ "$ctop" -le $((ry + 5)) ] && [ "$cbottom" -ge $((ry + 18)) ] || fail "hiding and showing left the ruler's strip as it was"
# The left indent box under the text's left edge (1.25 inches in): its dark frame.
marker=$(dark shown $((px + 120 - 4)) $((ry + 18)) 9 6)
python3 -c "import sys; sys.exit(0 if float('$marker') > 0.3 else 1)" || fail "no left indent box at the margin ($marker)"

xdo type --delay 20 "Indented"
# The box dragged one inch right moves the first line and the left indent.
xdo mousemove $((px + 120)) $((ry + 20)) sleep 0.2 mousedown 1
for step in 24 48 72 96; do xdo mousemove $((px + 120 + step)) $((ry + 20)); sleep 0.05; done
xdo mouseup 1
sleep 0.3
doc1="$work/indent.rtf"
save_as "$doc1"
para() { grep -o '\\pard[^{}]*Indented' "$1"; }
para "$doc1" | grep -q '\\li1440' || fail "the dragged indent was not saved: $(para "$doc1")"
xdo key ctrl+z
sleep 0.3
doc2="$work/undone.rtf"
save_as "$doc2"
! para "$doc2" | grep -q '\\li1440' || fail "one Ctrl+Z did not take the indent back: $(para "$doc2")"

# Format > Columns..., "Two", OK.
xdo key alt+o
sleep 0.4
xdo key c
[ -n "$(window_named '^Columns$')" ] || fail "no Columns dialog came up"
sleep 0.4
xdo key alt+w
sleep 0.2
xdo key Return
sleep 0.5
doc3="$work/columns.rtf"
save_as "$doc3"
grep -q '\\cols2' "$doc3" || fail "two columns were not saved"

# Shift+Alt+B, "intro", Add.
xdo key shift+alt+b
[ -n "$(window_named '^Bookmarks$')" ] || fail "no Bookmarks dialog came up"
sleep 0.4
xdo key ctrl+a
xdo type --delay 20 "intro"
xdo key alt+a
sleep 0.5
doc4="$work/bookmark.rtf"
save_as "$doc4"
grep -q 'bkmkstart intro' "$doc4" || fail "the bookmark was not saved"

# "*sig" beside the clip "signature.rtf": the pop-up, and Enter puts the clip in.
xdo key ctrl+End Return
xdo type --delay 30 "*sig"
sleep 0.5
xdo key Return
sleep 0.5
doc5="$work/clip.rtf"
save_as "$doc5"
text=$(dump "$doc5")
grep -q 'Kind regards' <<< "$text" || fail "Enter did not put the clip in: $text"
! grep -q '\*sig' <<< "$text" || fail "the star word stayed: $text"

echo "rulers shown, indent dragged, saved and undone; two columns set; bookmark added; clip put in by name"
