#!/usr/bin/env bash
# A board that serves its packets over HTTP and HTTPS (GET and PUT, Basic
# authentication, no byte ranges): the packet comes and is imported, the REP
# goes up byte for byte, a stale part is not glued to the new packet when the
# server cannot continue it, and an HTTPS board's own certificate is pinned
# only after the user agrees on the terminal.
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/board_lib.bash"
bin=$KORVAN_BIN_DIR
wd=$E2E_SCRATCH
srv=$(mktemp -d /tmp/korvan-srv-XXXXXX)
trap 'stop_board; rm -rf "$srv"; cleanup' EXIT
board_log=$srv.log
board_server=http_server.py
make_home "$wd"
cd "$wd"
build() {
  "$bin/packet_builder" --seed "$1" --messages 20 --conferences 2 --bbsid WEBBS --archiver zip --out "$srv/WEBBS.QWK" 2>/dev/null
  "$bin/packet_builder" --seed "$1" --messages 20 --conferences 2 --bbsid WEBBS --archiver none --out "$srv/plain-$1"
}
build 61
start_board "$srv"
korvan_batch --mail-run "http://john@127.0.0.1:$board_port/get/WEBBS.QWK" >out.log 2>err.log || { cat err.log; exit 1; }
grep -q "^korvan: WEBBS: $wd/WEBBS.QWK fetched and imported$" err.log || { cat err.log; exit 1; }
grep -q 'in the clear' err.log || fail "no clear-text warning for http://"
"$bin/check_base" "$srv/plain-61" WEBBS SYSTEMS.INF 0 >/dev/null
rm WEBBS.QWK

# A REP goes up by PUT; a stale part from an older packet waits.
head -c 6000 /dev/urandom >WEBBS.REP
cp WEBBS.REP "$srv/sent.rep"
head -c 30000 /dev/urandom >WEBBS.PART
build 62
korvan_batch --mail-run WEBBS >out.log 2>err.log || { cat err.log; exit 1; }
grep -q "^korvan: WEBBS: REP sent, $wd/WEBBS.QWK fetched and imported$" err.log || { cat err.log; exit 1; }
cmp "$srv/sent.rep" "$srv/WEBBS.REP"
test ! -e WEBBS.PART

# A wrong password: HTTP 401 is a refused login.
printf 'machine 127.0.0.1 login john password nope\n' >"$HOME/.netrc"
if korvan_batch --mail-run WEBBS >out.log 2>err.log; then fail "a wrong password succeeded"; fi
grep -q "^korvan: WEBBS: download failed: the server refused the login (HTTP 401)$" err.log || { cat err.log; exit 1; }
make_home "$wd"

# HTTPS with the board's own certificate: asked on the terminal, pinned.
stop_board
make_cert "$srv/web.pem"
start_board "$srv" --cert "$srv/web.pem"
build 63
rm -f WEBBS.QWK
start 160 40 "$bin/korvan" --mail-run "https://john@127.0.0.1:$board_port/get/WEBBS.QWK"
wait_for "[y/N]"
on_screen "SHA-256: $(cert_fingerprint "$srv/web.pem")" || fail "the question shows no fingerprint"
keys y Enter
wait_for "fetched and imported"
wait_exit 0
grep -qx "pin=$(cert_pin "$srv/web.pem")" KORVAN.NET || { cat KORVAN.NET; fail "not pinned"; }
grep -qx "url=https://127.0.0.1:$board_port/get/" KORVAN.NET || { cat KORVAN.NET; fail "the URL was not remembered"; }
echo "mail run over HTTP and HTTPS: OK"
