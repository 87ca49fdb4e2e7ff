#!/usr/bin/env bash
# With Language 1 in KORVAN.CFG the menu bar is German; the status line
# stays English.
. "$(dirname "$0")/../lib.sh"
W=$E2E_SCRATCH
head -c 622 /dev/zero > "$W/KORVAN.CFG"
printf '\001' | dd of="$W/KORVAN.CFG" bs=1 seek=584 conv=notrunc 2>/dev/null

start 80 25 "$KORVAN_BIN_DIR/korvan" -nc
wait_row 0 "  ≡  Paket  Nachricht  Suchen  Bereich  Management  Optionen  Fenster"
wait_for " ALT-X : Exit  │  <--  │  -->  │  Next  │  Reply"
keys M-p
wait_for "Oeffnen"
keys Escape M-x
wait_exit 0
echo "german_menus: all passed"
