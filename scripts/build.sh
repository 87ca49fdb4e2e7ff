#!/usr/bin/env bash
# build.sh DIR [cmake options...] [-- build options...]: configures once,
# then builds incrementally (everything, or what the build options name,
# e.g. -- --target fuzzers).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
configure=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do configure+=("$1"); shift; done
[ $# -gt 0 ] && shift
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$top" -B "$dir" -G Ninja "${configure[@]}" >/dev/null
fi
cmake --build "$dir" --parallel "$(nproc)" "$@"
