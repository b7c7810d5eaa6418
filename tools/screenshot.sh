#!/usr/bin/env bash
# Starts the word processor under a private Xvfb screen, as tools/run.sh
# starts it, waits until its first document is painted and grabs the screen.
#   tools/screenshot.sh OUT.xwd [PROGRAM] [ARGS...]
# PROGRAM defaults to build/Tavelmir. The program's start-up log (menus,
# status bar, start-up time) is written beside OUT as OUT.log. Exit code 77:
# Xvfb could not start.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$1
program=${2:-$top/build/Tavelmir}
shift $(( $# >= 2 ? 2 : 1 ))
work=$(mktemp -d)
log="$out.log"
# shellcheck source=xvfb-session.sh
source "$top/tools/xvfb-session.sh"
trap 'xvfb_stop; rm -rf "$work"' EXIT
xvfb_start "$work"
display=$DISPLAY_NAME
program_start "$work" "$log" "$program" "$@"
app_pid=$APP_PID
for _ in $(seq 400); do
  grep -q '^status0' "$log" 2> /dev/null && break
  kill -0 "$app_pid" 2> /dev/null || { echo "screenshot: the program ended" >&2; cat "$work/app.log" >&2; exit 1; }
  sleep 0.05
done
grep -q '^status0' "$log" 2> /dev/null || { echo "screenshot: nothing was painted" >&2; cat "$work/app.log" >&2; exit 1; }
DISPLAY="$display" xdotool search --sync --onlyvisible --name "Tavelmir" > /dev/null
sleep 0.3
screen_grab "$out"
