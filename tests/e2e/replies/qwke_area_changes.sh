#!/usr/bin/env bash
# A door that speaks QWKE: its TOREADER.EXT marks the areas the user takes
# in Area Management, and Add and Drop leave in TODOOR.EXT beside the
# messages of the REP, read back by the independent checker.
. "$(dirname "$0")/../lib.sh"
KORVAN=$KORVAN_BIN_DIR/korvan
W=$E2E_SCRATCH

"$KORVAN_BIN_DIR/packet_builder" --out "$W/TEST.QWK" --archiver zip --messages 4 --conferences 2 \
    --bbsid TESTBBS --user "JOE USER" --seed 7 --door-id >/dev/null
# Conferences 0 and 2007: the door says the user takes 0 (forced) only.
printf 'ALIAS Rawhide\r\nAREA 0 aFOwRL\r\nAREA 2007 OwL\r\n' > "$W/toreader.ext"
(cd "$W" && zip -q TEST.QWK toreader.ext && rm toreader.ext) || fail "could not add TOREADER.EXT"

start 80 25 "$KORVAN" -nc TEST.QWK
wait_for "Erase file"
keys n
wait_for "Msg # 1/"

keys M-n
wait_for "Area management"
keys a
wait_for "Area Management"
wait_for "0   *+Conf 0"
wait_for "2007* Conf 2007"
# Subscribe to 2007, drop 0.
keys Down M-a
keys Up M-d
keys Escape
wait_gone "Area Management"

keys F9
wait_for "Handle Replies To TESTBBS"
wait_for "01 BUILDER"
wait_for "02 BUILDER"
keys Escape
wait_gone "Handle Replies To"

keys Escape
wait_gone "Msg #"
keys M-x
wait_exit 0

out=$("$KORVAN_BIN_DIR/rep_check" "$W/TESTBBS.REP") || fail "rep_check: $out"
for want in "file: TODOOR.EXT" "todoor: AREA 2007 a" "todoor: AREA 0 D" "bbsid: TESTBBS" "messages: 0"; do
    grep -qxF -- "$want" <<<"$out" || fail "REP lacks '$want':"$'\n'"$out"
done
[ ! -f "$W/TESTBBS/WORK/TODOOR.EXT" ] || fail "TODOOR.EXT left behind"
echo "qwke_area_changes: all passed"
