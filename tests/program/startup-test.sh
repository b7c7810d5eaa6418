#!/usr/bin/env bash
# The program starts on the machine's own fonts, with no document and with
# a long one, and paints its window: the first page is a white page with
# no document and shows text with the long one. Prints the time to the
# first painted window of each start (the figure tools/startup-time.sh
# takes the median of). Skips (77) when Xvfb cannot start.
#   startup-test.sh PROGRAM MKLONGDOC
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
mklongdoc=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$mklongdoc" "$work/long.rtf" > /dev/null

check() {
  local what=$1 log x y w h share dark rc=0
  shift
  bash "$top/tools/screenshot.sh" "$work/screen.xwd" "$program" "$@" || rc=$?
  [ "$rc" -eq 0 ] || exit "$rc"
  log="$work/screen.xwd.log"
  grep -q '^first-paint-ms [0-9]' "$log" || { echo "$what: no start-up time logged"; exit 1; }
  read -r _ x y w h _ < <(grep '^page ' "$log") || { echo "$what: no page on the screen"; exit 1; }
  [ "$w" -gt 100 ] && [ "$h" -gt 100 ] || { echo "$what: page on screen: $x $y $w $h"; exit 1; }
  # A window nobody painted is one colour; the page is white with dark text.
  read -r colour share dark < <(python3 "$top/tools/xwd-check.py" "$work/screen.xwd" --painted "$x" "$y" "$w" "$h")
  [ "$colour" = "255,255,255" ] || { echo "$what: the page is $colour, not white"; exit 1; }
  case "$what" in
    "no document")
      python3 -c "import sys; sys.exit(0 if float('$share') > 0.95 else 1)" || { echo "$what: white share $share"; exit 1; } ;;
    *)
      python3 -c "import sys; sys.exit(0 if 0.0003 < float('$dark') < 0.5 else 1)" ||
        { echo "$what: dark share on the page $dark"; exit 1; } ;;
  esac
  echo "$what: painted, $(sed -n 's/^first-paint-ms //p' "$log") ms to the first painted window"
}

check "no document"
check "long document" "$work/long.rtf"
