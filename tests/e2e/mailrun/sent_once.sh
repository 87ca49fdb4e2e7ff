#!/usr/bin/env bash
# A reply goes up once. The REP goes up but no packet comes back; the
# board is opened and left again, which packs the REP anew from what waits
# in WORK: the reply that went up is not in it, and the next mail run
# sends only what was written since. The next packet clears both.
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
build 61 MYBBS.QWK
start_board "$srv"
korvan_batch --mail-run "ftp://john@127.0.0.1:$board_port/MYBBS.QWK" >out.log 2>err.log || { cat err.log; exit 1; }
rm "$srv/MYBBS.QWK"   # no new mail on the board for now

start 80 25 "$KORVAN" -nc
wait_for "MYBBS     Test Board"
# reply TEXT: a new message in the open board, sent.
reply() {
  keys IC
  wait_for "Specify header"
  keys Tab
  keys -l "$1"
  keys Enter
  wait_for "Post Message in area"
  keys -l "$1."
  keys Escape
  wait_for "Send message?"
  keys y
  wait_gone "Post Message in area"
}
# leave_board: leaving packs the REP; waits until it differs from the last one.
leave_board() {
  keys Escape
  wait_gone "Msg #"
  wait_until "the REP is packed" bash -c "test -f MYBBS.REP && ! cmp -s MYBBS.REP '$srv/last.rep'"
  cp MYBBS.REP "$srv/last.rep"
}
open_board() {
  keys M-2
  keys e
  wait_for "System : MYBBS"
  wait_for "Msg # "
}
# mail_run: Packet > Mail run; the REP goes up, no packet comes.
mail_run() {
  keys M-p
  wait_for "Mail run"
  keys m
  wait_for "MYBBS: download failed: no"
  keys Enter
  wait_gone "download failed"
}
# sent: the replies in the REP the server holds, one a line.
sent() {
  local out
  out=$("$KORVAN_BIN_DIR/rep_check" "$srv/MYBBS.REP") || fail "rep_check: $out"
  grep -E '^  \|[A-Za-z]+ reply\.$' <<<"$out" || true
}

: >"$srv/last.rep"
open_board
reply "First reply"
leave_board
mail_run
[ "$(sent)" = "  |First reply." ] || fail "the first REP on the server holds:"$'\n'"$(sent)"
rm "$srv/MYBBS.REP"

# Opened and left: the REP is packed anew, without the reply that went up.
open_board
reply "Second reply"
leave_board
test -f MYBBS/WORK/1.HDR || fail "the reply that went up is no longer listed"
mail_run
[ "$(sent)" = "  |Second reply." ] || fail "the second REP on the server holds:"$'\n'"$(sent)"

# The next packet clears what went up.
build 62 MYBBS.QWK
keys M-p
wait_for "Mail run"
keys m
wait_for "Erase file $W/MYBBS.QW0?"
keys n
wait_for "MYBBS: packet fetched and"
keys Enter
wait_for "Msg # 1/"
test ! -e MYBBS/WORK/1.HDR || fail "the first reply was not cleared"
test ! -e MYBBS/WORK/2.HDR || fail "the second reply was not cleared"
keys Escape
wait_gone "Msg #"
keys M-x
wait_exit 0
echo "a reply goes up once: OK"
