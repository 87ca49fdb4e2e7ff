#!/usr/bin/env bash
# Unsent text survives the end of the program: SIGTERM while a reply is
# written, and a terminal that goes away (SIGHUP) while a new message is
# written. Each text is kept as a draft, said at the next start, listed in
# the reply list, left out of the REP, and sent once edited and sent. Swap
# files of the ended program go at the next start.
. "$(dirname "$0")/../lib.sh"
KORVAN=$KORVAN_BIN_DIR/korvan
W=$E2E_SCRATCH

wait_file() {
    for _ in $(seq "$E2E_POLLS"); do [ -e "$1" ] && return 0; sleep 0.05; done
    fail "no $1"
}
wait_dead() {
    for _ in $(seq "$E2E_POLLS"); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.05; done
    fail "process $1 still runs"
}
run_korvan() { rm -f "$W/exit.txt" "$W/stty.txt"; start 80 25 sh -c "echo \$\$ > pid; exec $KORVAN -nc 2> err.txt"; }

"$KORVAN_BIN_DIR/packet_builder" --out "$W/TEST.QWK" --archiver zip --messages 4 --conferences 2 \
    --bbsid TESTBBS --user "JOE USER" --seed 7 --door-id >/dev/null

# Swapping to disk, so that the message window leaves M1.SWP behind.
run_korvan
wait_for "List of Packets"
keys M-o
wait_for "Setup"
keys Enter
wait_for "Configuration"
keys Tab Tab Tab Tab Tab Down Down
wait_for "(•) to disk"
keys Enter
wait_gone "Configuration"
[ "$(od -An -tu2 -j594 -N2 "$W/KORVAN.CFG" | tr -d ' ')" = "2" ] || fail "swap mode not saved"

# 1. SIGTERM while a reply is written.
keys M-1 i
wait_for "Erase file"
keys n
wait_for "Msg # 1/"
keys C-r
wait_for "Specify header"
keys Enter
wait_for "Post Message in area"
wait_file "$W/M1.SWP"
keys C-q c
keys -l "Kept through SIGTERM."
wait_for "Kept through SIGTERM."
kill -TERM "$(cat "$W/pid")"
wait_exit 143
terminal_restored
grep -qF "unsent text kept as a draft" "$W/err.txt" || fail "no word of the draft: $(cat "$W/err.txt")"
hdr=$(find "$W" -name 1.HDR) && [ -n "$hdr" ] || fail "no entry 1"
WORK=$(dirname "$hdr")
grep -qF "Kept through SIGTERM." "$WORK/1.OUT" || fail "1.OUT lacks the text"
[ -e "$WORK/1.DRF" ] || fail "entry 1 is not a draft"
[ -e "$W/M1.SWP" ] || fail "the killed program's swap file should still be there"

# 2. The next start says so and removes the swap file; the terminal goes
# away while a new message is written.
$T kill-server
run_korvan
wait_for "Unsent text was kept as a draft"; on_screen "(reply list, F9): TESTBBS" || fail "which board"
[ ! -e "$W/M1.SWP" ] || fail "the stale swap file stayed"
keys Enter
wait_gone "Unsent text was kept"
keys M-2 e
wait_for "Msg # "
keys IC
wait_for "Specify header"
keys Tab
keys -l "Hangup topic"
keys Enter
wait_for "Post Message in area"
keys -l "Kept through SIGHUP."
wait_for "Kept through SIGHUP."
pid=$(cat "$W/pid")
$T kill-server
wait_dead "$pid"
grep -qF "unsent text kept as a draft" "$W/err.txt" || fail "no word of the draft: $(cat "$W/err.txt")"
[ "$(cat "$WORK/2.OUT")" = "Kept through SIGHUP." ] || fail "2.OUT: $(od -c "$WORK/2.OUT")"
[ -e "$WORK/2.DRF" ] || fail "entry 2 is not a draft"

# 3. Drafts are listed, and are not sent until edited and sent.
run_korvan
wait_for "Unsent text was kept as a draft"; on_screen "(reply list, F9): TESTBBS" || fail "which board"
keys Enter
keys M-2 e
wait_for "Msg # "
keys F9
wait_for "Handle Replies To TESTBBS"
wait_for "02 [draft]"
wait_for "Hangup topic"
on_screen "01 [draft]" || fail "the reply is not listed as a draft"
keys Escape
wait_gone "Handle Replies To"
keys Escape
wait_for "List of Systems"
wait_gone "Msg # "
[ ! -e "$W/TESTBBS.REP" ] || fail "drafts were packed: $("$KORVAN_BIN_DIR/rep_check" "$W/TESTBBS.REP")"

keys M-2 e
wait_for "Msg # "
keys F9
wait_for "01 [draft]"
keys M-e
wait_for "Post Message in area"
wait_for "Kept through SIGTERM."
keys C-q c
keys -l " Now sent."
keys Escape
wait_for "Send message?"
keys y
# Four quoted lines of five.
wait_for "More then 75% quoted text!"
keys M-s
wait_gone "Post Message in area"
for _ in $(seq "$E2E_POLLS"); do [ ! -e "$WORK/1.DRF" ] && break; sleep 0.05; done
[ ! -e "$WORK/1.DRF" ] || fail "the sent entry is still a draft"
keys Escape
wait_gone "Handle Replies To"
keys Escape
wait_file "$W/TESTBBS.REP"
out=$("$KORVAN_BIN_DIR/rep_check" "$W/TESTBBS.REP") || fail "rep_check: $out"
grep -qxF "messages: 1" <<<"$out" || fail "not one message:"$'\n'"$out"
grep -qaF "Kept through SIGTERM. Now sent." <<<"$out" || fail "the sent reply is missing:"$'\n'"$out"
grep -qaF "SIGHUP" <<<"$out" && fail "the draft was sent:"$'\n'"$out"
keys M-x
wait_exit 0
echo "hangup_draft: all passed"
