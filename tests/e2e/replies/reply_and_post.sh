#!/usr/bin/env bash
# Answering in a real terminal: reply to the message shown with a quote,
# post a new message, leave the board; the REP is unpacked by the real
# unzip and read by the independent checker.
. "$(dirname "$0")/../lib.sh"
KORVAN=$KORVAN_BIN_DIR/korvan
W=$E2E_SCRATCH

"$KORVAN_BIN_DIR/packet_builder" --out "$W/TEST.QWK" --archiver zip --messages 4 --conferences 2 \
    --bbsid TESTBBS --user "JOE USER" --seed 7 --door-id >/dev/null
printf 'On %%D %%F wrote:\r\n' > "$W/QWKQUOTE.TXT"
printf 'Footer line\r\n' > "$W/FOOTER.TXT"

start 80 25 "$KORVAN" -nc TEST.QWK
wait_for "Erase file"
keys n
wait_for "Msg # 1/"
from=$(screen | sed -n 's/^.From : \(.*[^ ]\)  *Date.*/\1/p' | head -1)
[ -n "$from" ] || fail "no sender on screen"

# Reply: the header dialog as it comes, then the editor on the quote.
keys C-r
wait_for "Specify header"
keys Enter
wait_for "Post Message in area"
wait_for "wrote:"
keys C-q c
keys -l "Thanks for this."
keys Escape
wait_for "Send message?"
keys y
wait_gone "Post Message in area"

# A new message in the same area.
keys IC
wait_for "Specify header"
keys Tab
# The subject pasted from the terminal: its first line goes into the field.
$T set-buffer -- "$(printf 'New topic\nnot this')"
$T paste-buffer -p -t k
wait_for "New topic"
keys Enter
wait_for "Post Message in area"
keys -l "Hello everybody."
keys Escape
wait_for "Send message?"
keys y
wait_gone "Post Message in area"

keys F9
wait_for "Handle Replies To TESTBBS"
wait_for "New topic"
keys Escape
wait_gone "Handle Replies To"

keys Escape
wait_gone "Msg #"
keys M-x
wait_exit 0

out=$("$KORVAN_BIN_DIR/rep_check" "$W/TESTBBS.REP") || fail "rep_check: $out"
for want in "messages: 2" "  to: $from" "  from: JOE USER" "  subject: New topic" "  to: ALL" \
            "  |Thanks for this." "  |Hello everybody." "  |Footer line" "  |---"; do
    grep -qxF -- "$want" <<<"$out" || fail "REP lacks '$want':"$'\n'"$out"
done
grep -q "^  |On .* wrote:" <<<"$out" || fail "no quote header:"$'\n'"$out"
grep -q "^  |JU>\|^  |>" <<<"$out" || fail "no quoted line:"$'\n'"$out"
echo "reply_and_post: all passed"
