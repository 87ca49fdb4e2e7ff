#!/usr/bin/env bash
# `korvan --import` of a packet that does not fit unpacked on the working
# directory's file system: the message says the disk is full and gives the
# archiver's own last lines, nothing is left in the working directory, the
# packet is as it was. Needs a small tmpfs, so root; skipped (77) where
# mounting is not allowed.
set -euo pipefail
bin=${KORVAN_BIN_DIR:?}
work=$(mktemp -d /tmp/korvan-e2e-XXXXXX)
disk="$work/disk"
mkdir "$disk"
trap 'cd /; umount "$disk" 2>/dev/null || true; rm -rf "$work"' EXIT
if [ "$(id -u)" != 0 ] || ! mount -t tmpfs -o size=1m tmpfs "$disk" 2>/dev/null; then
  echo "SKIP: mounting a small tmpfs needs root"; exit 77
fi

# About 3 MB unpacked, far less packed; the packet stays outside.
"$bin/packet_builder" --seed 5 --messages 2600 --conferences 3 --bbsid FULL --archiver zip --out "$work/big.qwk" 2>/dev/null
cp "$work/big.qwk" "$work/big.orig"
cd "$disk"
if "$bin/korvan" --import "$work/big.qwk" >"$work/out.log" 2>"$work/err.log"; then
  echo "import on a full disk reported success"; exit 1
fi
grep -q "^korvan: Error uncompressing" "$work/err.log" || { echo "no unpacking error:"; cat "$work/err.log"; exit 1; }
grep -q "^korvan: There is not enough space on the disk" "$work/err.log" || { echo "the full disk is not named:"; cat "$work/err.log"; exit 1; }
# The archiver's own words are in the message, not only on the screen.
[ "$(grep -c '^korvan: ' "$work/err.log")" -ge 3 ] || { echo "no lines of the archiver in the message:"; cat "$work/err.log"; exit 1; }
left=$(ls -A "$disk")
[ -z "$left" ] || { echo "left in the working directory: $left"; exit 1; }
cmp "$work/big.qwk" "$work/big.orig" || { echo "the packet was changed"; exit 1; }
echo "unpack full disk e2e: OK"
