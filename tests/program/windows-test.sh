#!/usr/bin/env bash
# The real program under Xvfb with openbox as window manager, keys and clicks
# from xdotool, checked on the screen's windows and pixels:
#   - the Edit menu shows the hot keys in a column at its right;
#   - Find opens centred at the frame's bottom edge, not over the menus, with
#     the keyboard in its box: typed text and Return select the match (Ctrl+C
#     then copies it), Escape closes it;
#   - Go To opens above the status bar with the keyboard in its box, and
#     Return moves the caret;
#   - Window > Cascade gives windows that fill the frame, Tile still does;
#   - Ctrl+O right after the last window closed opens the Open dialog;
#   - the tray button without a tray minimises the frame, and it comes back.
# Skips (77) when Xvfb, openbox, xdotool, xclip, xwininfo, xprop or
# ImageMagick's import is missing.
#   windows-test.sh PROGRAM
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
for tool in xdotool xclip xwininfo xprop import openbox; do
  command -v "$tool" > /dev/null || { echo "$tool is not installed"; exit 77; }
done
work=$(mktemp -d)
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
WM_PID=""
trap '[ -z "$WM_PID" ] || kill "$WM_PID" 2> /dev/null || true; xvfb_stop; rm -rf "$work"' EXIT
xvfb_start "$work"
DISPLAY="$DISPLAY_NAME" openbox --sm-disable > "$work/openbox.log" 2>&1 &
WM_PID=$!
for _ in $(seq 400); do
  DISPLAY="$DISPLAY_NAME" xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && break
  sleep 0.05
done
fail() { echo "FAIL: $*"; cat "$work/app.log"; exit 1; }
# A window's client box on the screen: X Y WIDTH HEIGHT (xwininfo: xdotool
# counts the decoration twice under openbox).
box() {
  DISPLAY="$DISPLAY_NAME" xwininfo -id "$1" |
    awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
active_name() { xdo getactivewindow getwindowname 2> /dev/null || true; }
wait_active() {
  for _ in $(seq 400); do
    case "$(active_name)" in "$1"*) return 0 ;; esac
    sleep 0.05
  done
  fail "the window '$1' is not active (the active one is '$(active_name)')"
}
wait_gone() {
  for _ in $(seq 400); do
    [ -z "$(xdo search --onlyvisible --name "$1" 2> /dev/null || true)" ] && return 0
    sleep 0.05
  done
  fail "the window '$1' did not close"
}
clipboard() { DISPLAY="$DISPLAY_NAME" timeout 3 xclip -o -selection clipboard 2> /dev/null || true; }
grab() { sleep 0.4; screen_grab "$work/$1.xwd" || fail "the screen could not be read"; }
# The share of white pixels of a box given in pixels.
white_share() {
  python3 "$top/tools/xwd-check.py" "$work/$1.xwd" \
    "$(python3 -c "print($2 / 1024)")" "$(python3 -c "print($3 / 768)")" \
    "$(python3 -c "print(($2 + $4) / 1024)")" "$(python3 -c "print(($3 + $5) / 768)")"
}

# The window NAME, active, centred on the frame and with its bottom edge
# between MIN and MAX pixels above the frame's, far below the menus.
at_bottom() {
  local name=$1 min=$2 max=$3 id x y w h off gap
  wait_active "$name"
  id=$(window_named "$name")
  read -r x y w h < <(box "$id")
  echo "$name: ${w}x$h at $x,$y"
  off=$(((x + w / 2) - (FX + FW / 2)))
  [ "${off#-}" -le 8 ] || fail "$name is not centred on the frame (off by $off)"
  gap=$((FY + FH - (y + h)))
  [ "$gap" -ge "$min" ] && [ "$gap" -le "$max" ] || fail "$name's bottom is $gap pixels above the frame's, not $min to $max"
  [ "$y" -gt $((FY + 60)) ] || fail "$name covers the frame's menus"
}

program_start "$work" "$work/start.log" "$program"
wait_for_line "$work/start.log" '^page ' || fail "the program painted no page"
frame=$(window_named '^Tavelmir')
[ -n "$frame" ] || fail "no frame window came up"
wait_active Tavelmir
read -r FX FY FW FH < <(box "$frame")
echo "frame: ${FW}x$FH at $FX,$FY"

