#!/usr/bin/env bash
# The program under Xvfb with a document on its command line: the document
# bar names it and its first page shows text (dark pixels) on white. A
# corpus RTF document is used when the corpus is there, else a fixture.
# Skips (77) when Xvfb cannot start.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
corpus=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
document="$work/Fixture Letter.rtf"
if [ -n "$corpus" ] && [ -f "$corpus/rtf/tika_testRTF.rtf" ]; then
  document="$work/tika_testRTF.rtf"
  cp "$corpus/rtf/tika_testRTF.rtf" "$document"
else
  {
    printf '{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs28 '
    for _ in $(seq 40); do printf 'Dear reader, these words stand on the first page. '; done
    printf '\\par}'
  } > "$document"
fi
rc=0
bash "$top/tools/screenshot.sh" "$work/screen.xwd" "$program" "$document" || rc=$?
[ "$rc" -eq 0 ] || exit "$rc"
log="$work/screen.xwd.log"
name=$(basename "$document")
grep -qxF "docbar $name" "$log" || { echo "document bar: $(grep '^docbar' "$log" || echo none)"; exit 1; }
read -r _ x y w h < <(grep '^page ' "$log")
[ "$w" -gt 100 ] && [ "$h" -gt 100 ] || { echo "page on screen: $x $y $w $h"; exit 1; }
dark=$(python3 "$top/tools/xwd-check.py" "$work/screen.xwd" --dark "$x" "$y" "$w" "$h")
python3 -c "import sys; sys.exit(0 if 0.0003 < float('$dark') < 0.5 else 1)" || { echo "dark share on the page $dark"; exit 1; }
echo "\"$name\" is on the document bar and its page shows text (dark share $dark)"
