#!/usr/bin/env bash
# A private message with two carbon copies goes out three times; a message
# forwarded to another board waits in that board's store and leaves with
# its REP. Both packets are read back by the independent checker.
. "$(dirname "$0")/../lib.sh"
KORVAN=$KORVAN_BIN_DIR/korvan
W=$E2E_SCRATCH

"$KORVAN_BIN_DIR/packet_builder" --out "$W/OTHER.QWK" --archiver zip --messages 2 --conferences 1 \
    --bbsid OTHERBBS --user "JOE OTHER" --seed 3 >/dev/null
"$KORVAN_BIN_DIR/packet_builder" --out "$W/TEST.QWK" --archiver zip --messages 4 --conferences 2 \
    --bbsid TESTBBS --user "JOE USER" --seed 7 >/dev/null
(cd "$W" && "$KORVAN" --import OTHER.QWK >/dev/null 2>&1) || fail "import of OTHER.QWK"

start 80 25 "$KORVAN" -nc TEST.QWK
wait_for "Erase file"
keys n
wait_for "Msg # 1/"
subject=$(screen | sed -n 's/^.Subj : \(.*[^ ]\)  *Msg #.*/\1/p' | head -1)

# A private message to BOB with copies to ANN and CARL.
keys IC
wait_for "Specify header"
keys -l "BOB"
keys Tab
keys -l "Secret"
keys M-i
keys M-p
wait_for "Carbon Copies"
keys -l "ANN"
keys Tab
keys -l "CARL"
keys Enter
wait_gone "Carbon Copies"
keys Enter
wait_for "Post Message in area"
keys -l "Only for you three."
keys Escape
wait_for "Send message?"
keys y
wait_gone "Post Message in area"

# Forward the message shown to SYSOP on the other board.
keys C-f
wait_for "Forward Message"
keys -l "sysop"
keys M-s
wait_for "Select System"
wait_for "OTHERBBS"
keys Home Enter
wait_gone "OTHERBBS"
keys Enter
wait_for "Message forwarded to SYSOP on"
keys Enter
wait_gone "Forward Message"

keys Escape
wait_gone "Msg #"

# The other board: enter it from the board list and leave it again.
keys M-2
wait_for "OTHERBBS"
keys Home Enter
wait_for "System : OTHERBBS"
keys Escape
wait_gone "System : OTHERBBS"
keys M-x
wait_exit 0

out=$("$KORVAN_BIN_DIR/rep_check" "$W/TESTBBS.REP") || fail "rep_check TESTBBS: $out"
[ "$(grep -c '^  subject: Secret$' <<<"$out")" = 3 ] || fail "not three copies:"$'\n'"$out"
for to in BOB ANN CARL; do grep -qx "  to: $to" <<<"$out" || fail "no copy to $to:"$'\n'"$out"; done
grep -qx "  private: yes" <<<"$out" || fail "copies not private"

out=$("$KORVAN_BIN_DIR/rep_check" "$W/OTHERBBS.REP") || fail "rep_check OTHERBBS: $out"
for want in "messages: 1" "  to: SYSOP" "  from: JOE USER" "  private: yes" "  conference: 0" \
            "  subject: $subject" "  |In System : TESTBBS"; do
    grep -qxF -- "$want" <<<"$out" || fail "OTHERBBS.REP lacks '$want':"$'\n'"$out"
done
echo "copies_and_forward: all passed"
