#!/usr/bin/env bash
# Swapping to disk in a real terminal: with "to disk" set up, a reply's
# editor over the message window gives that window's text to M1.SWP; the
# message window made active gives the editor's text to its E<n>.TMP, and
# both come back whole, also across resizes of the terminal (the editor's
# text typed while small stays). The files are private and go with their
# windows; the reply reaches the REP.
. "$(dirname "$0")/../lib.sh"
W=$E2E_SCRATCH

mode() { stat -c %a "$1"; }
# gone FILE: FILE is removed soon (a closed window is freed when the
# program next waits for input).
gone() {
    for _ in $(seq "$E2E_POLLS"); do [ ! -e "$1" ] && return 0; sleep 0.05; done
    fail "$1 outlived its window"
}

"$KORVAN_BIN_DIR/packet_builder" --out "$W/TEST.QWK" --archiver zip --messages 4 --conferences 2 \
    --bbsid TESTBBS --user "JOE USER" --seed 7 --door-id >/dev/null

start 80 25 "$KORVAN_BIN_DIR/korvan" -nc
wait_for "List of Packets"
# Options > Setup: the swap buttons come after the four path and number lines.
keys M-o
wait_for "Setup"
keys Enter
wait_for "Configuration"
keys Tab Tab Tab Tab Tab Down Down
wait_for "(•) to disk"
keys Enter
cfg_swap_mode() { [ "$(od -An -tu2 -j594 -N2 "$W/KORVAN.CFG" 2>/dev/null | tr -d ' ')" = "$1" ]; }
wait_until "swap mode 2 is saved" cfg_swap_mode 2

keys M-1 i
wait_for "Erase file"
keys n
wait_for "Msg # 1/"
[ ! -e "$W/M1.SWP" ] || fail "the active message window was swapped"

keys C-r
wait_for "Specify header"
keys Enter
wait_for "Post Message in area"
# It holds the rows of the message as the view keeps them, the text whole.
for _ in $(seq "$E2E_POLLS"); do grep -qa "node packet mail" "$W/M1.SWP" 2>/dev/null && break; sleep 0.05; done
grep -qa "node packet mail" "$W/M1.SWP" || fail "M1.SWP does not hold the message text"
[ "$(mode "$W/M1.SWP")" = 600 ] || fail "M1.SWP is readable by others"
keys -l "Swapped and back. "

# The message window active: the editor's text goes to its file.
keys M-3
wait_for "╔═[■]══════════════"
on_screen "Area :" || fail "the message window is not in front"
swap=$(ls "$W"/E*.TMP 2>/dev/null) || fail "no editor swap file"
[ "$(wc -l <<<"$swap")" = 1 ] || fail "more than one editor swapped: $swap"
[ "$(mode "$swap")" = 600 ] || fail "$swap is readable by others"
grep -qa "Swapped and back." "$swap" || fail "$swap does not hold the text"

# Smaller and back while the editor is away, then the editor again
# (Previous sends the message window behind it).
resize_drawn 60 15
resize_drawn 80 25
keys M-w
wait_for "Previous"
keys p
wait_for "═ Post Message in area"
wait_for "Swapped and back."

# Resized while active: what is typed at the small size stays.
resize_drawn 50 12
keys -l "Small. "
wait_for "Small."
resize_drawn 80 25
wait_for "Swapped and back. Small."

keys Escape
wait_for "Send message?"
keys y
wait_gone "Post Message in area"
gone "$swap"
keys M-3
wait_for "Msg # 1/"
keys Escape
wait_gone "Area : Conf"
gone "$W/M1.SWP"
keys M-x
wait_exit 0

out=$("$KORVAN_BIN_DIR/rep_check" "$W/TESTBBS.REP") || fail "rep_check: $out"
grep -q "^  |Swapped and back. Small. " <<<"$out" || fail "REP lacks the text:"$'\n'"$out"
echo "swap_and_resize: all passed"
