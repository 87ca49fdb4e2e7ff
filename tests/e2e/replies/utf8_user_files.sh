#!/usr/bin/env bash
# The user's own text files written with a Linux editor (UTF-8, LF or lone
# CR line ends) reach the board in CP437: the quote header, the footer and
# a tagline chosen from QWKTAGL.TXT, and text typed in UTF-8 with
# characters CP437 lacks (their look-alikes). The REP is unpacked by the
# real unzip, read by the independent checker and its bytes compared.
. "$(dirname "$0")/../lib.sh"
KORVAN=$KORVAN_BIN_DIR/korvan
W=$E2E_SCRATCH

"$KORVAN_BIN_DIR/packet_builder" --out "$W/TEST.QWK" --archiver zip --messages 2 --conferences 1 \
    --bbsid TESTBBS --user "JOE USER" --seed 5 --door-id >/dev/null
printf 'Am %%D schrieb %%F \xe2\x80\x93 Gr\xc3\xbc\xc3\x9fe:\n' > "$W/QWKQUOTE.TXT"
printf 'Gr\xc3\xbc\xc3\x9fe aus K\xc3\xb6ln \xe2\x80\x93 \xe2\x82\xac5\rZweite Zeile\r' > "$W/FOOTER.TXT"
printf 'Erste Zeile\nTsch\xc3\xbc\xc3\x9f \xe2\x80\x9cbis bald\xe2\x80\x9d\xe2\x80\xa6\n' > "$W/QWKTAGL.TXT"

start 80 25 "$KORVAN" -nc TEST.QWK
wait_for "Erase file"
keys n
wait_for "Msg # 1/"

keys C-r
wait_for "Specify header"
# The tagline from the list: its second line.
keys M-l
wait_for "Choose Tagline"
wait_for "Tschüß \"bis bald\"..."
keys Down Enter
wait_for "Tagl.:    Tschüß"
keys Enter
wait_for "Post Message in area"
wait_for "schrieb"
on_screen "- Grüße:" || fail "the quote header is not decoded"
keys C-q c
keys -l "Typed: Köln – 5 € ✓"
wait_for "Typed: Köln - 5 EUR v"
wait_for "Characters without CP437 form replaced"
# Enough own lines that the reply is not mostly quoted.
for i in 1 2 3 4 5; do keys Enter; keys -l "Line $i"; done
wait_for "Line 5"
keys Escape
wait_for "Send message?"
keys y
wait_gone "Post Message in area"

# The reply list's preview shows the footer decoded.
keys F9
wait_for "Handle Replies To TESTBBS"
keys M-v
wait_for "Grüße aus Köln - EUR5"
keys Enter
wait_for "Handle Replies To TESTBBS"
keys Escape
wait_gone "Handle Replies To"

keys Escape
wait_gone "Msg #"
keys M-x
wait_exit 0

# n.OUT was stored in CP437.
out=$("$KORVAN_BIN_DIR/rep_check" "$W/TESTBBS.REP") || fail "rep_check: $out"
for want in $'  |Gr\x81\xe1e aus K\x94ln - EUR5' $'  |Zweite Zeile' $'  |Typed: K\x94ln - 5 EUR v' \
            $'  |\xfeKORVAN, V 1.31\xfe Tsch\x81\xe1 "bis bald"...'; do
    grep -qxF -- "$want" <<<"$out" || fail "REP lacks '$want':"$'\n'"$out"
done
LC_ALL=C grep -q $'^  |Am .* schrieb .* - Gr\x81\xe1e:$' <<<"$out" || fail "no CP437 quote header:"$'\n'"$out"
# No UTF-8 sequence went into the packet.
mkdir "$W/rep" && (cd "$W/rep" && unzip -q ../TESTBBS.REP) || fail "unzip"
LC_ALL=C grep -qP '[\xc2-\xf4][\x80-\xbf]' "$W/rep/TESTBBS.MSG" && fail "UTF-8 bytes in the REP"
echo "utf8_user_files: all passed"
