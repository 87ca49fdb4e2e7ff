#!/usr/bin/env bash
# A terminal smaller than 80x25, resized while a dialog is open, stays
# usable: the dialog still answers, the screen is rebuilt at every size.
. "$(dirname "$0")/../lib.sh"

start 60 18 "$KORVAN_BIN_DIR/korvan" -nc
wait_for "ALT-X : Exit"
keys M-F1
wait_for "KORVAN V1.31"
resize 40 12
wait_for "ALT-X : Exit"
resize 100 30
wait_for "KORVAN V1.31"
keys Enter
wait_gone "KORVAN V1.31"
wait_row 0 "  ≡  Packet  Message  Scan  Area  Management  Options  Windows"
[ "$(row 29 | cut -c1-14)" = " ALT-X : Exit " ] || fail "status line not on the last row"
keys M-x
wait_exit 0
echo "small_terminal: all passed"
