#!/usr/bin/env bash
# The DOS shell command hands the terminal to a shell and takes it back
# with the whole screen redrawn.
. "$(dirname "$0")/../lib.sh"

start 80 25 "$KORVAN_BIN_DIR/korvan" -nc
wait_for "ALT-X : Exit"
keys F10 Enter
wait_for "DOS Shell"
keys d
wait_for "DOS shell. Enter EXIT to return to KORVAN"
keys -l "echo shell-was-here > proof.txt; exit"
keys Enter
wait_for "ALT-X : Exit"
wait_for "List of Packets"
[ "$(cat "$E2E_SCRATCH/proof.txt")" = shell-was-here ] || fail "the shell did not run in the working directory"
keys M-x
wait_exit 0
echo "dos_shell: all passed"
