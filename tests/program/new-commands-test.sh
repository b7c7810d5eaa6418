#!/usr/bin/env bash
# The notice of new commands in the real program under Xvfb and openbox: a
# first start shows none; a start after an older version (the store's
# LastRunVer put back to 1.5.0.3) shows "New Commands" over the frame, and
# Close takes it away; File > Exit then stores the running version, so the
# next start shows none again.
# Skips (77) when Xvfb, openbox or xdotool is missing.
#   new-commands-test.sh PROGRAM
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
command -v xdotool > /dev/null || { echo "xdotool is not installed"; exit 77; }
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
session_begin wm
store="$work/home/.config/Brevimark/registry"
notice() { xdo search --onlyvisible --name '^New Commands$' 2> /dev/null | head -1 || true; }

# Starts the program; tells whether the notice came up; ends it by File > Exit.
run() {
  program_start "$work" "$work/start.log" "$program"
  wait_for_line "$work/start.log" '^page ' || fail "the program painted no page"
  frame=$(window_named Tavelmir)
  [ -n "$frame" ] || fail "no frame window came up"
  shown=""
  for _ in $(seq 40); do
    shown=$(notice)
    [ -n "$shown" ] && break
    sleep 0.05
  done
  if [ -n "$shown" ]; then
    sleep 0.3
    xdo windowfocus --sync "$shown" key Return  # Close is the default button
    for _ in $(seq 100); do [ -z "$(notice)" ] && break; sleep 0.05; done
    [ -z "$(notice)" ] || fail "Close did not take the notice away"
  fi
  exit_by_menu "$frame" || fail "File, Exit did not end the program well"
  [ -n "$shown" ]
}

! run || fail "a first start showed the notice of new commands"
running=$(sed -n 's/^i LastRunVer=//p' "$store")
[ -n "$running" ] || fail "the store holds no LastRunVer"
sed -i 's/^i LastRunVer=.*/i LastRunVer=10500003/' "$store"
run || fail "a start after version 1.5.0.3 showed no notice of new commands"
grep -qx "i LastRunVer=$running" "$store" || fail "File > Exit did not store the running version $running"
! run || fail "the notice came up again after the version had run"
echo "the notice shows once after an older version, and not on a first start"
