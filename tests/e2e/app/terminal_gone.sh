#!/usr/bin/env bash
# When the terminal goes away while hang-ups are ignored (as under nohup),
# the program ends instead of spinning on input that can never come.
. "$(dirname "$0")/../lib.sh"
W=$E2E_SCRATCH

start 80 25 sh -c "trap '' HUP; echo \$\$ > pid; exec $KORVAN_BIN_DIR/korvan -nc 2> err.txt"
wait_for "ALT-X : Exit"
pid=$(cat "$W/pid")
$T kill-server
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid"
    echo "FAIL: still running after its terminal went away"
    exit 1
fi
grep -qF "korvan: the terminal went away" "$W/err.txt" || { echo "FAIL: no message: $(cat "$W/err.txt")"; exit 1; }
echo "terminal_gone: all passed"
