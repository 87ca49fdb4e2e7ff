#!/usr/bin/env bash
# An ANSI picture from an art area is drawn in the message window the way a
# terminal draws it, without a sequence shown as text; type mode pages it by
# the screen rows it takes.
. "$(dirname "$0")/../lib.sh"
KORVAN=$KORVAN_BIN_DIR/korvan
W=$E2E_SCRATCH

E=$'\033'
hashes=$(printf '%47s' '' | tr ' ' '#')
wide=$(printf '%200s' '' | tr ' ' 'w')
{
    # Cleared and homed; yellow on blue; a run forward to a bar ending in
    # the 80th column; back up to paint one letter red.
    printf '%s\n' "${E}[2J${E}[1;1H${E}[0;1;33;44m TOP ${E}[0m${E}[28C$hashes"
    printf '%s\n' "${E}[A${E}[2C${E}[31mO${E}[0m"
    printf '%s\n' "next"
    for i in 1 2 3 4 5 6 7 8 9 10; do printf '%s\n' "$wide$i"; done
} >"$W/text"
"$KORVAN_BIN_DIR/packet_builder" --out "$W/ART.QWK" --archiver zip --messages 1 --conferences 1 \
    --bbsid ART --seed 5 --first-text "$W/text" >/dev/null

start 80 25 "$KORVAN" -nc ART.QWK
wait_for "Erase file"
keys n
wait_for "Msg # 1/1"
# The 80-column row is cut at the window's edge, not wrapped.
wait_row 6 "║ TOP                             $(printf '%45s' '' | tr ' ' '#')▒"
wait_row 7 "║next                                                                          ▒"
for raw in "[2J" "[1;1H" "[A" "[28C" "[0m" "[31m" "[44m"; do
    on_screen "$raw" && fail "raw sequence on screen: $raw"
done

# Type mode: the first rows, then seven lines of three rows each fill the
# 23 rows before "more ...".
keys C-t
wait_for "more ..."
on_screen "w7" || fail "the seventh wide line is not shown"
on_screen "w8" && fail "the eighth wide line came before the prompt"
keys Space
wait_for "w10"
keys Space
wait_for "Msg # 1/1"

keys M-x
wait_exit 0
echo "ansi_art: all passed"
