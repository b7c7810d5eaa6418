#!/usr/bin/env bash
# Shows that the include checks hold on the tree and fail on a planted wrong
# include: each plant goes into a copy of the tree's sources, one at a time,
# and the check must name the file.
#   tools/test-include-checks.sh [top]
set -u
top=$(cd "${1:-$(dirname "$0")/..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

for check in check-floors.sh check-qt-free.sh; do
  if ! out=$(bash "$top/tools/$check" "$top"); then
    echo "FAIL: $check does not pass on the tree:"
    echo "$out"
    fail=1
  fi
done

# check | file to plant in | the include line
plants='
check-floors.sh|foundation/Planted.h|#include "document/model/Document.h"
check-floors.sh|foundation/Planted.cpp|#include "shell/core/ShellRoutines.h"
check-floors.sh|foundation/Planted.cpp|#include "formats/rtf/RtfReader.h"
check-floors.sh|document/layout/Planted.cpp|#include "formats/files/LoadDocument.h"
check-floors.sh|document/Planted.h|#include "editing/Anything.h"
check-floors.sh|platform/Planted.h|#include "platform/posix/FileRegistry.h"
check-floors.sh|platform/Planted.cpp|#include "platform/fake/FaultyFileSystem.h"
check-floors.sh|formats/Planted.cpp|#include "platform/posix/PosixFiles.h"
check-floors.sh|tools/tvdump/Planted.cpp|#include "platform/qt/QtCanvas.h"
check-qt-free.sh|document/Planted.cpp|#include <QString>
check-qt-free.sh|foundation/Planted.cpp|#include <unistd.h>
check-qt-free.sh|formats/Planted.cpp|#include <sys/stat.h>
check-qt-free.sh|pictures/Planted.cpp|#include <dirent.h>
'
while IFS='|' read -r check file line; do
  [ -z "$check" ] && continue
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  (cd "$top" && git ls-files '*.h' '*.cpp' | tar -cf - -T -) | (cd "$work/tree" && tar -xf -)
  mkdir -p "$work/tree/$(dirname "$file")"
  printf '%s\n' "$line" >> "$work/tree/$file"
  if out=$(bash "$top/tools/$check" "$work/tree"); then
    echo "FAIL: $check passes with $file planted: $line"
    fail=1
  elif ! grep -q "$file" <<< "$out"; then
    echo "FAIL: $check fails with $file planted but does not name it:"
    echo "$out"
    fail=1
  else
    echo "ok: $check refuses $file: $line"
  fi
done <<< "$plants"
exit "$fail"
