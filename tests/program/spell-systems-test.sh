#!/usr/bin/env bash
# The setup program's hand-over of spell-check systems: each start with
# "-iscs FILE" appends the file to the user's installed systems and ends
# without showing a frame.
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
export QT_QPA_PLATFORM=offscreen HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
unset DISPLAY WAYLAND_DISPLAY
for system in /opt/t/English.qsc "/opt/t/Deutsch Neu.qsc"; do
  TAVELMIR_STARTUP_LOG="$work/start.log" timeout 30 "$program" -iscs "$system" > "$work/out" 2>&1 ||
    { echo "the start with -iscs failed"; cat "$work/out"; exit 1; }
  [ ! -e "$work/start.log" ] || { echo "the start with -iscs showed a frame"; cat "$work/start.log"; exit 1; }
done
grep -rqF "Systems=;/opt/t/English.qsc;/opt/t/Deutsch Neu.qsc" "$work/home/.config/Brevimark" ||
  { echo "the systems were not recorded"; cat "$work/home/.config/Brevimark/"* 2> /dev/null; exit 1; }
echo "both spell-check systems recorded"
