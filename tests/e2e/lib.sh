# Shared helpers for the end-to-end scenarios: each scenario drives a real
# program in a private tmux server with a pinned environment, waits for
# screen text (never a fixed sleep) and prints the screen when a wait fails.
#
#   . "$(dirname "$0")/../lib.sh"
#   start 80 25 "$KORVAN_BIN_DIR/korvan" -nc
#   wait_for "ALT-X : Exit"; keys M-x; wait_exit 0
set -euo pipefail

: "${KORVAN_BIN_DIR:?KORVAN_BIN_DIR must name the bin directory of a build}"
# A short path: some scenarios show file names in narrow windows.
E2E_SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/k.XXXXXX")
E2E_SOCKET="korvan-e2e-$$"
T="tmux -L $E2E_SOCKET -f $E2E_SCRATCH/tmux.conf"
printf 'set -g remain-on-exit on\nset -g status off\n' > "$E2E_SCRATCH/tmux.conf"
# A program the server ran may still be writing for a moment after the
# server is gone: cleaning up must not turn a passed scenario into a failure.
cleanup() {
    $T kill-server 2>/dev/null || true
    for _ in 1 2 3 4 5; do rm -rf "$E2E_SCRATCH" 2>/dev/null && return 0; sleep 0.1; done
    return 0
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; echo "--- screen ---"; screen || true; [ -n "${E2E_DEBUG:-}" ] && ls -la "$E2E_SCRATCH" && pane "dead=#{pane_dead} status=#{pane_dead_status} alt=#{alternate_on}"; exit 1; }

# start COLS ROWS PROGRAM [ARGS...]: runs the program in a fresh session.
# A shell around it then writes its exit status to exit.txt and the
# terminal settings to stty.txt, and stays, so the pane's modes can still
# be read (tmux may lose what a dying pane wrote last, and its status).
# bash, not sh: like a login shell it outlives a Ctrl-C that the program
# itself survives (dash would die of it and take the pane along).
start() {
    local cols=$1 rows=$2; shift 2
    start_bare "$cols" "$rows" bash -c '"$@"; echo $? > exit.txt; stty -a > stty.txt; exec sleep 600' sh "$@"
}
start_bare() {
    local cols=$1 rows=$2; shift 2
    local cmd="" a
    for a in "$@"; do cmd+=" $(printf '%q' "$a")"; done
    $T new-session -d -s k -x "$cols" -y "$rows" \
        "cd $E2E_SCRATCH && env -i PATH=$PATH HOME=$E2E_SCRATCH TERM=tmux-256color LANG=C.UTF-8 TZ=UTC ESCDELAY=25$cmd"
}
keys() { $T send-keys -t k "$@"; }
screen() { $T capture-pane -p -t k; }
row() { local s; s=$(screen); sed -n "$(($1 + 1))p" <<<"$s"; }
resize() { $T resize-window -t k -x "$1" -y "$2"; }
# resize_drawn COLS ROWS: resizes and waits until KORVAN has drawn at the
# new size (the menu bar on the first row, the status line on the last), so
# that every step of a path of sizes is really laid out.
resize_drawn() {
    resize "$1" "$2"
    local top bottom
    for _ in $(seq "$E2E_POLLS"); do
        top=$(row 0); bottom=$(row $(($2 - 1)))
        [[ "$(pane '#{pane_width}x#{pane_height}')" = "$1x$2" && $top == "  ≡"* && $bottom == " ALT-X"* ]] && return 0
        sleep 0.05
    done
    fail "not drawn at $1x$2"
}
pane() { $T display -p -t k "$1"; }

