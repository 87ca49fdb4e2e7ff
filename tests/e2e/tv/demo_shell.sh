#!/usr/bin/env bash
# Suspend and resume around an external program: the DOS shell item hands
# the terminal to a shell in normal mode, and on its exit the demo takes the
# screen back and redraws all of it.
. "$(dirname "$0")/../lib.sh"

start 80 25 "$KORVAN_BIN_DIR/tvdemo"
wait_row 24 " ALT-X : Exit  │  <--  │  -->  │  Next  │  Reply"
keys F10 Enter Down Enter
wait_for "DOS shell. Enter EXIT to return to KORVAN"
# The shell gets a cleared screen in normal mode.
[ "$(row 0)" = "DOS shell. Enter EXIT to return to KORVAN" ] || fail "screen not cleared for the shell"
[ "$(pane '#{alternate_on}#{mouse_any_flag}')" = "00" ] || fail "terminal not handed over"
keys -l 'echo "from the shell: $((6 * 7))"'
keys Enter
wait_for "from the shell: 42"
keys -l exit
keys Enter
wait_row 24 " ALT-X : Exit  │  <--  │  -->  │  Next  │  Reply"
golden demo_80x25.screen
[ "$(pane '#{mouse_any_flag}')" = "1" ] || fail "mouse reporting not back on"

keys M-x
wait_exit 0
terminal_restored

# German menus: the bar follows the language table.
$T kill-server
rm -f "$E2E_SCRATCH/exit.txt" "$E2E_SCRATCH/stty.txt"
start 80 25 "$KORVAN_BIN_DIR/tvdemo" --german
wait_row 0 "  ≡  Paket  Nachricht  Suchen  Bereich  Management  Optionen  Fenster"
keys M-p
wait_for "│ Oeffnen   CTRL-O │"
wait_for "│ Schließen    ESC │"
keys Escape M-x
wait_exit 0
echo "demo_shell: all passed"
