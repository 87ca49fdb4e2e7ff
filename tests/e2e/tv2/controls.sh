#!/usr/bin/env bash
# The controls and standard dialogs of the windowing library in a real
# terminal: tvdemo2 in tmux, driven by keys, checked on the screen.
set -euo pipefail
DEMO=$KORVAN_BIN_DIR/tvdemo2
work=$(mktemp -d /tmp/k.XXXXXX)  # short: the output window is narrow
T="tmux -L korvan-tv2-$$"
trap '$T kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; screen; exit 1; }
screen() { $T capture-pane -p -t k; }
keys() { $T send-keys -t k "$@"; }
wait_for() {
  for _ in $(seq 400); do screen | grep -qF -- "$1" && return 0; sleep 0.05; done
  echo "timed out waiting for: $1"; screen; return 1
}

mkdir -p "$work/f/sub"
: > "$work/f/notes.txt"
: > "$work/f/README.TXT"
: > "$work/f/other.dat"
$T -f /dev/null new-session -d -s k -x 80 -y 25 \
  "env -i PATH=$PATH HOME=$work TERM=tmux-256color LANG=C.UTF-8 TZ=UTC ESCDELAY=25 $DEMO $work/f/ 2>$work/stderr; echo \$? >$work/status"
$T set-option -t k remain-on-exit on >/dev/null

wait_for "Output of the demo."
wait_for "Controls"

# Umlauts typed as UTF-8 land in the input line; Enter presses Show.
keys -l "Grüße"
keys Enter
wait_for "Name: Grüße" || fail "input line"
wait_for "Checks: 2 Radio: 1" || fail "initial cluster values"

# Alt+K checks the first box, Alt+F picks the third radio button; the
# disabled box does not take its letter.
keys M-k M-f
keys Enter
wait_for "Checks: 3 Radio: 2" || fail "check boxes and radio buttons"

# The list: Alt+L focuses it, Down moves, Space selects.
keys M-l Down Down Space
wait_for "Chosen: 3 Programming" || fail "list box"

# F2: the file dialog starts in the given directory and matches *.TXT in
# any case; typing a name returns it with its full path.
keys F2
wait_for "Open a file" || fail "file dialog"
wait_for "notes.txt" || fail "lower-case match"
screen | grep -qF "README.TXT" || fail "upper-case match"
screen | grep -qF "other.dat" && fail "wildcard let other.dat through"
keys C-y
keys -l "notes.txt"
keys Enter
wait_for "$work/f/notes.txt" || fail "file name"

# F3: the colour dialog comes up; Esc leaves it.
keys F3
wait_for "Foreground" || fail "colour dialog"
keys Escape
for _ in $(seq 400); do screen | grep -qF "Foreground" || break; sleep 0.05; done
screen | grep -qF "Foreground" && fail "colour dialog did not close"

# F1: the help window on the first topic, its first cross-reference
# selected; Tab moves to the second, Enter follows it; Esc closes.
keys F1
wait_for "KORVAN reads the mail" || fail "help window"
keys Tab Enter
wait_for "The message window shows one" || fail "help cross-reference"
keys Escape
for _ in $(seq 400); do screen | grep -qF "The message window shows one" || break; sleep 0.05; done
screen | grep -qF "The message window shows one" && fail "help window did not close"

# F4 writes more lines than the output keeps in view: the newest is shown.
keys F4
wait_for "Line 10" || fail "terminal view"

keys M-x
# The exit status comes through a file: tmux does not always report it.
for _ in $(seq 400); do [ -s "$work/status" ] && break; sleep 0.05; done
[ "$(cat "$work/status" 2>/dev/null)" = 0 ] || { cat "$work/stderr"; fail "exit status: $(cat "$work/status" 2>/dev/null)"; }
echo "controls: all passed"
