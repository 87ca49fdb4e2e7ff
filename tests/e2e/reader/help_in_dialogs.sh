#!/usr/bin/env bash
# F1 inside a modal dialog shows help as it does outside: the message
# window's topic in the area list, the message list and the go-to dialog,
# and the topic of where it was opened in the file dialog.
. "$(dirname "$0")/../lib.sh"
KORVAN=$KORVAN_BIN_DIR/korvan
W=$E2E_SCRATCH

"$KORVAN_BIN_DIR/packet_builder" --out "$W/TEST.QWK" --archiver zip --messages 4 --conferences 1 \
    --bbsid TESTBBS --seed 3 >/dev/null

help_shows() {  # help_shows TOPIC-TEXT: F1, the topic, Esc back to the dialog
    keys F1
    wait_for "$1"
    keys Escape
    wait_gone "$1"
}

start 80 25 "$KORVAN" -nc
wait_for "ALT-X : Exit"
keys C-o
wait_for "Open QWK-File"
help_shows "The packet manager lists the QWK packets"   # it has the focus at start
wait_for "Open QWK-File"
keys Escape
wait_gone "Open QWK-File"

keys M-x
wait_exit 0
$T kill-server
rm -f "$W/exit.txt" "$W/stty.txt"

start 80 25 "$KORVAN" -nc TEST.QWK
wait_for "Erase file"
keys n
wait_for "Msg # 1/"
for dialog in C-a:"Select Area" C-l:"List of messages" C-g:"Go to Message"; do
    keys "${dialog%%:*}"
    wait_for "${dialog#*:}"
    help_shows "The message window shows one message at a time"
    wait_for "${dialog#*:}"
    keys Escape
    wait_gone "${dialog#*:}"
done
keys Escape
wait_gone "Msg #"
keys M-x
wait_exit 0
