#!/usr/bin/env bash
# Subscribing to an area and leaving the board: Area Management writes an
# ADD control message, the reply list shows it, and closing the board packs
# it into TESTBBS.REP with the real zip; the packet is read back by the
# independent checker.
. "$(dirname "$0")/../lib.sh"
KORVAN=$KORVAN_BIN_DIR/korvan
W=$E2E_SCRATCH

"$KORVAN_BIN_DIR/packet_builder" --out "$W/TEST.QWK" --archiver zip --messages 4 --conferences 2 \
    --bbsid TESTBBS --user "JOE USER" --seed 7 --door-id >/dev/null

start 80 25 "$KORVAN" -nc TEST.QWK
wait_for "Erase file"
keys n
wait_for "Msg # 1/"

# Management > Area management: both areas are kept here, so both are
# marked; the second line is conference 2007.
keys M-n
wait_for "Area management"
keys a
wait_for "Area Management"
wait_for "2007* Conf 2007"
keys Down M-a
keys Escape
wait_gone "Area Management"

# The reply list holds the control message to the door.
keys F9
wait_for "Handle Replies To TESTBBS"
wait_for "01 BUILDER"
keys Escape
wait_gone "Handle Replies To"

# Leaving the board builds the REP.
keys Escape
wait_gone "Msg #"
keys M-x
wait_exit 0

[ -f "$W/TESTBBS.REP" ] || fail "no TESTBBS.REP"
out=$("$KORVAN_BIN_DIR/rep_check" "$W/TESTBBS.REP") || fail "rep_check: $out"
for want in "file: TESTBBS.MSG" "bbsid: TESTBBS" "  private: yes" "  conference: 2007" "  to: BUILDER" \
            "  from: JOE USER" "  subject: ADD" "messages: 1"; do
    grep -qxF -- "$want" <<<"$out" || fail "REP lacks '$want':"$'\n'"$out"
done
# The entry stays in the store until the next packet is opened.
[ -f "$W/TESTBBS/WORK/1.HDR" ] || fail "the control message left the store"
[ ! -f "$W/TESTBBS/WORK/TESTBBS.MSG" ] || fail "TESTBBS.MSG left behind"
echo "area_subscribe: all passed"
