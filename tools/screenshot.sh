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
command -v Xvfb > /dev/null || { echo "screenshot: Xvfb is not installed" >&2; exit 77; }
work=$(mktemp -d)
log="$out.log"
rm -f "$log"
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2> /dev/null && wait "$app_pid" 2> /dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null && wait "$xvfb_pid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# A display number nobody uses.
display=""
for n in $(seq $((100 + RANDOM % 400)) 600); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "screenshot: no free display" >&2; exit 77; }
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  kill -0 "$xvfb_pid" 2> /dev/null || { echo "screenshot: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 77; }
  sleep 0.05
done
[ -e "/tmp/.X11-unix/X${display#:}" ] || { echo "screenshot: Xvfb did not start" >&2; exit 77; }
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
env -u WAYLAND_DISPLAY DISPLAY="$display" QT_QPA_PLATFORM=xcb HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
  XDG_RUNTIME_DIR="$work/runtime" TAVELMIR_STARTUP_LOG="$log" "$program" "$@" > "$work/app.log" 2>&1 &
app_pid=$!
for _ in $(seq 400); do
  grep -q '^status0' "$log" 2> /dev/null && break
  kill -0 "$app_pid" 2> /dev/null || { echo "screenshot: the program ended" >&2; cat "$work/app.log" >&2; exit 1; }
  sleep 0.05
done
grep -q '^status0' "$log" 2> /dev/null || { echo "screenshot: nothing was painted" >&2; cat "$work/app.log" >&2; exit 1; }
DISPLAY="$display" xdotool search --sync --onlyvisible --name "Tavelmir" > /dev/null
sleep 0.3
DISPLAY="$display" xwd -root -silent > "$out"
