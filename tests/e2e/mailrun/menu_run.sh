#!/usr/bin/env bash
# The round trip in a real terminal. From a fresh directory with the
# board's account in ~/.netrc, `korvan --mail-run` fetches and imports; the
# windowed reader shows the mail; a reply written there goes up with the
# next mail run, from Packet > Mail run, and the server holds it as KORVAN
# packed it; the new packet opens. A slow download is cancelled with Esc,
# and the board list's Connection dialog changes where the packet is found.
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/board_lib.bash"
KORVAN=$KORVAN_BIN_DIR/korvan
W=$E2E_SCRATCH
srv=$(mktemp -d /tmp/korvan-srv-XXXXXX)
trap 'stop_board; rm -rf "$srv"; cleanup' EXIT
board_log=$srv.log
make_home "$W"
cd "$W"
build() {
  "$KORVAN_BIN_DIR/packet_builder" --out "$srv/$2" --archiver zip --messages 4 --conferences 2 \
    --bbsid MYBBS --user "JOE USER" --seed "$1" --door-id >/dev/null 2>&1
}
build 51 MYBBS.QWK
start_board "$srv"
korvan_batch --mail-run "ftp://john@127.0.0.1:$board_port/MYBBS.QWK" >out.log 2>err.log || { cat err.log; exit 1; }

# The windowed reader shows the board and its mail.
start 80 25 "$KORVAN" -nc
wait_for "MYBBS     Test Board"
keys M-2
keys e
wait_for "System : MYBBS"
wait_for "Msg # 1/"

# A new message; leaving the board builds the REP.
keys IC
wait_for "Specify header"
keys Tab
keys -l "Round trip"
keys Enter
wait_for "Post Message in area"
keys -l "Sent by the mail run."
keys Escape
wait_for "Send message?"
keys y
wait_gone "Post Message in area"
keys Escape
wait_gone "Msg #"
wait_until "the REP is built" test -f "$W/MYBBS.REP"
cp "$W/MYBBS.REP" "$srv/built.rep"

# Packet > Mail run: the REP goes up, the new packet comes and opens.
build 52 MYBBS.QWK
keys M-p
wait_for "Mail run"
keys m
wait_for "Erase file $W/MYBBS.QW0?"   # the import's own question, as after Open
keys n
wait_for "MYBBS: REP sent, packet fetched and"
keys Enter
wait_for "Msg # 1/"
cmp "$srv/built.rep" "$srv/MYBBS.REP" || fail "the server does not hold the REP KORVAN built"
out=$("$KORVAN_BIN_DIR/rep_check" "$srv/MYBBS.REP") || fail "rep_check: $out"
grep -qxF "  |Sent by the mail run." <<<"$out" || fail "the reply is not in the REP on the server:"$'\n'"$out"
test -f "$W/MYBBS.QW0" || fail "the new packet did not take the next name"
test ! -e "$W/MYBBS/WORK/1.HDR" || fail "the sent reply is still waiting"
keys Escape
wait_gone "Msg #"

# A slow server: Esc cancels the download, nothing is imported.
stop_board
build 53 MYBBS.QWK
head -c 400000 /dev/urandom >>"$srv/MYBBS.QWK"   # long enough to be slow
start_board "$srv" --rate 32768
sed -i "s|^url=.*|url=ftp://127.0.0.1:$board_port/|" KORVAN.NET
keys M-p
wait_for "Mail run"
keys m
wait_for "Esc cancels"
wait_for " of 0."
keys Escape
wait_for "MYBBS: download failed: cancelled"
keys Enter
wait_gone "download failed"
test ! -e "$W/MYBBS.QW1" || fail "a cancelled download took a packet's name"

# The board list's Connection dialog: the packet is found elsewhere now.
keys M-2
keys c
wait_for "Connection of MYBBS"
wait_for "URL :"
keys Tab C-y
keys -l "john"
keys Tab C-y
keys -l "qwk/NEW.QWK"
keys Enter
wait_until "the settings are saved" grep -qx "packet=qwk/NEW.QWK" "$W/KORVAN.NET"
grep -qx "user=john" KORVAN.NET || fail "the user was not kept"
keys M-x
wait_exit 0
echo "mail run from the menu: OK"
