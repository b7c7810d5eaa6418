#!/usr/bin/env bash
# Start-up time of the word processor on the machine's own fonts: ten starts
# under Xvfb, each until its first window is painted (as the program logs
# it), and their median.
#   tools/startup-time.sh [PROGRAM [ARGS...]]
# ARGS go to the program (a document to open). Without PROGRAM the optimised
# build/ is built first, as tools/run.sh does.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-}
[ $# -gt 0 ] && shift
if [ -z "$program" ]; then
  "$top/tools/bootstrap.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVELMIR_TESTS=OFF > /dev/null
  program=$top/build/Tavelmir
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
times=()
for i in $(seq 10); do
  bash "$top/tools/screenshot.sh" "$work/run$i.xwd" "$program" "$@"
  times+=("$(awk '/^first-paint-ms/ {print $2}' "$work/run$i.xwd.log")")
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(printf '%s\n' "$sorted" | awk '{a[NR]=$1} END {print (a[5] + a[6]) / 2}')
echo "start-up to the first painted window, ms: $(echo $sorted)"
echo "median: $median ms"
