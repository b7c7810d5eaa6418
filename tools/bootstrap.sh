#!/usr/bin/env bash
# Shared set-up of tools/run.sh and tools/test.sh: installs the Debian packages
# of tools/packages.txt that are missing, then configures and builds one tree.
#   bootstrap.sh BUILD_DIR [cmake options...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1; shift

missing=()
while read -r pkg; do
  [ -z "$pkg" ] || [ "${pkg#\#}" != "$pkg" ] && continue
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done < "$top/tools/packages.txt"

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  # A fresh machine has no package lists yet; an update also fixes stale ones.
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
if [ ! -f "$top/$build/build.ninja" ]; then
  cmake -S "$top" -B "$top/$build" -G Ninja "$@"
fi
cmake --build "$top/$build" -j "$jobs"
