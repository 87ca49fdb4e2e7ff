#!/usr/bin/env bash
# The controls and standard dialogs of the windowing library in a real
# terminal: tvdemo2 in tmux, driven by keys, checked on the screen.
. "$(dirname "$0")/../lib.sh"
DEMO=$KORVAN_BIN_DIR/tvdemo2
dir=$E2E_SCRATCH/f  # the scratch path is short: the output window is narrow

mkdir -p "$dir/sub"
: > "$dir/notes.txt"
: > "$dir/README.TXT"
: > "$dir/other.dat"
start 80 25 "$DEMO" "$dir/"

wait_for "Output of the demo."
wait_for "Controls"

# Umlauts typed as UTF-8 land in the input line; Enter presses Show.
keys -l "Grüße"
keys Enter
wait_for "Name: Grüße"
wait_for "Checks: 2 Radio: 1"

# Alt+K checks the first box, Alt+F picks the third radio button; the
# disabled box does not take its letter.
keys M-k M-f
keys Enter
wait_for "Checks: 3 Radio: 2"

# The list: Alt+L focuses it, Down moves, Space selects.
keys M-l Down Down Space
wait_for "Chosen: 3 Programming"

# F2: the file dialog starts in the given directory and matches *.TXT in
# any case; typing a name returns it with its full path.
keys F2
wait_for "Open a file"
wait_for "notes.txt"
on_screen "README.TXT" || fail "upper-case name not matched"
on_screen "other.dat" && fail "wildcard let other.dat through"
keys C-y
keys -l "notes.txt"
keys Enter
wait_for "$dir/notes.txt"

# F3: the colour dialog comes up; Esc leaves it.
keys F3
wait_for "Foreground"
keys Escape
wait_gone "Foreground"

# F1: the help window on the first topic, its first cross-reference
# selected; Tab moves to the second, Enter follows it; Esc closes.
keys F1
wait_for "KORVAN reads the mail"
keys Tab Enter
wait_for "The message window shows one"
keys Escape
wait_gone "The message window shows one"

# F4 writes more lines than the output keeps in view: the newest is shown.
keys F4
wait_for "Line 10"

keys M-x
wait_exit 0
terminal_restored
echo "controls: all passed"
