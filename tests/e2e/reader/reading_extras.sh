#!/usr/bin/env bash
# The reading extras on a real packet: scan all areas for a word, the
# messages to me, the door's information, the session log, a bulletin and
# the new files; then check the scan result's files and that the personal
# message shown stayed unread.
. "$(dirname "$0")/../lib.sh"
KORVAN=$KORVAN_BIN_DIR/korvan
W=$E2E_SCRATCH

printf 'Zebra crossing ahead\nsecond line\n' > "$W/first.txt"
"$KORVAN_BIN_DIR/packet_builder" --out "$W/TEST.QWK" --archiver zip --messages 8 --conferences 2 \
    --bbsid TESTBBS --user "JOE USER" --seed 7 --door-id --session --bulletins 2 --newfiles \
    --first-text "$W/first.txt" >/dev/null

start 80 25 "$KORVAN" -nc TEST.QWK
wait_for "Erase file"
keys n
wait_for "Msg # 1/3"

# Scan all areas for the word, without regard to case.
keys M-c
wait_for "Scan Messages"
wait_for "String to look for :"
keys -l zebra
keys Tab Tab Down Space
wait_for "[X] Scan all areas"
keys Enter
wait_gone "Scan Messages"
wait_for "Found in area : Conf 2007"
wait_for "Msg # 1/1"
wait_for "Zebra crossing ahead"
[ "$(od -An -tu2 -j 14 -N2 "$W/TESTBBS/AREAS.INF" | tr -d ' ')" != 999 ] || fail "999 listed first"
[ "$(stat -c %s "$W/TESTBBS/AREA999.HDR")" = 145 ] || fail "AREA999.HDR: $(stat -c %s "$W/TESTBBS/AREA999.HDR")"

# A word found nowhere says so.
keys M-c
wait_for "Scan Messages"
keys -l nothinglikethis
keys Enter
wait_for "String not found."
keys Enter
wait_gone "String not found."

# The messages to me in the lower half; Goto shows the one to JOE USER.
keys M-F5
wait_for "Personal Messages"
wait_for "Conf 2007 node  Alice Smith                file"
keys Enter
wait_gone "Personal Messages"
wait_for "To : JOE USER"
wait_for "Msg # 2/3"

# The door, as DOOR.ID tells it.
keys M-n
wait_for "Area management"
keys i
wait_for "Info on QWK door used by TESTBBS"
wait_for "Door program :  BUILDER"
wait_for "BBS System   :  KORVAN TEST"
keys Escape
wait_gone "Info on QWK door"

# The session log, from the Packet menu.
keys M-p
wait_for "Session"
keys s
wait_for "Session Info"
wait_for "Session log"
keys Escape
wait_gone "Session Info"

# A bulletin, and a second one beside it.
keys F5
wait_for "BLT-0.1"
keys Enter
wait_for "Bulletin 1"
keys Escape
wait_gone "Bulletin 1"
wait_for "BLT-0.2"
keys Down Enter
wait_for "Bulletin 2"
keys Escape
wait_gone "Bulletin 2"
keys Escape
wait_gone "BLT-0.1"

# The new files: Enter on a line asks before requesting it.
keys F6
wait_for "NEWFILE.ZIP  A new file"
keys Enter
wait_for "Request file NEWFILE.ZIP ?"
keys y
# A stored list: DOS line ends.
wait_bytes "$W/TESTBBS/WORK/TESTBBS.REQ" 'NEWFILE.ZIP\r\n'
keys Escape
wait_gone "NEWFILE.ZIP  A new file"

keys Escape
wait_gone "Msg #"
keys M-x
wait_exit 0
# The personal message shown stays unread (IsRead, byte 110 of record 2).
[ "$(od -An -tu1 -j $((145 + 110)) -N1 "$W/TESTBBS/AREA2007.HDR" | tr -d ' ')" = 0 ] || fail "2007/2 marked read"
echo "reading_extras: all passed"
