#!/usr/bin/env bash
# The footer in the editor window of a real terminal: a long line typed
# without word wrap is reformatted at a right margin of 20 (^B); a block
# marked with ^K B and the cursor, copied (^K K) and pasted at the end
# (^K C); a line cut (^K Y after marking it) and the result saved.
. "$(dirname "$0")/../lib.sh"

start 80 25 "$KORVAN_BIN_DIR/korvan" -nc
wait_for "ALT-X : Exit"
keys M-o
wait_for "Files"
keys f
wait_for "Footer"
keys f
wait_for "/FOOTER.TXT"
keys -l "alpha beta gamma delta epsilon zeta eta theta"
wait_for "eta theta"
keys C-o r
wait_for "Setting:"
keys C-y 20 Enter
wait_gone "Setting:"
keys C-b
wait_for "alpha beta gamma"
wait_gone "alpha beta gamma delta"
# The first line as a block, copied, pasted at the end on a line of its own.
keys C-q r C-k b Down C-k k C-q c Enter C-k c
# The second line marked and cut.
keys C-q r Down C-k b Down C-k y
keys Escape
wait_for "modified. Save?"
keys y
# Reformatted: "alpha beta gamma" / "delta epsilon zeta" / "eta theta";
# then the copy at the end and the second line cut.
wait_bytes "$E2E_SCRATCH/FOOTER.TXT" 'alpha beta gamma\r\neta theta\r\nalpha beta gamma\r\n'
keys M-x
wait_exit 0
echo "blocks_and_reformat: all passed"
