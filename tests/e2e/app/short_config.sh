#!/usr/bin/env bash
# A KORVAN.CFG cut short: the windows start, the German box says so, and
# after it the program runs on the defaults (the clock ticks, the menus
# work, Alt-X ends it).
. "$(dirname "$0")/../lib.sh"
KORVAN=$KORVAN_BIN_DIR/korvan
W=$E2E_SCRATCH

for size in 0 10 621; do
    head -c "$size" /dev/zero >"$W/KORVAN.CFG"
    start 80 25 "$KORVAN"
    wait_for "Du hast vergessen, die Config-Datei"
    keys Enter
    wait_gone "Du hast vergessen"
    wait_for "ALT-X : Exit"
    wait_for "Packet"
    keys M-x
    wait_exit 0
    $T kill-server
    rm -f "$W/exit.txt" "$W/stty.txt"
done
