#!/bin/bash
# Paints page 1 of every RTF and Word document of the corpus with tvdump
# --render and fails on any sanitizer report or crash. A file that cannot be
# opened may end in its message (exit 1); nothing may end otherwise.
# Usage: render-corpus.sh TVDUMP CORPUS   (exit 77: no corpus, skipped)
set -u
tvdump=$1
corpus=$2
if [ ! -d "$corpus/rtf" ] || [ ! -d "$corpus/doc" ]; then
  echo "no corpus at $corpus: skipped"
  exit 77
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
render() {
  local file=$1 out=$2
  local name
  name=$(basename "$file")
  QT_QPA_PLATFORM=offscreen timeout 300 "$tvdump" --render 1 "$out/$name.png" "$file" \
    >/dev/null 2>"$out/$name.err"
  local rc=$?
  if [ $rc -gt 1 ] || grep -qE 'Sanitizer|runtime error:' "$out/$name.err"; then
    echo "FAILED ($rc): $file"
    sed -n 1,20p "$out/$name.err"
  fi
}
export -f render
export tvdump
find "$corpus/rtf" "$corpus/doc" -type f \( -name '*.rtf' -o -name '*.doc' \) -print0 | sort -z |
  xargs -0 -P 4 -I{} bash -c 'render "$1" "$2"' _ {} "$out" >"$out/report.txt"
count=$(find "$corpus/rtf" "$corpus/doc" -type f \( -name '*.rtf' -o -name '*.doc' \) | wc -l)
if [ -s "$out/report.txt" ]; then
  cat "$out/report.txt"
  exit 1
fi
echo "$count documents painted without a report"
