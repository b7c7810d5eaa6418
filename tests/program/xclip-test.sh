#!/usr/bin/env bash
# The clipboard against xclip on a private Xvfb screen: runs the XclipInterop
# tests of the given test program there. Skips (77) without Xvfb or xclip.
set -euo pipefail
tests=$1
command -v Xvfb > /dev/null || { echo "xclip-test: Xvfb is not installed"; exit 77; }
command -v xclip > /dev/null || { echo "xclip-test: xclip is not installed"; exit 77; }
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null && wait "$xvfb_pid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
display=""
for n in $(seq $((100 + RANDOM % 400)) 600); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "xclip-test: no free display"; exit 77; }
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  kill -0 "$xvfb_pid" 2> /dev/null || { echo "xclip-test: Xvfb did not start"; cat "$work/xvfb.log"; exit 77; }
  sleep 0.05
done
[ -e "/tmp/.X11-unix/X${display#:}" ] || { echo "xclip-test: Xvfb did not start"; exit 77; }
out=$(env -u WAYLAND_DISPLAY DISPLAY="$display" QT_QPA_PLATFORM=xcb TAVELMIR_XCLIP=1 \
  "$tests" --gtest_filter='XclipInterop.*' 2>&1) || { echo "$out"; exit 1; }
echo "$out"
# Every case ran: none skipped.
if echo "$out" | grep -q '\[  SKIPPED \]'; then exit 1; fi
