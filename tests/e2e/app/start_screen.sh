#!/usr/bin/env bash
# The screen a user sees first, in full: menu bar, INFO window, the packet
# and system managers with a packet and a board listed, status line.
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
keys M-x
wait_exit 0
terminal_restored
echo "start_screen: all passed"
