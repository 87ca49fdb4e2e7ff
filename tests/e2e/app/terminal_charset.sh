#!/usr/bin/env bash
# The terminal's character set follows the locale. A UTF-8 locale that is
# not installed is taken as C.UTF-8, without a word. An ASCII locale (C, or
# none set) gets frames from the terminal's line-drawing set and letters as
# look-alikes, none dropped. --utf8 writes UTF-8 whatever the locale.
. "$(dirname "$0")/../lib.sh"
W=$E2E_SCRATCH
printf 'From J\x94rg M\x81ller: Gr\x81\xE1e, caf\x82\r\n' > "$W/first.txt"

# A UTF-8 locale this machine does not have.
missing=en_US.UTF-8
if locale -a 2>/dev/null | grep -qix 'en_US\.utf-\?8'; then missing=xx_XX.UTF-8; fi

# open_message DIR [ENV...] -- [ARGS...]: opens a fresh packet in DIR with
# the environment changed as given, and shows its first message.
open_message() {
    local dir=$1; shift
    local envs=()
    while [ "$1" != "--" ]; do envs+=("$1"); shift; done
    shift
    mkdir -p "$W/$dir"
    "$KORVAN_BIN_DIR/packet_builder" --out "$W/$dir/TEST.QWK" --archiver zip --messages 3 --conferences 1 \
        --bbsid TESTBBS --user "JOE USER" --seed 7 --first-text "$W/first.txt" >/dev/null
    rm -f "$W/exit.txt" "$W/stty.txt"
    $T kill-server 2>/dev/null || true
    start 80 25 env -C "$W/$dir" "${envs[@]}" "$KORVAN_BIN_DIR/korvan" -nc "$@" TEST.QWK
    wait_for "Erase file"
    keys n
    wait_for "Msg # 1/3"
}
quit() { keys M-x; wait_exit 0; }
# The screen with the terminal's shifts into the line-drawing set (SO) and
# back (SI) shown as "<" and ">"; a shift holds on into the next row.
drawn() { $T capture-pane -p -e -t k | sed 's/\x1b\[[0-9;]*m//g' | tr '\016\017' '<>'; }

# A missing UTF-8 locale: drawn as in C.UTF-8.
open_message utf8 LANG=$missing --
wait_for "From Jörg Müller: Grüße, café"
wait_row 1 "╔═[■]════════════════════════ Area : Conf 0 colour ══════════════════════3═[↕]═╗"
on_screen "║From : Carol White" || fail "no frame"
quit

# ASCII: line drawing and look-alikes (one cell each), for C and for no
# locale at all.
for lc in LANG=C -uLANG; do
    open_message "ascii$lc" "$lc" --
    wait_for "From Jorg Muller: Gruse, cafe"
    # Frames from the line-drawing set: "l" is the top left corner, "q" a line.
    d=$(drawn)
    grep -qF "<lq" <<<"$(sed -n 2p <<<"$d")" || { echo "$d" | head -3 | cat -v; fail "$lc: top frame not line drawing"; }
    grep -qE "^<?x>From : Carol White" <<<"$d" || { echo "$d" | head -4 | cat -v; fail "$lc: side frame not line drawing"; }
    row 0 | grep -qF "  =  Packet  Message" || fail "$lc: menu bar"
    quit
done

# --utf8 in an ASCII locale.
open_message forced LANG=C -- --utf8
wait_for "From Jörg Müller: Grüße, café"
on_screen "║From : Carol White" || fail "--utf8: no frame"
quit

echo "terminal_charset: all passed"
