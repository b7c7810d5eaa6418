#!/usr/bin/env bash
# Fails when a file of the Qt-free folders includes a Qt header outside a ui/ folder.
set -u
top=${1:-$(dirname "$0")/..}
cd "$top" || exit 2
hits=$(grep -r -l -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' \
         foundation document formats editing language pictures platform \
         shell/core commandbars/core dialogs/core setup/core 2>/dev/null \
       | grep -v -E '(^|/)ui/|^platform/qt/')
if [ -n "$hits" ]; then
  echo "Qt headers included in the Qt-free core:"
  echo "$hits"
  exit 1
fi
echo "Qt-free core: clean"
