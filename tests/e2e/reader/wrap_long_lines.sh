#!/usr/bin/env bash
# A line longer than the message window is wrapped at blanks, and wrapped
# anew when the terminal is resized; the text after it follows on.
. "$(dirname "$0")/../lib.sh"
KORVAN=$KORVAN_BIN_DIR/korvan
W=$E2E_SCRATCH

printf '%s\n%s\n' \
    'Wrapped: alpha bravo charlie delta echo foxtrot golf hotel india juliett kilo lima mike november oscar papa quebec romeo sierra tango uniform victor whiskey xray yankee zulu END' \
    'Next line.' >"$W/text"
"$KORVAN_BIN_DIR/packet_builder" --out "$W/WRAP.QWK" --archiver zip --messages 1 --conferences 1 \
    --bbsid WRAP --seed 5 --first-text "$W/text" >/dev/null

# The text rows of the message window start on screen row 6, after its frame.
text_row() { wait_row "$((6 + $1))" "$2"; }

start 80 25 "$KORVAN" -nc WRAP.QWK
wait_for "Erase file"
keys n
wait_for "Msg # 1/1"
text_row 0 "║Wrapped: alpha bravo charlie delta echo foxtrot golf hotel india juliett kilo ▒"
text_row 1 "║lima mike november oscar papa quebec romeo sierra tango uniform victor whiskey▒"
text_row 2 "║xray yankee zulu END                                                          ▒"
text_row 3 "║Next line.                                                                    ▒"

resize 100 25
text_row 0 "║Wrapped: alpha bravo charlie delta echo foxtrot golf hotel india juliett kilo lima mike november  ▒"
text_row 1 "║oscar papa quebec romeo sierra tango uniform victor whiskey xray yankee zulu END                  ▒"
text_row 2 "║Next line.                                                                                        ▒"

resize 40 25
text_row 0 "║Wrapped: alpha bravo charlie delta    ▒"
text_row 1 "║echo foxtrot golf hotel india juliett ▒"
text_row 4 "║victor whiskey xray yankee zulu END   ▒"
text_row 5 "║Next line.                            ▒"

# Back at 80 columns the rows are as they were at the start.
resize 80 25
text_row 1 "║lima mike november oscar papa quebec romeo sierra tango uniform victor whiskey▒"
text_row 3 "║Next line.                                                                    ▒"

keys M-x
wait_exit 0
echo "wrap_long_lines: all passed"
