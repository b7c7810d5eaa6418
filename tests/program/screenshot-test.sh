#!/usr/bin/env bash
# The program under Xvfb: the menu bar shows the top menus of "MAIN", the
# status bar the caret's page and section, the document a white page.
# Skips (77) when Xvfb cannot start.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rc=0
bash "$top/tools/screenshot.sh" "$work/screen.xwd" "$program" || rc=$?
[ "$rc" -eq 0 ] || exit "$rc"
log="$work/screen.xwd.log"
expected=$'menu &File\nmenu &Edit\nmenu &View\nmenu &Insert\nmenu F&ormat\nmenu &Tools\nmenu &Window\nmenu &Help'
menus=$(grep '^menu ' "$log")
[ "$menus" = "$expected" ] || { echo "menus: $menus"; exit 1; }
grep -qx 'status0  Page 1/1   Sec 1/1' "$log" || { echo "status bar: $(grep status0 "$log")"; exit 1; }
grep -q '^first-paint-ms [0-9]' "$log" || { echo "no start-up time logged"; exit 1; }
# The middle of the screen is the blank page.
white=$(python3 "$top/tools/xwd-check.py" "$work/screen.xwd" 0.2 0.2 0.6 0.6)
python3 -c "import sys; sys.exit(0 if float('$white') > 0.95 else 1)" || { echo "white share $white"; exit 1; }
echo "frame, menus, status bar and a white page are there"
