#!/usr/bin/env bash
# Sets up, builds and starts KORVAN in the current directory, where it keeps
# its files (KORVAN.CFG, SYSTEMS.INF, the message base ...).
# Usage: ./run.sh [korvan arguments]
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
# --help and --version need only the build, not the archivers.
case "${1:-}" in
  --help|--version) "$top/scripts/setup.sh" build ;;
  *) "$top/scripts/setup.sh" build run ;;
esac
"$top/scripts/build.sh" "$top/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVAN_TESTS=OFF
exec "$top/build/release/bin/korvan" "$@"
