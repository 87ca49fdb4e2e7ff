#!/usr/bin/env bash
# run_fuzzer.sh BIN_DIR TARGET SECONDS: runs one fuzz target for SECONDS on
# its seeds (written by fuzz_seeds) and a corpus of its own; fails on any
# crash, leak, hang or sanitizer report. Anything found is kept in
# BIN_DIR/../fuzz-findings/TARGET for a look and a rerun:
#   BIN_DIR/fuzz_TARGET FILE
set -euo pipefail
bin=$1 target=$2 seconds=$3
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/korvan-fuzz-$target.XXXXXX")
trap 'rm -rf "$work"' EXIT
findings="$bin/../fuzz-findings/$target"
mkdir -p "$work/seeds" "$work/corpus" "$findings"
"$bin/fuzz_seeds" "$work/seeds" "$target" "$top"
if ! "$bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$findings/" -print_final_stats=1 "$work/corpus" "$work/seeds" \
        >"$work/log" 2>&1; then
    tail -n 60 "$work/log"
    echo "FAIL: fuzz_$target found a fault; kept in $findings"
    exit 1
fi
grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$work/log" | tr '\n' ' '
echo
