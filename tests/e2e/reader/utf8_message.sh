#!/usr/bin/env bash
# A message the board marks as UTF-8 (a CHRS kludge) shows its own letters
# on a UTF-8 terminal, not CP437 look-alikes of its bytes; a wide character
# takes two columns without pushing the frame; a long line wraps by
# characters. The reply's quote is CP437 with look-alikes, and the export
# writes the text's UTF-8 as it came.
. "$(dirname "$0")/../lib.sh"
KORVAN=$KORVAN_BIN_DIR/korvan
W=$E2E_SCRATCH

xs=$(printf '%70s' '' | tr ' ' 'x')
{
    printf '\001CHRS: UTF-8 4\n'
    printf 'Gr\xc3\xbc\xc3\x9fe \xe2\x80\x94 \xe2\x82\xac 5\n'
    # Hiragana: its UTF-8 starts with the byte that ends a QWK line.
    printf '\xe6\x97\xa5\xe6\x9c\xac \xe3\x81\x82|\n'
    printf '%s \xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa4\xc3\xb6\xc3\xbc\n' "$xs"
} >"$W/text"
"$KORVAN_BIN_DIR/packet_builder" --out "$W/UTF.QWK" --archiver zip --messages 1 --conferences 1 \
    --bbsid UTF --seed 5 --first-text "$W/text" >/dev/null

start 80 25 "$KORVAN" -nc UTF.QWK
wait_for "Erase file"
keys n
wait_for "Msg # 1/1"
# A text row of the 80-column window: TEXT, then blanks to the scroll bar
# in column 79 (CELLS: the columns TEXT takes).
text_row() { printf '║%s%*s▒' "$1" $((78 - $2)) ''; }
wait_row 7 "$(text_row "Grüße — € 5" 11)"
wait_row 8 "$(text_row "日本 あ|" 8)"
# 77 characters in 83 bytes: one row.
wait_row 9 "$(text_row "$xs äöüäöü" 77)"

# Narrower, the line wraps again by characters.
resize 60 25
wait_row 9 "║$(printf '%58s' '' | tr ' ' 'x')▒"
wait_row 10 "║xxxxxxxxxxxx äöüäöü$(printf '%39s' '')▒"
resize 80 25
wait_row 9 "$(text_row "$xs äöüäöü" 77)"

keys C-w
wait_for "Export Message"
keys M-n
keys -l "SAVED.TXT"
keys Enter
wait_until "the export is written" grep -qsF "äöüäöü" "$W/SAVED.TXT"
grep -qxF "Grüße — € 5" "$W/SAVED.TXT" || fail "export is not the text's UTF-8: $(od -c "$W/SAVED.TXT" | head -20)"
grep -qxF "日本 あ|" "$W/SAVED.TXT" || fail "export lost the wide characters"

# The quote goes into the CP437 editor with look-alikes.
keys C-r
wait_for "Specify header"
keys Enter
wait_for "Post Message in area"
wait_for ">Grüße - EUR 5"
on_screen ">?? ?|" || fail "characters without a CP437 form are not '?'"
keys Escape
wait_for "Exit Editor?"
keys y
wait_gone "Post Message in area"

keys Escape
wait_gone "Msg #"
keys M-x
wait_exit 0

# In an ASCII locale every character takes its one-cell look-alike (a wide
# one "?" and a blank): the frame stays where it is.
mkdir "$W/ascii"
"$KORVAN_BIN_DIR/packet_builder" --out "$W/ascii/UTF.QWK" --archiver zip --messages 1 --conferences 1 \
    --bbsid UTF --seed 5 --first-text "$W/text" >/dev/null
rm -f "$W/exit.txt" "$W/stty.txt"
$T kill-server 2>/dev/null || true
start 80 25 env -C "$W/ascii" LANG=C "$KORVAN" -nc UTF.QWK
wait_for "Erase file"
keys n
wait_for "Msg # 1/1"
wait_for "Gruse - E 5"
row 8 | grep -qF "? ?  ? |$(printf '%70s' '')" || fail "wide characters in an ASCII locale: $(row 8 | cat -v)"
[ "$(row 8 | LC_ALL=C.UTF-8 wc -m)" = 81 ] || fail "the row is not 80 columns: $(row 8 | cat -v)"
keys M-x
wait_exit 0
echo "utf8_message: all passed"
