#!/usr/bin/env bash
# A board on FTP with explicit TLS and a self-signed certificate: without a
# terminal the certificate is refused (its fingerprint shown, nothing sent);
# from a terminal the user is asked and the answer pins its key. Then the
# packet comes and the REP goes up over TLS, the server holding it byte for
# byte; a certificate that changed since it was pinned is refused with a
# clear message and nothing is sent.
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/board_lib.bash"
trap 'stop_board; cleanup' EXIT
bin=$KORVAN_BIN_DIR
wd=$E2E_SCRATCH
srv=$(mktemp -d /tmp/korvan-srv-XXXXXX)
trap 'stop_board; rm -rf "$srv"; cleanup' EXIT
make_home "$wd"   # the HOME of the terminal runs too
board_log=$srv.log
cd "$wd"
make_cert "$srv/one.pem"
"$bin/packet_builder" --seed 21 --messages 25 --conferences 2 --bbsid MYBBS --archiver zip --out "$srv/MYBBS.QWK" 2>/dev/null
"$bin/packet_builder" --seed 21 --messages 25 --conferences 2 --bbsid MYBBS --archiver none --out "$srv/plain"
start_board "$srv" --cert "$srv/one.pem"

# Without a terminal no one can agree: refused, the fingerprint named.
if korvan_batch --mail-run "ftpes://john@127.0.0.1:$board_port/MYBBS.QWK" >out.log 2>err.log; then
  echo "an unknown certificate was accepted"; exit 1
fi
grep -qF "korvan: SHA-256: $(cert_fingerprint "$srv/one.pem")" err.log || { cat err.log; exit 1; }
grep -q "download failed: the server's certificate is not signed by a known authority and was not trusted" err.log ||
  { cat err.log; exit 1; }
grep -q 'in the clear' err.log && { echo "TLS was taken for clear text"; exit 1; }
test ! -e MYBBS.QWK && test ! -e MYBBS.PART
grep -q '^pin=' KORVAN.NET && { echo "pinned without consent"; exit 1; }
grep -qx 'tls=explicit' KORVAN.NET

# From a terminal: asked, and trusted.
start 160 40 "$bin/korvan" --mail-run MYBBS
wait_for "[y/N]"
on_screen "SHA-256: $(cert_fingerprint "$srv/one.pem")" || fail "the question shows no fingerprint"
keys y Enter
wait_for "fetched and imported"
wait_exit 0
grep -qx "pin=$(cert_pin "$srv/one.pem")" KORVAN.NET || { cat KORVAN.NET; exit 1; }
"$bin/check_base" "$srv/plain" MYBBS SYSTEMS.INF 0

# Pinned: a script's run needs no one, and the REP goes up over TLS.
head -c 7000 /dev/urandom >MYBBS.REP
cp MYBBS.REP "$srv/sent.rep"
"$bin/packet_builder" --seed 22 --messages 25 --conferences 2 --bbsid MYBBS --archiver zip --out "$srv/MYBBS.QWK" 2>/dev/null
korvan_batch --mail-run MYBBS >out.log 2>err.log || { cat err.log; exit 1; }
grep -q "^korvan: MYBBS: REP sent, $wd/MYBBS.QW0 fetched and imported$" err.log || { cat err.log; exit 1; }
cmp "$srv/sent.rep" "$srv/MYBBS.REP"

# The board's certificate changes: refused, nothing sent, the pin kept.
stop_board
rm "$srv/MYBBS.REP"
make_cert "$srv/two.pem"
start_board "$srv" --cert "$srv/two.pem"
head -c 4000 /dev/urandom >MYBBS.REP
pin=$(grep '^pin=' KORVAN.NET)
if korvan_batch --mail-run "ftpes://john@127.0.0.1:$board_port/MYBBS.QWK" >out.log 2>err.log; then
  echo "a changed certificate was accepted"; exit 1
fi
grep -q "^korvan: MYBBS: upload failed: the server's certificate is not the one that was trusted; it changed since it was pinned" err.log ||
  { cat err.log; exit 1; }
test ! -e "$srv/MYBBS.REP" || { echo "the REP went to a server with another certificate"; exit 1; }
test -f MYBBS.REP
[ "$(grep '^pin=' KORVAN.NET)" = "$pin" ]
grep -q secret out.log err.log KORVAN.NET && { echo "the password was shown or stored"; exit 1; }
echo "FTPS and pinning: OK"
