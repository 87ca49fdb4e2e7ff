#!/usr/bin/env bash
# Reading a real packet: open it from the command line, page through two
# areas, use the area list, the message list and the go-to dialog, keep a
# message, type it, close the board and quit; then check the read and kept
# marks that the run left in the message base.
. "$(dirname "$0")/../lib.sh"
KORVAN=$KORVAN_BIN_DIR/korvan
W=$E2E_SCRATCH

# Two conferences: 2007 (3 messages, first in AREAS.INF) and 0 (5 messages).
"$KORVAN_BIN_DIR/packet_builder" --out "$W/TEST.QWK" --archiver zip --messages 8 --conferences 2 \
    --bbsid TESTBBS --user "JOE USER" --seed 7 >/dev/null

start 80 25 "$KORVAN" -nc TEST.QWK
wait_for "Erase file"
keys n
wait_for "Msg # 1/3"
wait_for "Area : Conf 2007 node"
wait_for "System : TESTBBS"

# Space goes on to the next unread message, then into the next area.
keys Space;  wait_for "Msg # 2/3"
keys Space;  wait_for "Msg # 3/3"
keys Space;  wait_for "Msg # 1/5"
wait_for "Area : Conf 0 colour"
keys KP+;    wait_for "Msg # 2/5"

# The area list, sorted by name, with the current area focused.
keys C-a
wait_for "Select Area"
wait_for "0*   Conf 0 colour"
wait_for "2007 Conf 2007 nod"
keys Down Enter
wait_gone "Select Area"
wait_for "Area : Conf 2007 node"
wait_for "Msg # 3/3 (read)"

# The message list: Goto shows the chosen message and closes.
keys C-l
wait_for "List of messages in area 2007"
keys Up Up Enter
wait_gone "List of messages"
wait_for "Msg # 1/3 (read)"

# Go to a number.
keys C-g
wait_for "Go to Message"
wait_for "(1-3) :"
keys -l 2
keys Enter
wait_gone "Go to Message"
wait_for "Msg # 2/3"

# Keep it: the header says so.
keys k
wait_for "(KEPT)"

# Type mode shows the text on the plain screen; a key brings the windows back.
keys t
wait_gone "ALT-X : Exit"
# A long text stops at "more ..." first; every key goes on, the last one returns.
for _ in 1 2 3 4 5; do
    keys Enter
    for _ in $(seq 40); do screen | grep -qF "ALT-X : Exit" && break 2; sleep 0.05; done
done
wait_for "ALT-X : Exit"
wait_for "(KEPT)"

# Esc closes the board, Alt-X quits.
keys Escape
wait_gone "Msg #"
wait_gone "System : TESTBBS"
keys M-x
wait_exit 0

# What the run left: AREAS.INF records are 22 bytes (LastRead at 16), header
# records 145 bytes (IsRead at 110, IsKept at 135).
byte() { od -An -tu1 -j "$2" -N1 "$W/TESTBBS/$1" | tr -d ' '; }
word() { od -An -tu2 -j "$2" -N2 "$W/TESTBBS/$1" | tr -d ' '; }
[ "$(word AREAS.INF 16)" = 3 ] || fail "LastRead of area 2007: $(word AREAS.INF 16)"
[ "$(word AREAS.INF $((22 + 16)))" = 2 ] || fail "LastRead of area 0: $(word AREAS.INF 38)"
for k in 0 1 2; do [ "$(byte AREA2007.HDR $((145 * k + 110)))" = 1 ] || fail "2007/$((k + 1)) not read"; done
[ "$(byte AREA0.HDR $((145 * 1 + 110)))" = 1 ] || fail "0/2 not read"
[ "$(byte AREA0.HDR $((145 * 2 + 110)))" = 0 ] || fail "0/3 read"
[ "$(byte AREA2007.HDR $((145 * 1 + 135)))" = 1 ] || fail "2007/2 not kept"
[ "$(byte AREA2007.HDR $((145 * 0 + 135)))" = 0 ] || fail "2007/1 kept"
[ -f "$W/TEST.QWK" ] || fail "the packet was erased"
echo "read_packet: all passed"
