#!/usr/bin/env bash
# The message window after a narrow terminal: back at 80 columns its header
# lines end inside the frame, the scroll bar whole, both for the message
# shown before and for one shown while the terminal was narrow.
. "$(dirname "$0")/../lib.sh"
W=$E2E_SCRATCH
"$KORVAN_BIN_DIR/packet_builder" --out "$W/TEST.QWK" --archiver zip --messages 8 --conferences 2 \
    --bbsid TESTBBS --user "JOE USER" --seed 7 >/dev/null


start 80 25 "$KORVAN_BIN_DIR/korvan" -nc TEST.QWK
wait_for "Erase file"
keys n
wait_for "Msg # 1/3"
wide=$(screen)

for narrow in "30 12" "60 15" "20 6"; do
    resize_drawn $narrow
    resize_drawn 80 25
    for _ in $(seq 100); do [ "$(screen)" = "$wide" ] && break; sleep 0.05; done
    [ "$(screen)" = "$wide" ] || { diff -u <(echo "$wide") <(screen) || true; fail "after $narrow"; }
done

resize_drawn 30 12
keys Space
wait_for "From : Alice Smith"
resize_drawn 80 25
wait_row 4 "║Subj : file                          Msg # 2/3                                ▒"

keys M-x
wait_exit 0
echo "resize_message: all passed"
