#!/usr/bin/env bash
# Shrinking or growing the terminal and coming back to 80x25 leaves the
# start screen as a fresh start at 80x25 draws it: windows clamped at a
# small size get their rows and places back, whatever the path.
. "$(dirname "$0")/../lib.sh"
W=$E2E_SCRATCH
"$KORVAN_BIN_DIR/packet_builder" --out "$W/FIRST.QWK" --archiver zip --messages 3 --conferences 1 \
    --bbsid FIRST --seed 5 >/dev/null
(cd "$W" && "$KORVAN_BIN_DIR/korvan" --import FIRST.QWK 2>/dev/null) || true
TZ=UTC touch -d 2026-12-16T12:00:00 "$W/FIRST.QWK"


start 80 25 "$KORVAN_BIN_DIR/korvan" -nc
wait_for "FIRST     Test Board"
wait_for "FIRST.QWK"
golden start_80x25.screen

for path in "60 15" "30 8" "30 8 60 15" "120 40"; do
    set -- $path
    while [ $# -gt 0 ]; do resize_drawn "$1" "$2"; shift 2; done
    resize_drawn 80 25
    echo "80x25, $path, 80x25"
    golden start_80x25.screen
done

keys M-x
wait_exit 0
echo "resize_and_back: all passed"
