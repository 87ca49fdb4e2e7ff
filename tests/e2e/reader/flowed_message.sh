#!/usr/bin/env bash
# A message the board marks "Format = flowed" in HEADERS.DAT: its soft line
# breaks (a line ending in a blank) join, the paragraph flows to the
# window's width at 120 and again at 60 columns, a quoted paragraph keeps
# its ">" and a fixed line stays as it was sent.
. "$(dirname "$0")/../lib.sh"
KORVAN=$KORVAN_BIN_DIR/korvan
W=$E2E_SCRATCH

{
    printf 'The quick brown fox jumps over the lazy dog and then \n'
    printf 'runs far away into the forest where nobody can see it \n'
    printf 'any more.\n'
    printf '\n'
    printf '> Quoted words that were \n'
    printf '> broken by the sender.\n'
    printf 'Fixed line one\n'
} >"$W/text"
"$KORVAN_BIN_DIR/packet_builder" --out "$W/FLOW.QWK" --archiver zip --messages 1 --conferences 1 \
    --bbsid FLOW --seed 5 --first-text "$W/text" >/dev/null
# The one message's header block is the second block of MESSAGES.DAT.
printf '[80]\r\nFormat = flowed\r\nMessage-ID: <1@flow.example.org>\r\n\r\n' > "$W/HEADERS.DAT"
(cd "$W" && zip -q FLOW.QWK HEADERS.DAT && rm HEADERS.DAT) || fail "could not add HEADERS.DAT"

para="The quick brown fox jumps over the lazy dog and then runs far away into the forest where nobody can see it any more."
start 120 30 "$KORVAN" -nc FLOW.QWK
wait_for "Erase file"
keys n
wait_for "Msg # 1/1"
# Wide enough for the whole paragraph on one row.
wait_for "║$para "
wait_for "> Quoted words that were broken by the sender."
on_screen "║Fixed line one " || fail "the fixed line changed"

# Narrower, the same paragraph flows again; nothing is lost or cut.
resize 60 25
wait_for "║The quick brown fox jumps over the lazy dog and then runs "
wait_for "║far away into the forest where nobody can see it any more.▒"
wait_for "> Quoted words that were broken by the sender."
on_screen "║Fixed line one " || fail "the fixed line changed at 60 columns"

keys Escape
wait_gone "Msg #"
keys M-x
wait_exit 0
echo "flowed_message: all passed"
