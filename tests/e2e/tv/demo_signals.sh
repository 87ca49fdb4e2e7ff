#!/usr/bin/env bash
# The terminal is given back when the program is stopped (SIGTSTP) and taken
# again on SIGCONT with a full redraw; SIGTERM ends it with the terminal
# restored.
. "$(dirname "$0")/../lib.sh"

# The inner shell writes its pid and becomes the demo, in the foreground.
start 80 25 sh -c 'echo $$ > pid.txt; exec "$0"' "$KORVAN_BIN_DIR/tvdemo"
wait_row 24 " ALT-X : Exit  │  <--  │  -->  │  Next  │  Reply"
pid=$(cat "$E2E_SCRATCH/pid.txt")

kill -TSTP "$pid"
for _ in $(seq 100); do [ "$(pane '#{alternate_on}#{mouse_any_flag}')" = "00" ] && break; sleep 0.05; done
[ "$(pane '#{alternate_on}#{mouse_any_flag}#{cursor_flag}')" = "001" ] || fail "stopped without handing back the terminal"
kill -CONT "$pid"
wait_row 24 " ALT-X : Exit  │  <--  │  -->  │  Next  │  Reply"
golden demo_80x25.screen
[ "$(pane '#{alternate_on}#{mouse_any_flag}')" = "11" ] || fail "modes not taken back after SIGCONT"

kill -TERM "$pid"
wait_exit 143
terminal_restored
echo "demo_signals: all passed"