# ---- The Edit menu's key column: dark text from top to bottom at its right.
before=$(xdo search --onlyvisible --class Tavelmir | sort)
xdo key alt+e
menu=""
for _ in $(seq 400); do
  menu=$(comm -13 <(echo "$before") <(xdo search --onlyvisible --class Tavelmir | sort) | head -1)
  [ -n "$menu" ] && break
  sleep 0.05
done
[ -n "$menu" ] || fail "no Edit menu came up"
read -r MX MY MW MH < <(box "$menu")
grab menu
read -r keys < <(python3 "$top/tools/xwd-check.py" "$work/menu.xwd" --dark-box $((MX + MW - 70)) "$MY" 48 "$MH")
echo "the Edit menu (${MW}x$MH at $MX,$MY): text at its right in $keys"
[ "$keys" != none ] || fail "the Edit menu shows no hot keys at its right"
read -r _ KT _ KB <<< "$keys"
[ $((KB - KT)) -gt $((MH / 2)) ] || fail "the Edit menu's key column covers only rows $KT..$KB"
xdo key Escape
sleep 0.2
xdo key Escape
for _ in $(seq 400); do [ "$(xdo search --onlyvisible --class Tavelmir | sort)" = "$before" ] && break; sleep 0.05; done

# ---- Find: a line of text, then Ctrl+F from the start.
xdo mousemove $((FX + FW / 2)) $((FY + FH / 2)) click 1
xdo type --delay 20 "one cat two cat"
xdo key ctrl+Home
xdo key ctrl+f
at_bottom "Find / Replace" 0 12
xdo type --delay 20 "cat"
xdo key Return
sleep 0.3
xdo key Escape
wait_active Tavelmir
xdo key ctrl+c
sleep 0.3
[ "$(clipboard)" = "cat" ] || fail "Return in Find did not select the match (the clipboard holds '$(clipboard)')"
echo "Find placed, focused, found on Return"

# ---- Go To: page 1 from the end of the line; Shift+End then copies the line.
xdo key End
xdo key ctrl+shift+g
# Above the status bar: its height off the frame's bottom.
at_bottom "Go To" 12 60
xdo type "1"
xdo key Return
sleep 0.3
xdo key Escape
wait_active Tavelmir
xdo key shift+End ctrl+c
sleep 0.3
# AutoCorrect capitalised the sentence's first word as it was typed.
[ "$(clipboard)" = "One cat two cat" ] || fail "Return in Go To did not move the caret to page 1 (copied '$(clipboard)')"
echo "Go To placed, focused, went on Return"

# ---- Cascade and Tile over three windows: the front one fills the frame's
# lower right, which small windows would leave grey.
xdo key ctrl+n
sleep 0.5
xdo key ctrl+n
sleep 0.5
for how in c h; do
  xdo key alt+w
  sleep 0.4
  xdo key "$how"
  grab "window-$how"
  share=$(white_share "window-$how" $((FX + FW / 2)) $((FY + FH / 2)) $((FW / 3)) $((FH / 4)))
  echo "Window > $how: white share of the frame's lower right $share"
  python3 -c "import sys; sys.exit(0 if $share > 0.5 else 1)" || fail "after Window > $how the windows leave the frame empty"
done

# ---- Ctrl+O right after the last window closed.
for _ in 1 2 3; do
  xdo key ctrl+w
  sleep 0.5
  if [ -n "$(xdo search --onlyvisible --name '^Confirm' 2> /dev/null || true)" ]; then
    xdo key n
    sleep 0.4
  fi
done
xdo key ctrl+o
[ -n "$(window_named 'Open Document')" ] || fail "Ctrl+O after the last window closed opened nothing"
xdo key Escape
wait_gone 'Open Document'
echo "Ctrl+O answers at the first press"

# ---- The tray button where there is no tray: minimised, then back.
wait_active Tavelmir
xdo mousemove $((FX + FW - 12)) $((FY + 10)) click 1
# The frame's WM_STATE reaches STATE (Iconic, Normal) within 20 s.
frame_state() {
  local state=""
  for _ in $(seq 400); do
    state=$(DISPLAY="$DISPLAY_NAME" xprop -id "$frame" WM_STATE 2> /dev/null | grep 'window state' || true)
    case "$state" in *"$1"*) return 0 ;; esac
    sleep 0.05
  done
  echo "$state"
  return 1
}
frame_state Iconic || fail "the tray button did not minimise the frame"
xdo windowactivate "$frame" 2> /dev/null || xdo windowmap "$frame"
frame_state Normal || fail "the minimised frame did not come back"
echo "the tray button minimises the frame and it comes back"
