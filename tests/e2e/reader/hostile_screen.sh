#!/usr/bin/env bash
# A welcome screen from a packet may colour and move the cursor, but may not
# command the terminal: its window-title sequence does not reach tmux, while
# its text is shown.
. "$(dirname "$0")/../lib.sh"
KORVAN=$KORVAN_BIN_DIR/korvan
W=$E2E_SCRATCH

"$KORVAN_BIN_DIR/packet_builder" --out "$W/plain" --archiver none --screens --messages 2 \
    --bbsid HOSTILE --seed 3 >/dev/null
printf '\033]2;owned by a packet\007\033[1;33mWelcome, safe and yellow\033[0m\r\n' >"$W/plain/HELLO"
(cd "$W/plain" && zip -q "$W/HOSTILE.QWK" ./*)

start 80 25 "$KORVAN" -nc HOSTILE.QWK
wait_for "Erase file"
keys n
wait_for "Welcome, safe and yellow"
[ "$(pane '#{pane_title}')" != "owned by a packet" ] || fail "the packet set the terminal's title"
keys Enter
wait_for "Msg # 1/"
keys M-x
wait_for "Goodbye!"
keys Enter
wait_exit 0
