#!/usr/bin/env bash
# A packet as a real board writes it (streamed zip with data descriptors,
# many entries, HEADERS.DAT and VOTING.DAT, CP437 texts with long lines),
# opened from the command line in a fresh working directory: it imports,
# the first message shows, and the packet carries the flag afterwards.
. "$(dirname "$0")/../lib.sh"
KORVAN=$KORVAN_BIN_DIR/korvan
W=$E2E_SCRATCH

python3 "${KORVAN_SOURCE_DIR:?}/tools/packet_builder/foreign_zip.py" board "$W/REALBBS.QWK" --messages 120
before=$(stat -c %s "$W/REALBBS.QWK")

start 100 30 "$KORVAN" -nc REALBBS.QWK
wait_for "Erase file"
keys n
# The board's welcome screen, then its first area with the first message.
wait_for "Willkommen!"
keys Enter
wait_for "Area : General"
wait_for "From : Jörg Müller"
wait_for "Subj : Grüße aus dem Norden"
wait_for "Msg # 1/"
wait_for "Hello from the north."
wait_for "word1 word2 word3"
wait_for "System : REALBBS"
on_screen "Could not mark" && fail "the packet was not flagged"
keys M-x
wait_for "Bye"
keys Enter
wait_exit 0

# zip rewrote the streamed archive (it may well be smaller now); the flag is in it.
unzip -Z1 "$W/REALBBS.QWK" | grep -qx KORVAN.FLG || fail "no KORVAN.FLG in the packet"
echo "packet: $before bytes before, $(stat -c %s "$W/REALBBS.QWK") after"
[ ! -e "$W/\$\$\$TMP" ] || fail "the scratch directory was left"
[ -f "$W/REALBBS/IMPORTED.PKT" ] || fail "the board does not know the packet"

# A second open asks, and No imports nothing.
$T kill-session -t k
rm -f "$W/exit.txt" "$W/stty.txt"
start 100 30 "$KORVAN" -nc REALBBS.QWK
wait_for "QWK packet already imported."
keys n
wait_for "Ctrl-O opens a packet"
keys M-x
wait_exit 0
echo "foreign_packet: all passed"
