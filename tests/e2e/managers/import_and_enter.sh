#!/usr/bin/env bash
# The two manager windows in the real program: import a packet from the
# packet manager, close the board, enter it again from the system manager,
# look at its info, and remove it through Management > Remove System.
. "$(dirname "$0")/../lib.sh"
W=$E2E_SCRATCH
"$KORVAN_BIN_DIR/packet_builder" --out "$W/MYBBS.QWK" --archiver zip --messages 4 --conferences 1 \
    --bbsid MYBBS --user "JOE USER" --seed 3 >/dev/null

start 80 25 "$KORVAN_BIN_DIR/korvan" -nc
wait_for "List of Packets"
wait_for "List of Systems"
wait_for "MYBBS.QWK"

# Alt-1 selects the packet manager; i imports the focused packet.
keys M-1
keys i
wait_for "Erase file"
keys n
wait_for "Msg # 1/4"
wait_for "System : MYBBS"
keys Escape
wait_gone "Msg #"
# The systems list changed: the system manager lists the board now.
wait_for "MYBBS     Test Board"

# Alt-2 selects the system manager: info, then enter the board.
keys M-2
keys i
wait_for "Info about MYBBS"
wait_for "You  : JOE USER"
wait_for "Compression used : PKZip"
keys Escape
wait_gone "Info about MYBBS"
keys M-2
keys e
wait_for "System : MYBBS"
wait_for "Msg # "
keys Escape
wait_gone "System : MYBBS"

# Management > Remove System: the chooser, the question, and the board is gone.
keys M-n
wait_for "Remove System"
keys Down Enter
wait_for "Select System"
keys Enter
wait_for "Remove system MYBBS?"
keys y
wait_until "SYSTEMS.INF is removed" test ! -e "$W/SYSTEMS.INF"
wait_gone "MYBBS     Test Board"
[ ! -e "$W/MYBBS/AREAS.INF" ] || fail "the board's files are still there"
keys M-x
wait_exit 0
echo "import_and_enter: all passed"
