#!/usr/bin/env bash
# Sets up, builds (with AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs every test: unit tests, view tests and the end-to-end scenarios.
# Usage: ./test.sh [ctest arguments], e.g. ./test.sh -L unit
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" "$top/build/test" -DCMAKE_BUILD_TYPE=Debug -DKORVAN_SANITIZE=ON
cd "$top/build/test"
exec ctest --output-on-failure --parallel "$(nproc)" "$@"
