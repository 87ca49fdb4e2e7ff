#!/usr/bin/env bash
# The demo follows the terminal's size: after each resize the whole screen
# is laid out again and redrawn, with nothing left over from the old size.
. "$(dirname "$0")/../lib.sh"

start 80 25 "$KORVAN_BIN_DIR/tvdemo"
wait_row 24 " ALT-X : Exit  │  <--  │  -->  │  Next  │  Reply"
golden demo_80x25.screen

resize 120 40
wait_row 39 " ALT-X : Exit  │  <--  │  -->  │  Next  │  Reply"
golden demo_120x40.screen

# Smaller than the start: the windows shrink with the desktop.
resize 60 15
wait_row 14 " ALT-X : Exit  │  <--  │  -->  │  Next  │  Reply"
golden demo_60x15.screen

# A menu opened at the small size fits on the screen; the keys still work.
keys M-m
wait_for "Next personal msg."
keys Escape Escape
wait_gone "Next personal msg."
golden demo_60x15.screen

keys M-x
wait_exit 0
echo "demo_resize: all passed"
