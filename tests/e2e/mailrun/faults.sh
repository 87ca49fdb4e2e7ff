#!/usr/bin/env bash
# What goes wrong on a mail run leaves no packet under its real name and
# says which board, which step and why: a wrong password, no password and
# no terminal to ask on, a server killed in the middle of the download (the
# next run continues the part), a slow server cancelled with Ctrl-C, a server
# that stops sending (the board's timeout), and a file that is no packet. A password asked on the terminal is not echoed.
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/board_lib.bash"
bin=$KORVAN_BIN_DIR
wd=$E2E_SCRATCH
srv=$(mktemp -d /tmp/korvan-srv-XXXXXX)
trap 'stop_board; rm -rf "$srv"; cleanup' EXIT
board_log=$srv.log
cd "$wd"
opts=(--seed 31 --messages 3000 --conferences 3 --bbsid MYBBS)
"$bin/packet_builder" "${opts[@]}" --archiver zip --out "$srv/MYBBS.QWK" 2>/dev/null
"$bin/packet_builder" "${opts[@]}" --archiver none --out "$srv/plain"
cp "$srv/MYBBS.QWK" "$srv/packet.orig"
nothing_fetched() {
  test ! -e MYBBS.QWK || fail "a packet under the real name"
  test ! -e SYSTEMS.INF || fail "something was imported"
}

# A wrong password: the login step fails, nothing is left, nothing shown.
make_home "$wd" wrongpass
start_board "$srv"
url="ftp://john@127.0.0.1:$board_port/MYBBS.QWK"
if korvan_batch --mail-run "$url" >out.log 2>err.log; then fail "a wrong password succeeded"; fi
grep -q "^korvan: MYBBS: download failed: the server refused the login" err.log || { cat err.log; fail "wrong password"; }
grep -q wrongpass err.log out.log KORVAN.NET && fail "the password was shown or stored"
nothing_fetched
test ! -e MYBBS.PART || fail "an empty part was kept"

# No password and no terminal (cron): a clear message.
rm "$HOME/.netrc"
if korvan_batch --mail-run MYBBS >out.log 2>err.log; then fail "ran without a password"; fi
grep -qF "korvan: MYBBS: login failed: no password for john@127.0.0.1 in $HOME/.netrc and no terminal to ask on" err.log ||
  { cat err.log; fail "no password"; }

# From a terminal the password is asked once, without echo.
start 120 30 "$bin/korvan" --mail-run MYBBS
wait_for "Password for john at 127.0.0.1:"
keys secret Enter
wait_for "fetched and imported"
wait_exit 0
on_screen secret && fail "the password was echoed"
"$bin/check_base" "$srv/plain" MYBBS SYSTEMS.INF 0 >/dev/null
rm -rf MYBBS MYBBS.QWK SYSTEMS.INF IMPORTED.PKT
make_home "$wd"

# The server dies in the middle of the download.
stop_board
start_board "$srv" --rate 65536
korvan_batch --mail-run "ftp://john@127.0.0.1:$board_port/MYBBS.QWK" >out.log 2>err.log &
run=$!
wait_until "part of the packet is here" bash -c '[ "$(stat -c %s MYBBS.PART 2>/dev/null || echo 0)" -gt 100000 ]'
stop_board
status=0; wait $run || status=$?
[ "$status" = 1 ] || { cat err.log; fail "exit status $status after the server died"; }
grep -q "^korvan: MYBBS: download failed: " err.log || { cat err.log; fail "the failure is not named"; }
nothing_fetched
test -s MYBBS.PART || fail "the part is gone"
cmp -n "$(stat -c %s MYBBS.PART)" MYBBS.PART "$srv/packet.orig" || fail "the part is not the packet's start"
part=$(stat -c %s MYBBS.PART)

# The next run continues the part.
start_board "$srv"
korvan_batch --mail-run "ftp://john@127.0.0.1:$board_port/MYBBS.QWK" >out.log 2>err.log || { cat err.log; fail "the retry failed"; }
grep -q "^korvan: MYBBS: $wd/MYBBS.QWK fetched (continued after $part bytes) and imported$" err.log ||
  { cat err.log; fail "the part was not continued"; }
test ! -e MYBBS.PART
"$bin/check_base" "$srv/plain" MYBBS SYSTEMS.INF 0 >/dev/null
rm -rf MYBBS MYBBS.QWK SYSTEMS.INF

# A slow server, and Ctrl-C.
stop_board
start_board "$srv" --rate 32768
$T kill-session -t k
rm -f "$E2E_SCRATCH/exit.txt" "$E2E_SCRATCH/stty.txt"
start 120 30 "$bin/korvan" --mail-run "ftp://john@127.0.0.1:$board_port/MYBBS.QWK"
wait_for " of 0.5 MB"
keys C-c
wait_exit 1
wait_for "korvan: MYBBS: download failed: cancelled"
nothing_fetched
rm -f MYBBS.PART

# A server that sends nothing: the board's timeout ends the download.
stop_board
start_board "$srv" --stall
sed -i "s|^url=.*|url=ftp://127.0.0.1:$board_port/\ntimeout=2|" KORVAN.NET
began=$SECONDS
if korvan_batch --mail-run MYBBS >out.log 2>err.log; then fail "a stalled download succeeded"; fi
grep -q "^korvan: MYBBS: download failed: timed out" err.log || { cat err.log; fail "no timeout"; }
[ $((SECONDS - began)) -lt 30 ] || fail "the board's timeout was not used"
nothing_fetched
test ! -e MYBBS.PART || fail "an empty part was kept"
sed -i '/^timeout=/d' KORVAN.NET

# What comes is no packet: refused, nothing left.
stop_board
printf 'Sorry, no mail today.\r\n' >"$srv/MYBBS.QWK"
start_board "$srv"
if korvan_batch --mail-run "ftp://john@127.0.0.1:$board_port/MYBBS.QWK" >out.log 2>err.log; then fail "a text was taken for a packet"; fi
grep -q "^korvan: MYBBS: download failed: what the server sent as MYBBS.QWK is not a QWK packet$" err.log ||
  { cat err.log; fail "not a packet"; }
nothing_fetched
test ! -e MYBBS.PART || fail "the text was kept"
echo "mail run faults: OK"
