#!/usr/bin/env bash
# The Options menu in the real program: an archiver line changed in
# Programs is the one the next import runs; a colour changed and saved
# comes back after a restart with the dialog on the same group and item;
# switching the language shows the German menu at once, and a missing QWK
# path is created on Yes and read by the packet manager.
. "$(dirname "$0")/../lib.sh"
W=$E2E_SCRATCH
# The unpacker's line holds 15 characters: a short name outside the scratch.
U=$(mktemp /tmp/kuXXXX)
trap 'rm -f "$U"; cleanup' EXIT
printf '#!/bin/sh\necho "$@" >> "%s/unpacked.log"\nexec unzip "$@"\n' "$W" > "$U"
chmod +x "$U"
"$KORVAN_BIN_DIR/packet_builder" --out "$W/MYBBS.QWK" --archiver zip --messages 4 --conferences 1 \
    --bbsid MYBBS --user "JOE USER" --seed 3 >/dev/null

restart() {
    $T kill-session -t k 2>/dev/null || true
    rm -f "$W/exit.txt" "$W/stty.txt"
    start 80 25 "$KORVAN_BIN_DIR/korvan" -nc
    wait_for "List of Packets"
}
restart
wait_for "MYBBS.QWK"

# Options > Programs (Up from Setup wraps round: screen, Colours, Programs).
keys M-o
wait_for "Setup"
keys Up Up Up Enter
wait_for "Configure Programs"
keys Tab Tab
keys -l "$U"
keys Enter
wait_gone "Configure Programs"
keys M-1
keys i
wait_for "Erase file"
keys n
wait_for "Msg # 1/4"
grep -q "MYBBS.QWK" "$W/unpacked.log" || fail "the new unpacker did not run"
keys Escape
wait_gone "Msg #"

# Options > Colours (letter o): the Message group's "Text" one background step on, saved.
keys M-o o
wait_for "Foreground"
keys Down Down Down Down Tab Tab Tab Right
keys M-s
col_byte() { [ "$(od -An -tx1 -j64 -N1 "$W/KORVAN.COL" 2>/dev/null | tr -d ' ')" = "$1" ]; }
wait_until "the Text colour is saved" col_byte 11
[ "$(od -An -tx1 -j102 "$W/KORVAN.COL" | tr -d ' \n')" = "0704050000000000" ] || fail "position not saved"
cp "$W/KORVAN.COL" "$W/first.col"
keys M-x
wait_exit 0

# Back after a restart: the dialog opens on the Message group, and saving
# at once writes the very same file.
restart
keys M-o o
wait_for "Frame passive"
# Saved again: the file is written anew (a new inode) with the same bytes.
inode=$(stat -c %i "$W/KORVAN.COL")
keys M-s
saved_again() { [ "$(stat -c %i "$W/KORVAN.COL" 2>/dev/null)" != "$inode" ]; }
wait_until "the colours are saved again" saved_again
cmp -s "$W/KORVAN.COL" "$W/first.col" || fail "colours or position not restored"

# Options > Setup: a missing QWK path and German.
keys M-o Enter
wait_for "Configuration"
keys -l "$W/new qwk/in"
keys M-d Enter
wait_for "Verzeichnis anlegen?"
keys Enter
wait_for "Paket  Nachricht  Suchen"
[ -d "$W/new qwk/in" ] || fail "QWK path not created"
# The packet manager now lists the new, empty directory.
wait_gone "MYBBS.QWK"
cfg_language() { [ "$(od -An -tx1 -j584 -N2 "$W/KORVAN.CFG" 2>/dev/null | tr -d ' ')" = "$1" ]; }
wait_until "German is saved" cfg_language 0100
# The packet and system lists speak German too.
wait_for "Liste der QWK-Pakete"
wait_for "Liste der Systeme"
wait_for "Importieren  Löschen"
keys M-x
wait_exit 0
echo "options e2e: OK"
