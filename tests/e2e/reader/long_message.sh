#!/usr/bin/env bash
# A message of 100 KB is read whole: it opens at its first line, and its
# last line is reached with the keys (page by page and at once). A line
# longer than 200 characters wraps at its blanks, words whole.
. "$(dirname "$0")/../lib.sh"
KORVAN=$KORVAN_BIN_DIR/korvan
W=$E2E_SCRATCH

{
    echo "First line of the long message."
    seq -f 'Line %05g of the long message, every one of them kept.' 1 1900
    echo "Long line: word10 word11 word12 word13 word14 word15 word16 word17 word18 word19 word20 word21 word22 word23 word24 word25 word26 word27 word28 word29 word30 word31 word32 word33 word34 word35 word36 word37 word38 word39 word40 word41 word42 word43 word44 word45 word46 word47 word48 word49"
    echo "Last line of the long message."
} >"$W/text"
[ "$(wc -c <"$W/text")" -gt 102400 ] || fail "the text is not 100 KB"
"$KORVAN_BIN_DIR/packet_builder" --out "$W/LONG.QWK" --archiver zip --messages 1 --conferences 1 \
    --bbsid LONG --seed 5 --first-text "$W/text" >/dev/null

# The text rows of the message window start on screen row 6, after its frame.
text_row() { wait_row "$((6 + $1))" "$2"; }

start 80 25 "$KORVAN" -nc LONG.QWK
wait_for "Erase file"
keys n
wait_for "Msg # 1/1"
text_row 0 "║First line of the long message.                                               ▒"
text_row 1 "║Line 00001 of the long message, every one of them kept.                       ▒"

# A page down shows the next page.
keys NPage
wait_for "Line 00030 of the long message"

# Ctrl-PgDn: the end, with the long line wrapped at its blanks.
keys C-NPage
wait_for "Last line of the long message."
wait_for "║word30 word31 word32 word33 word34 word35 word36 word37 word38 word39 word40  ▒"
wait_for "║Line 01900 of the long message, every one of them kept."

# Ctrl-PgUp: the first line again.
keys C-PPage
text_row 0 "║First line of the long message.                                               ▒"

keys M-x
wait_exit 0
echo "long_message: all passed"
