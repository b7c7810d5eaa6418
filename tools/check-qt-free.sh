#!/usr/bin/env bash
# Fails when a file of the Qt-free folders includes a Qt header outside a ui/
# folder, or an operating-system header outside platform/posix/ (the core
# reaches the system through the interfaces of platform/).
set -u
top=${1:-$(dirname "$0")/..}
cd "$top" || exit 2
core="foundation document formats editing language pictures platform shell/core commandbars/core dialogs/core setup/core"
status=0
# shellcheck disable=SC2086
qt=$(grep -r -l -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' $core 2>/dev/null \
       | grep -v -E '(^|/)ui/|^platform/qt/')
if [ -n "$qt" ]; then
  echo "Qt headers included in the Qt-free core:"
  echo "$qt"
  status=1
fi
# shellcheck disable=SC2086
os=$(grep -r -l -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(unistd\.h|sys/|fcntl\.h|dirent\.h|pwd\.h)' $core 2>/dev/null \
       | grep -v -E '^platform/posix/')
if [ -n "$os" ]; then
  echo "Operating-system headers included outside platform/posix/:"
  echo "$os"
  status=1
fi
[ "$status" = 0 ] && echo "Qt-free core: clean"
exit "$status"
