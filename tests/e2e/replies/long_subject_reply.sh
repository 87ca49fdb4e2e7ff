#!/usr/bin/env bash
# A reply whose subject is longer than the header's 25 characters: the
# header dialog takes a 40-character subject, and the REP carries it whole
# in HEADERS.DAT beside the cut one, with the number of the message
# answered in the header and its Message-ID as In-Reply-To. The packet's
# HEADERS.DAT is written here by hand, as a board sends it.
. "$(dirname "$0")/../lib.sh"
KORVAN=$KORVAN_BIN_DIR/korvan
W=$E2E_SCRATCH

"$KORVAN_BIN_DIR/packet_builder" --out "$W/TEST.QWK" --archiver zip --messages 1 --conferences 1 \
    --bbsid TESTBBS --user "JOE USER" --seed 3 --door-id >/dev/null
# The one message's header block is the second block of MESSAGES.DAT.
id='<1.general@testbbs.example.org>'
printf '[80]\r\nMessage-ID: %s\r\nWhenWritten: 20260116030515-0800  fe20\r\n\r\n' "$id" > "$W/HEADERS.DAT"
(cd "$W" && zip -q TEST.QWK HEADERS.DAT && rm HEADERS.DAT) || fail "could not add HEADERS.DAT"

start 80 25 "$KORVAN" -nc TEST.QWK
wait_for "Erase file"
keys n
wait_for "Msg # 1/"

subject="Re: Forty characters make a long subject"
[ ${#subject} = 40 ] || fail "the subject is ${#subject} characters"
keys C-r
wait_for "Specify header"
keys Tab
keys -l "$subject"
# Without the quote: the answer is all there is of the text.
keys M-q
keys Enter
wait_for "Post Message in area"
keys -l "A long answer."
keys Escape
wait_for "Send message?"
keys y
wait_gone "Post Message in area"

keys F9
wait_for "Handle Replies To TESTBBS"
wait_for "Re: Forty characters make"
keys Escape
wait_gone "Handle Replies To"
keys Escape
wait_gone "Msg #"
keys M-x
wait_exit 0

out=$("$KORVAN_BIN_DIR/rep_check" "$W/TESTBBS.REP") || fail "rep_check: $out"
for want in "file: HEADERS.DAT" "messages: 1" "  subject: ${subject:0:25}" "  headers.subject: $subject" \
            "  reference: 1" "  headers.in-reply-to: $id" "  |A long answer."; do
    grep -qxF -- "$want" <<<"$out" || fail "REP lacks '$want':"$'\n'"$out"
done
echo "long_subject_reply: all passed"
