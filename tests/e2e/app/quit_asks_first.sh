#!/usr/bin/env bash
# Alt-X with a board open and a changed footer in the editor, KeepMsgBase
# off: every question is asked before the board is closed. Cancel (Esc)
# leaves the board's files, the REP and the message window untouched; Yes
# saves the footer, closes the board (removing it) and ends.
. "$(dirname "$0")/../lib.sh"
W=$E2E_SCRATCH
"$KORVAN_BIN_DIR/packet_builder" --out "$W/MYBBS.QWK" --archiver zip --messages 3 --conferences 1 \
    --bbsid MYBBS --seed 5 >/dev/null
# KORVAN.CFG all zero but zip's slot: every directory is the working
# directory, KeepMsgBase off.
head -c 622 /dev/zero >"$W/KORVAN.CFG"
put() { { printf "\\$(printf '%03o' ${#2})"; printf '%s' "$2"; } | dd of="$W/KORVAN.CFG" bs=1 seek="$1" conv=notrunc 2>/dev/null; }
put 366 zip; put 430 unzip; put 494 -jm; put 538 -oj

start 80 25 "$KORVAN_BIN_DIR/korvan" -nc MYBBS.QWK
wait_for "Erase file"
keys n
wait_for "Msg # 1/3"
[ -e "$W/MYBBS/AREAS.INF" ] || fail "the board was not imported"
keys M-o
wait_for "Files"
keys f
wait_for "Footer"
keys f
wait_for "/FOOTER.TXT"
keys -l "my footer"
wait_for "my footer"

keys M-x
wait_for "modified. Save?"
keys Escape
# The question is answered (a key right after Esc would read as Alt-key):
# the editor is there again, ready for text.
wait_gone "modified. Save?"
keys -l "!"
wait_for "my footer!"
[ -e "$W/MYBBS/AREAS.INF" ] || fail "the board's files were removed"
[ ! -e "$W/MYBBS.REP" ] || fail "a REP was built"
[ ! -e "$W/FOOTER.TXT" ] || fail "the footer was saved"
keys M-x
wait_for "modified. Save?"
keys y
wait_exit 0
[ "$(cat "$W/FOOTER.TXT")" = $'my footer!' ] || [ "$(tr -d '\r' <"$W/FOOTER.TXT")" = "my footer!" ] ||
    fail "footer not saved: $(od -c "$W/FOOTER.TXT")"
[ ! -e "$W/MYBBS/AREAS.INF" ] || fail "the board was not closed and removed"
echo "quit_asks_first: all passed"
