#!/usr/bin/env bash
# Installs what is missing, builds the program and starts the word processor.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/bootstrap.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVELMIR_TESTS=OFF
exec "$top/build/Tavelmir" "$@"
