#!/usr/bin/env bash
# The program under Xvfb with a document on its command line: the document
# bar names it and its first page shows text (dark pixels) on white. A few
# corpus RTF documents are used when the corpus is there, else a fixture;
# with tvdump given, the page on the screen is pixel-equal to its rendering
# at the zoom the window shows.
# Skips (77) when Xvfb cannot start.
#   document-test.sh PROGRAM [CORPUS] [TVDUMP]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
corpus=${2:-}
tvdump=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check() {
  local document=$1 name log shown x y w h ox oy zoom dark differing rc=0
  name=$(basename "$document")
  bash "$top/tools/screenshot.sh" "$work/screen.xwd" "$program" "$document" || rc=$?
  [ "$rc" -eq 0 ] || exit "$rc"
  log="$work/screen.xwd.log"
  # The button's caption is the name, or its beginning and "..." where it is too wide.
  shown=$(sed -n 's/^docbar //p' "$log")
  case "$shown" in
    "$name") ;;
    *...) [ "${name#"${shown%...}"}" != "$name" ] || { echo "$name: document bar: $shown"; exit 1; } ;;
    *) echo "$name: document bar: ${shown:-none}"; exit 1 ;;
  esac
  read -r _ x y w h ox oy < <(grep '^page ' "$log")
  [ "$w" -gt 100 ] && [ "$h" -gt 100 ] || { echo "$name: page on screen: $x $y $w $h"; exit 1; }
  dark=$(python3 "$top/tools/xwd-check.py" "$work/screen.xwd" --dark "$x" "$y" "$w" "$h")
  python3 -c "import sys; sys.exit(0 if 0.0003 < float('$dark') < 0.5 else 1)" ||
    { echo "$name: dark share on the page $dark"; exit 1; }
  if [ -n "$tvdump" ] && [ -x "$tvdump" ]; then
    # At the zoom the document opened with (a document may keep its own).
    zoom=$(sed -n 's/^zoom //p' "$log")
    ASAN_OPTIONS=detect_leaks=0 "$tvdump" --render 1 "$work/page.png" --zoom "$zoom" "$document" > "$work/tvdump.log" 2>&1 ||
      { cat "$work/tvdump.log"; exit 1; }
    # The renderer leaves 10 pixels around the page.
    differing=$(python3 "$top/tools/xwd-check.py" "$work/screen.xwd" --compare "$work/page.png" "$x" "$y" "$w" "$h" \
      $((ox + 10)) $((oy + 10)))
    [ "$differing" -eq 0 ] || { echo "$name: $differing pixels of the page differ from tvdump --render"; exit 1; }
  fi
  echo "\"$name\" is on the document bar and its page shows text (dark share $dark)"
}

checked=0
for name in tika_testRTF.rtf tika_testComment.rtf tika_testFontAfterBufferedText.rtf; do
  [ -n "$corpus" ] && [ -f "$corpus/rtf/$name" ] || continue
  cp "$corpus/rtf/$name" "$work/$name"
  check "$work/$name"
  checked=$((checked + 1))
done
if [ "$checked" -eq 0 ]; then
  document="$work/Fixture Letter.rtf"
  {
    printf '{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs28 '
    for _ in $(seq 40); do printf 'Dear reader, these words stand on the first page. '; done
    printf '\\par}'
  } > "$document"
  check "$document"
fi
