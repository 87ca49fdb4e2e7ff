#!/usr/bin/env bash
# A packet with HEADERS.DAT: the message list and the header show a subject
# longer than the QWK header's 25 characters whole, the time shows the
# writer's time zone, and "h" lists every header line the board sent, the
# Message-ID among them.
. "$(dirname "$0")/../lib.sh"
KORVAN=$KORVAN_BIN_DIR/korvan
W=$E2E_SCRATCH

"$KORVAN_BIN_DIR/packet_builder" --out "$W/plain" --archiver none --messages 1 --conferences 1 \
    --bbsid FULLHDR --seed 3 --headers >/dev/null
subject=$(sed -n 's/^Subject: *\(.*\)\r$/\1/p' "$W/plain/HEADERS.DAT" | head -1)
msgid=$(sed -n 's/^Message-ID: *\(.*\)\r$/\1/p' "$W/plain/HEADERS.DAT" | head -1)
[ "${#subject}" -gt 25 ] || fail "the built subject is not long: $subject"
"$KORVAN_BIN_DIR/packet_builder" --out "$W/FULLHDR.QWK" --archiver zip --messages 1 --conferences 1 \
    --bbsid FULLHDR --seed 3 --headers >/dev/null

start 120 30 "$KORVAN" -nc FULLHDR.QWK
wait_for "Erase file"
keys n
wait_for "Msg # 1/1"
# The whole subject on its row; the number went to the separator's end.
wait_for "Subj : $subject"
wait_for "Time : "
on_screen " -0800" || fail "the time zone is not shown"

# The message list shows it whole too.
keys C-l
wait_for "List of messages in area"
wait_for "$subject"
keys Escape
wait_gone "List of messages in area"

# Every header line as sent.
keys h
wait_for "Message-ID: $msgid"
wait_for "X-FTN-CHRS: CP437 2"
wait_for "Subject: $subject"
keys Escape
wait_gone "Message-ID: $msgid"

keys M-x
wait_exit 0
# The base the run left holds together, and the full subject is stored
# beside the message.
"$KORVAN_BIN_DIR/check_base" --consistent "$W/FULLHDR" >/dev/null || fail "check_base --consistent"
grep -qF -- "$subject" "$W"/FULLHDR/AREA*.HXD || fail "the full subject is not stored"
echo "full_headers: all passed"
