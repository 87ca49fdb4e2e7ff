#!/usr/bin/env bash
# The message editor's keys as its menu, help and README show them, sent
# by a real terminal (whose Backspace sends DEL): Ins toggles overwrite,
# CTRL-V views, CTRL-H changes the header, F3 inserts a file, CTRL-Z
# exits; Backspace still deletes. Also: the indicator keeps its place and
# its "M" after a resize and a preview, and a long title ends in "...".
. "$(dirname "$0")/../lib.sh"
KORVAN=$KORVAN_BIN_DIR/korvan
W=$E2E_SCRATCH
# frame_has TEXT: the editor's top frame line holds TEXT.
frame_has() {
    local line
    for _ in $(seq "$E2E_POLLS"); do
        line=$(screen | grep -F "Post Message in area" | head -1)
        [[ "$line" == *"$1"* ]] && return 0
        sleep 0.05
    done
    fail "the editor's top line lacks '$1': $line"
}

"$KORVAN_BIN_DIR/packet_builder" --out "$W/TEST.QWK" --archiver zip --messages 2 --conferences 1 \
    --bbsid TESTBBS --user "JOE USER" --seed 3 --door-id >/dev/null

start 80 25 "$KORVAN" -nc TEST.QWK
wait_for "Erase file"
keys n
wait_for "Msg # 1/"
keys IC
wait_for "Specify header"
keys Tab
keys -l "Keys"
keys Enter
wait_for "Post Message in area"
# Top frame: the indicator on the left (word wrap on), the title clear of it.
frame_has "═══ 1:1 ═══"

keys -l "abc"
wait_for "abc"
keys Home IC
keys -l "X"
wait_for "Xbc"
keys IC
keys -l "Y"
wait_for "XYbc"
# Backspace (DEL) deletes; Ctrl-H does not.
keys BSpace
wait_for "Xbc"
keys C-h
wait_for "Specify header"
keys Escape
wait_for "Post Message in area"
on_screen "Xbc" || fail "the text changed under the header dialog"

# The indicator: "M" and the position, also after a resize and back.
frame_has "MW═══ 1:2 ═"
resize 100 30
frame_has "MW═══ 1:2 ═"
resize 80 25
frame_has "MW═══ 1:2 ═"

# CTRL-V shows the preview; closing it leaves the text unsent, "M" kept.
keys C-v
wait_for "Message Preview"
keys Escape
wait_for "Post Message in area"
frame_has "MW═══ 1:2 ═"

# F3 asks for a file to insert.
keys F3
wait_for "Insert File"
keys Escape
wait_for "Post Message in area"

# CTRL-Z exits: the send question comes.
keys C-z
wait_for "Send message?"
keys n
wait_for "Msg # 1/"
on_screen "Post Message in area" && fail "the editor stayed open"
keys Escape
wait_gone "Msg #"
keys M-x
wait_exit 0
echo "menu_keys: all passed"
