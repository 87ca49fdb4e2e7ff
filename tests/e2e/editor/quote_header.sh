#!/usr/bin/env bash
# Options / Files / Quote-Header opens an editor on QWKQUOTE.TXT in the
# working directory: typing with word wrap at a margin set in its dialog,
# a search and replace, and closing with the save question writes the
# file's bytes.
. "$(dirname "$0")/../lib.sh"

# A file from another tool: UTF-8 with an LF line end.
printf 'Gr\xc3\xbc\xc3\x9fe\n' > "$E2E_SCRATCH/QWKQUOTE.TXT"
start 80 25 "$KORVAN_BIN_DIR/korvan" -nc
wait_for "ALT-X : Exit"
keys M-o
wait_for "Files"
keys f
wait_for "Quote-Header"
keys q
wait_for "/QWKQUOTE.TXT"
wait_for "Grüße"
# Word wrap on, right margin 20.
keys C-o w C-o r
wait_for "Setting:"
keys C-y 20 Enter
wait_gone "Setting:"
keys -l "The quick brown fox jumps over the lazy dog "
wait_for "jumps over the lazy"
# From the top (^QR), replace "lazy" by "old" (a longer word would pass the margin) (^QA), answering the
# question with Yes.
keys C-q r C-q a
wait_for "Text to find"
keys -l lazy
keys Tab
keys -l old
keys Enter
wait_for "Replace this occurence?"
keys y
wait_gone "Replace this occurence?"
wait_for "over the old"
# A paste from the terminal goes in at the end (^QC), wrapped at the
# margin as typing would wrap it.
keys C-q c
$T set-buffer -- "$(printf '\n-- a pasted line, longer than 20 \xc3\xa9')"
$T paste-buffer -p -t k
wait_for "longer than 20 é"
keys Escape
wait_for "modified. Save?"
keys y
wait_bytes "$E2E_SCRATCH/QWKQUOTE.TXT" 'The quick brown fox\njumps over the old\ndog Gr\xc3\xbc\xc3\x9fe\n\n-- a pasted line,\nlonger than 20 \xc3\xa9'
# Quitting with a changed footer asks: Cancel stays, No leaves without it.
keys M-o
wait_for "Files"
keys f
wait_for "Footer"
keys f
wait_for "/FOOTER.TXT"
keys -l "bye"
keys M-x
wait_for "modified. Save?"
keys Escape
wait_gone "modified. Save?"
wait_for "/FOOTER.TXT"
keys M-x
wait_for "modified. Save?"
keys n
wait_exit 0
[ ! -e "$E2E_SCRATCH/FOOTER.TXT" ] || fail "FOOTER.TXT was written"
echo "quote_header: all passed"
