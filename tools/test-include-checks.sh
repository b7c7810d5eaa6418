#!/usr/bin/env bash
# Shows that the include checks and the one-rule check hold on the tree and
# fail on a planted breach: each plant goes into a copy of the tree's sources,
# one at a time, and the check must name the file.
#   tools/test-include-checks.sh [top]
set -u
top=$(cd "${1:-$(dirname "$0")/..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

for check in check-floors.sh check-qt-free.sh check-one-rule.sh; do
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
check-floors.sh|document/model/Planted.cpp|#include "shell/core/ShellState.h"
check-floors.sh|formats/rtf/Planted.cpp|#include "shell/core/commands/CommandManager.h"
check-floors.sh|formats/files/Planted.cpp|#include "editing/OperationManager.h"
check-floors.sh|editing/Planted.cpp|#include "shell/core/ShellState.h"
check-floors.sh|editing/fields/Planted.h|#include "commandbars/core/ClipboardManager.h"
check-floors.sh|platform/Planted.h|#include "platform/posix/FileRegistry.h"
check-floors.sh|platform/Planted.cpp|#include "platform/fake/FaultyFileSystem.h"
check-floors.sh|formats/Planted.cpp|#include "platform/posix/PosixFiles.h"
check-floors.sh|tools/tvdump/Planted.cpp|#include "platform/qt/QtCanvas.h"
check-qt-free.sh|document/Planted.cpp|#include <QString>
check-qt-free.sh|foundation/Planted.cpp|#include <unistd.h>
check-qt-free.sh|formats/Planted.cpp|#include <sys/stat.h>
check-qt-free.sh|pictures/Planted.cpp|#include <dirent.h>
check-one-rule.sh|formats/Planted.cpp|const double days = seconds / 86400.0;
check-one-rule.sh|dialogs/Planted.cpp|const int32_t mm = twips * 2540 / 1440;
check-one-rule.sh|pictures/Planted.cpp|const int32_t w = static_cast<int32_t>(std::lround(width));
check-one-rule.sh|shell/core/commands/Planted.cpp|    case 290: return;
'
while IFS='|' read -r check file line; do
  [ -z "$check" ] && continue
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  (cd "$top" && git ls-files '*.h' '*.cpp' resources/Commands.txt | tar -cf - -T -) | (cd "$work/tree" && tar -xf -)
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
