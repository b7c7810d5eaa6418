#!/usr/bin/env bash
# Two starts of the program on real sockets: the second hands its files,
# relative and long names, to the first and ends; one of another session
# starts alone.
set -euo pipefail
program=$1
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; wait "$p" 2> /dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/runtime" "$work/docs"
# shellcheck source=../../tools/xvfb-session.sh
source "$(cd "$(dirname "$0")/../.." && pwd)/tools/xvfb-session.sh"
# A person who turned the start-up tips off: no tips window stands over the first start.
tips_off "$work/home"
chmod 700 "$work/runtime"
export QT_QPA_PLATFORM=offscreen HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
unset DISPLAY WAYLAND_DISPLAY
# A relative name of more than 300 characters (each part within the file system's limit).
part=$(printf 'n%.0s' $(seq 100))
long="$part/$part/$part.rtf"
mkdir -p "$work/docs/$part/$part"
for f in a.rtf b.rtf "$long"; do printf '{\\rtf1\\ansi Text\\par}' > "$work/docs/$f"; done

wait_for() {  # file pattern
  for _ in $(seq 400); do grep -q "$2" "$1" 2> /dev/null && return 0; sleep 0.05; done
  echo "timed out waiting for '$2' in $1"; cat "$1" 2> /dev/null; return 1
}

TAVELMIR_STARTUP_LOG="$work/first.log" "$program" > "$work/first.out" 2>&1 &
pids+=($!)
wait_for "$work/first.log" '^status0'

(cd "$work/docs" && TAVELMIR_STARTUP_LOG="$work/second.log" timeout 30 "$program" a.rtf "$long") > "$work/second.out" 2>&1 \
  || { echo "the second start failed"; cat "$work/second.out"; exit 1; }
[ ! -e "$work/second.log" ] || { echo "the second start showed a frame"; cat "$work/second.log"; exit 1; }
wait_for "$work/first.log" "^open $work/docs/a.rtf\$"
wait_for "$work/first.log" "^open $work/docs/$long\$"

# The folder is private and the socket owner-only.
folder=$(find "$work/runtime" -mindepth 1 -maxdepth 1 -type d -name 'Tavelmir-*')
[ "$(stat -c %a "$folder")" = 700 ] || { echo "folder mode $(stat -c %a "$folder")"; exit 1; }
for s in "$folder"/*.sock; do [ "$(stat -c %a "$s")" = 600 ] || { echo "socket mode $(stat -c %a "$s")"; exit 1; }; done

# Another session opens its own frame.
(cd "$work/docs" && TAVELMIR_STARTUP_LOG="$work/third.log" exec "$program" -SessionName other b.rtf) > "$work/third.out" 2>&1 &
pids+=($!)
wait_for "$work/third.log" "^status0" || { cat "$work/third.out"; exit 1; }
wait_for "$work/third.log" "^open $work/docs/b.rtf\$"
echo "files handed over whole; another session starts alone"
