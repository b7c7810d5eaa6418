#!/usr/bin/env bash
# The real program under a bare Xvfb at twice the density (QT_SCALE_FACTOR=2):
# the page's text is painted at the screen's pixels, its edges as sharp as
# the menu bar's, not a picture scaled up in two-by-two blocks.
# Skips (77) when Xvfb is missing.
#   density-test.sh PROGRAM
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
work=$(mktemp -d)
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
trap 'xvfb_stop; rm -rf "$work"' EXIT
xvfb_start "$work"

{
  printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 '
  for i in $(seq 60); do printf 'Line %d of a page with round letters: aeo sgc wmv QRS 0369.\\par ' "$i"; done
  printf '}'
} > "$work/text.rtf"
QT_SCALE_FACTOR=2 program_start "$work" "$work/start.log" "$program" "$work/text.rtf"
wait_for_line "$work/start.log" '^page ' || fail "the program painted no page"
[ -n "$(window_named Tavelmir)" ] || fail "no frame window came up"
sleep 1
screen_grab "$work/screen.xwd" || fail "the screen could not be read"
# The menu bar is the top strip of the screen; the page's text fills the middle.
menus=$(python3 "$top/tools/xwd-check.py" "$work/screen.xwd" --sharpness 0 0 500 40)
page=$(python3 "$top/tools/xwd-check.py" "$work/screen.xwd" --sharpness 150 300 700 400)
echo "sharpness: menus $menus, page $page"
python3 -c "import sys; sys.exit(0 if $menus > 0.2 and $page > 0.2 and $page > $menus / 2 else 1)" ||
  fail "the page's text is blurred at twice the density: sharpness $page against the menus' $menus"
echo "the page is as sharp as the menus at twice the density"
