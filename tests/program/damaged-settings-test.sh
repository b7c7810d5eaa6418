#!/usr/bin/env bash
# The program under Xvfb over a settings file with lines it cannot read: one
# warning comes up at start-up (a second start warns again, once), the
# program runs and commits its settings, and every damaged line is still in
# the file, byte for byte, after it has ended.
# Skips (77) when Xvfb cannot start.
#   damaged-settings-test.sh PROGRAM
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
command -v xdotool > /dev/null || { echo "xdotool is not installed"; exit 77; }
work=$(mktemp -d)
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
trap 'xvfb_stop; rm -rf "$work"' EXIT
xvfb_start "$work"

store="$work/home/.config/Brevimark/registry"
mkdir -p "$(dirname "$store")"
damaged=(
  'i Width=800'
  's Path=/home/u/doc%ZZ.rtf'
  'i Height=12x'
  'b Blob=0A0'
  '[Software\B'
)
printf '%s\n' 'Brevimark registry 1' '[Software]' '[Software\A]' 'i Zoom=150' '[Software\B' \
  'i Width=800' 's Path=/home/u/doc%ZZ.rtf' 'i Height=12x' 'b Blob=0A0' '[Software\C]' 'i Ok=1' > "$store"

warnings() { { DISPLAY="$DISPLAY_NAME" xdotool search --onlyvisible --name '^Warning$' 2> /dev/null || true; } | wc -l; }

run_once() {
  local log=$1 id shown=0
  program_start "$work" "$log" "$program"
  wait_for_line "$log" '^page ' || fail "the program painted no page"
  id=$(window_named '^Warning$')
  [ -n "$id" ] || fail "no warning came up"
  [ "$(warnings)" -eq 1 ] || fail "$(warnings) warnings came up"
  xdo windowfocus --sync "$id" key Return
  for _ in $(seq 40); do [ "$(warnings)" -eq 0 ] && break; sleep 0.05; done
  # Told once: nothing comes up again while the program runs.
  sleep 1
  shown=$(warnings)
  [ "$shown" -eq 0 ] || fail "the warning came up again"
  # The File menu's Exit ("E&xit"): the settings are committed at the end.
  xdo mousemove 20 8 click 1
  sleep 0.5
  xdo key x
  for _ in $(seq 200); do kill -0 "$APP_PID" 2> /dev/null || break; sleep 0.05; done
  ! kill -0 "$APP_PID" 2> /dev/null || fail "the program did not end through File, Exit"
  wait "$APP_PID" || fail "the program ended with $?"
  APP_PID=""
}

run_once "$work/first.log"
grep -q '^\[Software\\C\]$' "$store" || fail "the store lost its keys: $(cat "$store")"
[ "$(wc -l < "$store")" -gt 11 ] || fail "the program committed nothing: $(cat "$store")"
for line in "${damaged[@]}"; do
  [ "$(grep -cxF -- "$line" "$store")" -eq 1 ] || fail "damaged line '$line' not kept: $(cat "$store")"
done
run_once "$work/second.log"
for line in "${damaged[@]}"; do
  [ "$(grep -cxF -- "$line" "$store")" -eq 1 ] || fail "damaged line '$line' not kept at the second run"
done
echo "one warning at each start; the damaged lines are kept"
