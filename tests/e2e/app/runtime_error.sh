#!/usr/bin/env bash
# A fatal signal in the running program: the terminal is given back, the
# German report names the error and the operation, and the exit status is 0.
. "$(dirname "$0")/../lib.sh"
W=$E2E_SCRATCH

start 80 25 sh -c "echo \$\$ > pid; exec $KORVAN_BIN_DIR/korvan -nc"
wait_for "ALT-X : Exit"
kill -SEGV "$(cat "$W/pid")"
wait_exit 0
terminal_restored
wait_for "KORVAN Laufzeit-Fehler, Art : Fataler Fehler"
wait_for "#204 : Unzulässige Zeiger-Operation"
wait_for "Adresse : "
echo "runtime_error: all passed"
