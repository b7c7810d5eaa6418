#!/usr/bin/env bash
# The desktop key state on a real X server: keys and a button held down by
# xdotool are down for the program's key-state source, and up once let go.
# Skips (77) when Xvfb or xdotool is missing.
#   key-state-test.sh TEST_PLATFORM_UI
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
tests=$1
command -v xdotool > /dev/null || { echo "xdotool is not installed"; exit 77; }
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
session_begin
env -u WAYLAND_DISPLAY DISPLAY="$DISPLAY_NAME" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" \
  "$tests" --gtest_filter='DesktopKeyState.OnX11*' > "$work/out.log" 2>&1 ||
  { cat "$work/out.log"; exit 1; }
grep -q '\[       OK \] DesktopKeyState.OnX11' "$work/out.log" || { cat "$work/out.log"; exit 1; }
echo "the X server's keys and buttons read as held and let go"
