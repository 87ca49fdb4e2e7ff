#!/usr/bin/env bash
# `korvan --mail-run` as a script runs it, with the password in ~/.netrc and
# a board on plain FTP: the first run names the board by its packet's URL
# and remembers it; later runs name its BBSID, send the waiting REP (which
# the server then holds byte for byte), keep an older packet of the same
# name (the new one is .QW0), import, and clear the replies that went up
# (and only those).
set -euo pipefail
bin=${KORVAN_BIN_DIR:?}
work=$(mktemp -d /tmp/korvan-e2e-XXXXXX)
. "$(dirname "$0")/board_lib.bash"
trap 'stop_board; rm -rf "$work"' EXIT
make_home "$work/home"
mkdir "$work/srv" "$work/wd"
board_log=$work/server.log
start_board "$work/srv"
cd "$work/wd"
build() {  # build SEED OUT: a MYBBS packet, and its plain copy for check_base
  "$bin/packet_builder" --seed "$1" --messages 30 --conferences 3 --bbsid MYBBS --archiver zip --out "$2" 2>/dev/null
  "$bin/packet_builder" --seed "$1" --messages 30 --conferences 3 --bbsid MYBBS --archiver none --out "$work/plain-$1"
}
build 7 "$work/srv/MYBBS.QWK"

# First run: a fresh directory, the board named by URL.
korvan_batch --mail-run "ftp://john@127.0.0.1:$board_port/MYBBS.QWK" >out.log 2>err.log ||
  { echo "first run failed:"; cat err.log; exit 1; }
grep -q "^korvan: MYBBS: $work/wd/MYBBS.QWK fetched and imported$" err.log || { cat err.log; exit 1; }
[ "$(grep -c 'password crosses the network in the clear' err.log)" = 1 ] || { echo "no clear-text warning"; cat err.log; exit 1; }
"$bin/check_base" "$work/plain-7" MYBBS SYSTEMS.INF 0
grep -q secret err.log out.log KORVAN.NET && { echo "the password was shown or stored"; exit 1; }
expected="# KORVAN mail run: how each board is reached (README, Mail run).

[MYBBS]
url=ftp://127.0.0.1:$board_port/
user=john
packet=MYBBS.QWK
rep=MYBBS.REP
warned=cleartext"
[ "$(cat KORVAN.NET)" = "$expected" ] || { echo "KORVAN.NET:"; cat KORVAN.NET; exit 1; }
[ "$(stat -c %a KORVAN.NET)" = 600 ]
test ! -e MYBBS.PART

# Replies wait: entry 1 goes up, entry 2 is a draft and stays.
mkdir -p MYBBS/WORK
head -c 402 /dev/urandom >MYBBS/WORK/1.HDR; printf 'reply\r\n' >MYBBS/WORK/1.OUT
head -c 402 /dev/urandom >MYBBS/WORK/2.HDR; printf 'draft\r\n' >MYBBS/WORK/2.OUT; : >MYBBS/WORK/2.DRF
head -c 5000 /dev/urandom >MYBBS.REP
touch -d '1 minute ago' MYBBS.REP
cp MYBBS.REP "$work/sent.rep"
# Written after the REP was packed (the program killed before it packed
# again): not in it, so it is not cleared with what went up.
head -c 402 /dev/urandom >MYBBS/WORK/3.HDR; printf 'later\r\n' >MYBBS/WORK/3.OUT
build 8 "$work/srv/MYBBS.QWK"

# Second run, by BBSID: the REP goes up, the kept packet MYBBS.QWK stays.
korvan_batch --mail-run MYBBS >out.log 2>err.log || { echo "second run failed:"; cat err.log; exit 1; }
grep -q "^korvan: MYBBS: REP sent, $work/wd/MYBBS.QW0 fetched and imported$" err.log || { cat err.log; exit 1; }
grep -q 'in the clear' err.log && { echo "the clear-text warning came again"; exit 1; }
cmp "$work/sent.rep" "$work/srv/MYBBS.REP" || { echo "the server does not hold the REP as sent"; exit 1; }
test -f MYBBS.QWK && test -f MYBBS.QW0
"$bin/check_base" --consistent MYBBS >/dev/null
test ! -e MYBBS.REP                        # the import deletes the sent REP, as ever
test ! -e MYBBS/WORK/1.HDR && test ! -e MYBBS/WORK/1.OUT
test -f MYBBS/WORK/2.HDR && test -f MYBBS/WORK/2.OUT && test -f MYBBS/WORK/2.DRF
test -f MYBBS/WORK/3.HDR && test -f MYBBS/WORK/3.OUT || { echo "a reply written after the REP was cleared"; exit 1; }
grep -q '^sent=' KORVAN.NET && { echo "the REP is still marked sent"; exit 1; }

# A REP that went up is not sent again while no packet came back.
rm "$work/srv/MYBBS.QWK" "$work/srv/MYBBS.REP"
head -c 3000 /dev/urandom >MYBBS.REP
if korvan_batch --mail-run MYBBS >out.log 2>err.log; then echo "no packet on the server, yet success"; exit 1; fi
grep -q "^korvan: MYBBS: download failed: no MYBBS.QWK on the server" err.log || { cat err.log; exit 1; }
cmp MYBBS.REP "$work/srv/MYBBS.REP"
grep -q '^sent=3000:' KORVAN.NET
rm "$work/srv/MYBBS.REP"
if korvan_batch --mail-run MYBBS >out.log 2>err.log; then echo "no packet on the server, yet success"; exit 1; fi
test ! -e "$work/srv/MYBBS.REP" || { echo "the same REP was sent twice"; exit 1; }
test -f MYBBS.REP

# An unknown board and a URL KORVAN cannot use: exit 1, the reason named.
if korvan_batch --mail-run NOSUCH "ftp://john:pw@127.0.0.1:$board_port/X.QWK" >out.log 2>err.log; then exit 1; fi
grep -q "^korvan: NOSUCH: settings failed: no connection settings for NOSUCH" err.log || { cat err.log; exit 1; }
grep -q "settings failed: a password does not belong in the URL" err.log || { cat err.log; exit 1; }
grep -q ':pw@' KORVAN.NET err.log && { echo "the password in the URL was repeated"; exit 1; }
echo "mail run from a script: OK"
