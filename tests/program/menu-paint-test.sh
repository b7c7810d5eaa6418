#!/usr/bin/env bash
# The real program under a bare Xvfb (no window manager), clicks and keys
# from xdotool: the File menu opened with a click, the Format menu with Alt
# then O, and its Paragraph... item's dialog are painted on the screen:
# each window's box is mostly a light background with dark text in it, not
# a rectangle of one colour.
# Skips (77) when Xvfb, xdotool or ImageMagick's import is missing.
#   menu-paint-test.sh PROGRAM
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
command -v xdotool > /dev/null || { echo "xdotool is not installed"; exit 77; }
command -v import > /dev/null || { echo "ImageMagick's import is not installed"; exit 77; }
work=$(mktemp -d)
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
trap 'xvfb_stop; rm -rf "$work"' EXIT
xvfb_start "$work"
visible() { xdo search --onlyvisible --class Tavelmir 2> /dev/null | sort || true; }

# The program's window that came up since the list in FILE: X Y WIDTH HEIGHT.
new_window() {
  local id="" X Y WIDTH HEIGHT
  for _ in $(seq 100); do
    id=$(comm -13 "$1" <(visible) | head -1)
    [ -n "$id" ] && break
    sleep 0.05
  done
  [ -n "$id" ] || return 1
  eval "$(xdo getwindowgeometry --shell "$id" | grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9]+$')"
  echo "$X $Y $WIDTH $HEIGHT"
}

# The box of the window NAME on the screen: its commonest colour light and
# over a fifth of it, dark pixels (text, frames) in it but no more than half.
check_painted() {
  local name=$1 x=$2 y=$3 w=$4 h=$5 colour share dark r g b
  sleep 0.4
  screen_grab "$work/$name.xwd" || fail "the screen could not be read"
  read -r colour share dark < <(python3 "$top/tools/xwd-check.py" "$work/$name.xwd" --painted "$x" "$y" "$w" "$h")
  echo "$name: $colour $share $dark"
  IFS=, read -r r g b <<< "$colour"
  python3 -c "import sys; sys.exit(0 if $r + $g + $b > 3 * 160 and $share > 0.2 and 0.005 < $dark < 0.5 else 1)" ||
    fail "$name (${w}x$h at $x,$y) is not painted: commonest colour $colour over $share, dark share $dark"
}

program_start "$work" "$work/start.log" "$program"
wait_for_line "$work/start.log" '^page ' || fail "the program painted no page"
[ -n "$(window_named Tavelmir)" ] || fail "no frame window came up"
visible > "$work/frame.ids"

# The File menu's title stands first in the menu bar.
xdo mousemove 20 8 click 1
read -r x y w h < <(new_window "$work/frame.ids") || fail "no File menu came up"
check_painted "the File menu" "$x" "$y" "$w" "$h"
xdo key Escape
sleep 0.3
xdo key Escape
for _ in $(seq 100); do [ "$(visible)" = "$(cat "$work/frame.ids")" ] && break; sleep 0.05; done

# Alt alone enters the menu bar; O opens F&ormat with its first item,
# Font..., current; Paragraph... is next.
xdo key alt
sleep 0.3
xdo key o
read -r x y w h < <(new_window "$work/frame.ids") || fail "no Format menu came up"
check_painted "the Format menu" "$x" "$y" "$w" "$h"
xdo key Down
sleep 0.2
xdo key Return
dialog=$(window_named "Paragraph Format")
[ -n "$dialog" ] || fail "no Paragraph dialog came up"
eval "$(xdo getwindowgeometry --shell "$dialog" | grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9]+$')"
check_painted "the Paragraph dialog" "$X" "$Y" "$WIDTH" "$HEIGHT"
xdo key Escape
echo "the File and Format menus and the Paragraph dialog are painted"
