#!/usr/bin/env bash
# Sets up, builds (with AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs every test: unit tests, view tests and the end-to-end scenarios; then
# builds the fuzz targets with clang and runs each for a few seconds.
# Usage: ./test.sh [ctest arguments], e.g. ./test.sh -L unit
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" "$top/build/test" -DCMAKE_BUILD_TYPE=Debug -DKORVAN_SANITIZE=ON
(cd "$top/build/test" && ctest --output-on-failure --parallel "$(nproc)" "$@")
"$top/scripts/build.sh" "$top/build/fuzz" -DCMAKE_BUILD_TYPE=Debug -DKORVAN_FUZZ=ON \
    -DCMAKE_CXX_COMPILER=clang++ -- --target fuzzers
cd "$top/build/fuzz"
exec ctest --output-on-failure --parallel "$(nproc)" "$@"
