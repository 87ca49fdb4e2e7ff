#!/usr/bin/env bash
# Sets up, builds and starts KORVAN in the current directory, where it keeps
# its files (KORVAN.CFG, SYSTEMS.INF, the message base ...).
# Usage: ./run.sh [korvan arguments]
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" "$top/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVAN_TESTS=OFF
exec "$top/build/release/bin/korvan" "$@"
