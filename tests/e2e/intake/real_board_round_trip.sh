#!/usr/bin/env bash
# The whole round trip on a packet shaped as a real board writes it
# (streamed zip, many entries, HEADERS.DAT, VOTING.DAT, CP437 with lines
# longer than 255 characters), from a fresh working directory with a UTF-8
# footer: import, read, reply with a quote of the 827-character line, leave
# the board. The REP, unpacked by the real unzip and read by the checker,
# holds the reply in CP437 with every quoted word and the footer.
. "$(dirname "$0")/../lib.sh"
KORVAN=$KORVAN_BIN_DIR/korvan
W=$E2E_SCRATCH

python3 "${KORVAN_SOURCE_DIR:?}/tools/packet_builder/foreign_zip.py" board "$W/REALBBS.QWK" --messages 60
printf 'Gr\xc3\xbc\xc3\x9fe \xe2\x80\x93 Jo\n' > "$W/FOOTER.TXT"

start 80 25 "$KORVAN" -nc REALBBS.QWK
wait_for "Erase file"
keys n
wait_for "Willkommen!"
keys Enter
wait_for "From : Jörg Müller"
wait_for "word1 word2 word3"

keys C-r
wait_for "Specify header"
keys Enter
wait_for "Post Message in area"
wait_for "word117"
keys C-q c
for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16; do keys -l "My answer, line $i."; keys Enter; done
wait_for "My answer, line 16."
keys Escape
wait_for "Send message?"
keys y
wait_for "Msg # 1/"
wait_gone "Post Message in area"

keys M-x
wait_for "Bye"
keys Enter
wait_exit 0

[ -f "$W/REALBBS.REP" ] || fail "no REP was built"
out=$("$KORVAN_BIN_DIR/rep_check" "$W/REALBBS.REP") || fail "rep_check: $out"
grep -q "My answer, line 16." <<<"$out" || fail "the reply's text is missing:"$'\n'"$out"
# Every word of the quoted long line arrived, none cut off at 255 characters.
for n in $(seq 1 117); do grep -q "word$n\b" <<<"$out" || fail "word$n of the quoted line is missing:"$'\n'"$out"; done
# The UTF-8 footer arrived in CP437 (ü 0x81, ß 0xE1, – as -).
unzip -p "$W/REALBBS.REP" REALBBS.MSG | grep -aq $'Gr\x81\xe1e - Jo' || fail "the footer is not in CP437"
unzip -p "$W/REALBBS.REP" REALBBS.MSG | grep -aq $'\xc3' && fail "UTF-8 bytes in the REP"
echo "real_board_round_trip: all passed"
