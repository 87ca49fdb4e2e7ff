#!/usr/bin/env bash
# The QWK directory fills up during the download: the board's download
# step fails with the reason, no packet is left under its name, the part is
# removed (the space comes back), and the waiting REP, already sent, is kept.
# Needs a small tmpfs, so root; skipped (77) where mounting is not allowed.
set -euo pipefail
bin=${KORVAN_BIN_DIR:?}
work=$(mktemp -d /tmp/korvan-e2e-XXXXXX)
. "$(dirname "$0")/board_lib.bash"
disk="$work/disk"
mkdir "$disk" "$work/srv"
trap 'stop_board; cd /; umount "$disk" 2>/dev/null || true; rm -rf "$work"' EXIT
if [ "$(id -u)" != 0 ] || ! mount -t tmpfs -o size=1m tmpfs "$disk" 2>/dev/null; then
  echo "SKIP: mounting a small tmpfs needs root"; exit 77
fi
make_home "$work/home"
# Twice the disk, in the form of a packet.
mkdir "$work/p"
head -c 2000000 /dev/urandom >"$work/p/MESSAGES.DAT"
printf 'x\r\n' >"$work/p/CONTROL.DAT"
(cd "$work/p" && zip -q -0 "$work/srv/MYBBS.QWK" CONTROL.DAT MESSAGES.DAT)
board_log=$work/server.log
start_board "$work/srv"
cd "$disk"
head -c 3000 /dev/urandom >MYBBS.REP
if korvan_batch --mail-run "ftp://john@127.0.0.1:$board_port/MYBBS.QWK" >out.log 2>err.log; then
  echo "a download onto a full disk succeeded"; exit 1
fi
grep -q "^korvan: MYBBS: download failed: cannot write the file: No space left on device$" err.log ||
  { cat err.log; exit 1; }
test ! -e MYBBS.QWK && test ! -e MYBBS.PART
cmp MYBBS.REP "$work/srv/MYBBS.REP"
grep -q '^sent=3000:' KORVAN.NET
[ "$(df --output=used -B1 . | tail -1)" -lt 100000 ] || { echo "the space did not come back"; df .; exit 1; }
echo "mail run on a full disk: OK"
