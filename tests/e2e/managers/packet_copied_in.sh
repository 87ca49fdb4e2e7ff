#!/usr/bin/env bash
# A packet copied into the packet directory while KORVAN runs shows in the
# packet manager as soon as the user turns to it.
. "$(dirname "$0")/../lib.sh"
W=$E2E_SCRATCH
"$KORVAN_BIN_DIR/packet_builder" --out "$W/FIRST.QWK" --archiver zip --messages 2 --conferences 1 \
    --bbsid FIRST --user "JOE USER" --seed 3 >/dev/null

start 80 25 "$KORVAN_BIN_DIR/korvan" -nc
wait_for "List of Packets"
wait_for "FIRST.QWK"
"$KORVAN_BIN_DIR/packet_builder" --out "$W/LATER.QWK" --archiver zip --messages 2 --conferences 1 \
    --bbsid LATER --user "JOE USER" --seed 4 >/dev/null
# Alt-2 selects the system manager, Alt-1 the packet manager again.
keys M-2
wait_for "List of Systems"
keys M-1
wait_for "LATER.QWK"
# And it imports from there.
keys Down i
wait_for "Erase file"
on_screen "LATER.QWK" || fail "not the new packet"
keys n
wait_for "System : LATER"
keys Escape
wait_for "LATER     "
keys M-x
wait_exit 0
echo "packet_copied_in: all passed"
