#!/usr/bin/env bash
# The clipboard against xclip on a private Xvfb screen: runs the XclipInterop
# tests of the given test program there. Skips (77) without Xvfb or xclip.
set -euo pipefail
tests=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
command -v Xvfb > /dev/null || { echo "xclip-test: Xvfb is not installed"; exit 77; }
command -v xclip > /dev/null || { echo "xclip-test: xclip is not installed"; exit 77; }
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null && wait "$xvfb_pid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
xvfb_start "$work"
xvfb_pid=$XVFB_PID
display=$DISPLAY_NAME
out=$(env -u WAYLAND_DISPLAY DISPLAY="$display" QT_QPA_PLATFORM=xcb TAVELMIR_XCLIP=1 \
  "$tests" --gtest_filter='XclipInterop.*' 2>&1) || { echo "$out"; exit 1; }
echo "$out"
# Every case ran: none skipped.
if echo "$out" | grep -q '\[  SKIPPED \]'; then exit 1; fi
