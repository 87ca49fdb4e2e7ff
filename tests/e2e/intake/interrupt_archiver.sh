#!/usr/bin/env bash
# An archiver that hangs is stopped with Ctrl-C: only the archiver ends;
# KORVAN reports the unpack as failed, removes its scratch directory and
# goes on (in the windows), or exits with status 1 (korvan --import).
. "$(dirname "$0")/../lib.sh"
KORVAN=$KORVAN_BIN_DIR/korvan
W=$E2E_SCRATCH

"$KORVAN_BIN_DIR/packet_builder" --out "$W/HANG.QWK" --archiver zip --messages 2 --bbsid HANG >/dev/null
# An "unzip" that never ends, found through PackerDir.
mkdir "$W/bin"
printf '#!/bin/sh\nexec sleep 777\n' >"$W/bin/unzip"
chmod +x "$W/bin/unzip"
# KORVAN.CFG: PackerDir (string[80] at 0) and UnpackProg[1] (string[15] at
# 430); the rest zero: every directory is the working directory.
head -c 622 /dev/zero >"$W/KORVAN.CFG"
dir="$W/bin/"
{ printf "\\$(printf '%03o' ${#dir})"; printf '%s' "$dir"; } | dd of="$W/KORVAN.CFG" bs=1 conv=notrunc 2>/dev/null
printf '\005unzip' | dd of="$W/KORVAN.CFG" bs=1 seek=430 conv=notrunc 2>/dev/null
hung() { pgrep -f "sleep 777" >/dev/null; }
wait_hung() { for _ in $(seq "$E2E_POLLS"); do hung && return 0; sleep 0.05; done; fail "the archiver did not start"; }
wait_ended() { for _ in $(seq "$E2E_POLLS"); do hung || return 0; sleep 0.05; done; fail "the archiver still runs"; }

# In the windows.
start 80 25 "$KORVAN" -nc HANG.QWK
wait_for "Decompressing QWK-Packet"
wait_hung
keys C-c
wait_ended
keys Enter                       # the key wait after a failed program
wait_for "Error uncompressing QWK-File : 130"
keys Enter                       # the error box
wait_for "List of Packets"
wait_gone "Error uncompressing"
wait_until "the scratch directory is removed" test ! -e "$W/\$\$\$TMP"
keys M-x
wait_exit 0
$T kill-server
rm -f "$W/exit.txt" "$W/stty.txt"

# korvan --import: the same, with status 1.
start 80 25 "$KORVAN" --import HANG.QWK
wait_hung
keys C-c
wait_ended
wait_exit 1
[ ! -e "$W/\$\$\$TMP" ] || fail "the scratch directory is left after --import"
