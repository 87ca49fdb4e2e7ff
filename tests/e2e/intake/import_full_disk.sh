#!/usr/bin/env bash
# `korvan --import` on a file system that fills up during the import: one
# message naming the file and the reason, exit status 1, the board and the
# systems list as before, the packet not flagged, no scratch file left.
# Needs a small tmpfs, so root; skipped (77) where mounting is not allowed.
set -euo pipefail
bin=${KORVAN_BIN_DIR:?}
work=$(mktemp -d /tmp/korvan-e2e-XXXXXX)
disk="$work/disk"
mkdir "$disk"
trap 'cd /; umount "$disk" 2>/dev/null || true; rm -rf "$work"' EXIT
if [ "$(id -u)" != 0 ] || ! mount -t tmpfs -o size=6m tmpfs "$disk" 2>/dev/null; then
  echo "SKIP: mounting a small tmpfs needs root"; exit 77
fi

# The packets stay outside: only the base and the scratch directory fill.
"$bin/packet_builder" --seed 4 --messages 40 --conferences 3 --bbsid FULL --archiver zip --out "$work/small.qwk" 2>/dev/null
# Unpacked it fits beside the base (about 3 MB), imported it does not.
"$bin/packet_builder" --seed 5 --messages 2600 --conferences 3 --bbsid FULL --archiver zip --out "$work/big.qwk" 2>/dev/null
cp "$work/big.qwk" "$work/big.orig"
cd "$disk"
# Every name and size on the disk, and the bytes of the board's files.
state() { find . -printf '%p %s\n' | sort; { cat FULL/* SYSTEMS.INF 2>/dev/null || true; } | md5sum; }

for board in new existing; do
  if [ "$board" = existing ]; then
    "$bin/korvan" --import "$work/small.qwk" >/dev/null 2>&1
  fi
  before=$(state)
  if "$bin/korvan" --import "$work/big.qwk" >out.log 2>err.log; then
    echo "$board board: import on a full disk reported success"; exit 1
  fi
  rm out.log
  # KORVAN's own lines; the archiver's output goes there too.
  if [ "$(grep -c '^korvan: ' err.log)" != 1 ] || ! grep -q "^korvan: .*No space left on device" err.log; then
    echo "$board board: not one message naming the reason:"; cat err.log; exit 1
  fi
  grep -q "^korvan: Error writing $disk/" err.log || { echo "$board board: the message names no file:"; cat err.log; exit 1; }
  rm err.log
  after=$(state)
  if [ "$before" != "$after" ]; then
    echo "$board board: the disk is not as before"; diff <(echo "$before") <(echo "$after") || true; exit 1
  fi
  cmp "$work/big.qwk" "$work/big.orig" || { echo "$board board: the packet was changed"; exit 1; }
  if [ -d FULL ]; then "$bin/check_base" --consistent FULL >/dev/null; fi
done
echo "full disk e2e: OK"