# The screen is read into a variable first: with pipefail, grep -q ending
# early would make the pipe fail.
on_screen() { local s; s=$(screen); grep -qF -- "$1" <<<"$s"; }
# How many 50 ms polls a wait makes before it fails: generous, since the
# test run keeps both cores busy; a passing wait returns at once anyway.
E2E_POLLS=${E2E_POLLS:-600}
wait_for() {
    for _ in $(seq "$E2E_POLLS"); do on_screen "$1" && return 0; sleep 0.05; done
    fail "timed out waiting for: $1"
}
# wait_until WHAT COMMAND...: polls until COMMAND succeeds. A result
# outside the screen (a file written or removed) is waited for by its own
# sign, never by a text going from the screen: a box that covers the text
# makes it vanish before the answer is even read.
wait_until() {
    local what=$1; shift
    for _ in $(seq "$E2E_POLLS"); do "$@" && return 0; sleep 0.05; done
    fail "timed out waiting until $what"
}
# A text gone from the screen is no sign that anything was done: use it only
# for the screen itself, and wait for the result with wait_for/wait_until.
wait_gone() {
    for _ in $(seq "$E2E_POLLS"); do on_screen "$1" || return 0; sleep 0.05; done
    fail "still on screen: $1"
}
# wait_row N TEXT: row N (from 0) reads TEXT, trailing blanks aside.
wait_row() {
    for _ in $(seq "$E2E_POLLS"); do [ "$(row "$1" | sed 's/ *$//')" = "$2" ] && return 0; sleep 0.05; done
    fail "row $1 is not: $2"
}
# wait_exit STATUS: the program ended with STATUS.
wait_exit() {
    for _ in $(seq "$E2E_POLLS"); do [ -s "$E2E_SCRATCH/stty.txt" ] && break; sleep 0.05; done
    [ -s "$E2E_SCRATCH/stty.txt" ] || fail "the program did not end"
    [ "$(cat "$E2E_SCRATCH/exit.txt")" = "$1" ] || fail "exit status $(cat "$E2E_SCRATCH/exit.txt")"
}
# bytes_are FILE FORMAT: FILE holds exactly what printf FORMAT makes.
bytes_are() {
    local expected actual
    expected=$(printf "$2" | od -c)
    actual=$(od -c < "$1")
    [ "$actual" = "$expected" ] || { echo "$actual"; fail "$1 does not hold what was written"; }
}
# wait_bytes FILE FORMAT: waits until FILE holds exactly what printf FORMAT makes.
wait_bytes() {
    local expected
    expected=$(printf "$2" | od -c)
    for _ in $(seq "$E2E_POLLS"); do [ -e "$1" ] && [ "$(od -c < "$1")" = "$expected" ] && return 0; sleep 0.05; done
    bytes_are "$1" "$2"
}
# terminal_restored: after the exit, the terminal is in its normal modes.
terminal_restored() {
    [ "$(pane '#{alternate_on}#{mouse_any_flag}#{keypad_flag}#{cursor_flag}')" = "0001" ] ||
        fail "terminal modes left behind: $(pane 'alt=#{alternate_on} mouse=#{mouse_any_flag} keypad=#{keypad_flag} cursor=#{cursor_flag}')"
    grep -q -- " icanon" "$E2E_SCRATCH/stty.txt" && grep -q -- " echo " "$E2E_SCRATCH/stty.txt" ||
        fail "stty not restored: $(cat "$E2E_SCRATCH/stty.txt")"
}

# golden NAME: the whole screen equals NAME next to the scenario (waiting
# while the terminal is still drawing); UPDATE_GOLDEN=1 rewrites it from a
# settled screen (review the diff).
golden() {
    local file a b
    file="$(cd "$(dirname "${BASH_SOURCE[1]}")" && pwd)/$1"
    if [ "${UPDATE_GOLDEN:-}" = 1 ]; then
        for _ in $(seq 50); do a=$(screen); sleep 0.2; b=$(screen); [ "$a" = "$b" ] && break; done
        printf '%s\n' "$b" > "$file"
        return 0
    fi
    for _ in $(seq 100); do [ "$(screen)" = "$(cat "$file")" ] && return 0; sleep 0.05; done
    diff -u "$file" <(screen) || true
    fail "screen differs from $1"
}
