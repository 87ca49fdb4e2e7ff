#!/usr/bin/env bash
# Stopping the program from an interactive shell (SIGTSTP) hands the
# terminal back; "fg" continues it with a full redraw; SIGTERM ends it with
# the terminal restored.
. "$(dirname "$0")/../lib.sh"

start_bare 80 25 env PS1='prompt> ' bash --norc --noprofile -i
wait_for "prompt>"
# The job writes its pid and becomes the demo, as a foreground job.
keys -l "sh -c 'echo \$\$ > pid.txt; exec \"\$0\"' $KORVAN_BIN_DIR/tvdemo"
keys Enter
wait_row 24 " ALT-X : Exit  │  <--  │  -->  │  Next  │  Reply"
pid=$(cat "$E2E_SCRATCH/pid.txt")

kill -TSTP "$pid"
wait_for "Stopped"
[ "$(pane '#{alternate_on}#{mouse_any_flag}#{keypad_flag}#{cursor_flag}')" = "0001" ] ||
    fail "stopped without handing back the terminal"
keys -l fg
keys Enter
wait_row 24 " ALT-X : Exit  │  <--  │  -->  │  Next  │  Reply"
golden demo_80x25.screen
[ "$(pane '#{alternate_on}#{mouse_any_flag}')" = "11" ] || fail "modes not taken back after fg"

kill -TERM "$pid"
modes_restored() { [ "$(pane '#{alternate_on}#{mouse_any_flag}#{keypad_flag}#{cursor_flag}')" = "0001" ]; }
wait_until "the terminal modes are restored after SIGTERM" modes_restored
keys -l 'echo "status=$?"'
keys Enter
wait_for "status=143"
echo "demo_signals: all passed"
