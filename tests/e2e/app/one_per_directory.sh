#!/usr/bin/env bash
# One KORVAN at a time in a working directory. While an import runs (its
# archiver held up), the windowed program and a second import say who holds
# the directory and end with status 1, touching nothing; the held import
# then finishes. While the windows are open, an import is refused too.
. "$(dirname "$0")/../lib.sh"
KORVAN=$KORVAN_BIN_DIR/korvan
W=$E2E_SCRATCH
"$KORVAN_BIN_DIR/packet_builder" --out "$W/MYBBS.QWK" --archiver zip --messages 3 --bbsid MYBBS >/dev/null
"$KORVAN_BIN_DIR/packet_builder" --out "$W/OTHER.QWK" --archiver zip --messages 2 --bbsid OTHER --seed 2 >/dev/null
# An "unzip" (through PackerDir) that waits for a go-ahead file first.
mkdir "$W/bin"
printf '#!/bin/sh\nwhile [ ! -e %q ]; do sleep 0.05; done\nexec unzip "$@"\n' "$W/go" >"$W/bin/unzip"
chmod +x "$W/bin/unzip"
ln -s "$(command -v zip)" "$W/bin/zip"
head -c 622 /dev/zero >"$W/KORVAN.CFG"
put() { { printf "\\$(printf '%03o' ${#2})"; printf '%s' "$2"; } | dd of="$W/KORVAN.CFG" bs=1 seek="$1" conv=notrunc 2>/dev/null; }
put 0 "$W/bin/"; put 366 zip; put 430 unzip; put 494 -jm; put 538 -oj

(cd "$W" && "$KORVAN" --import MYBBS.QWK >"$W/first.out" 2>&1; echo $? >"$W/first.status") &
for _ in $(seq "$E2E_POLLS"); do [ -d "$W/\$\$\$TMP" ] && break; sleep 0.05; done
[ -d "$W/\$\$\$TMP" ] || fail "the first import did not start"
holder=$(pgrep -f -x ".*/korvan --import MYBBS.QWK")
[ -n "$holder" ] || fail "no running import found"

# A second import: refused at once, naming the holder.
set +e
(cd "$W" && "$KORVAN" --import OTHER.QWK) 2>"$W/second.err"
status=$?
set -e
[ "$status" = 1 ] || fail "second import: status $status"
grep -q "in use by KORVAN process $holder" "$W/second.err" || fail "second import said: $(cat "$W/second.err")"

# The windows: the same, before any window is drawn.
start 80 25 "$KORVAN" -nc OTHER.QWK
wait_exit 1
grep -q "in use by KORVAN process $holder" <(screen) || fail "the windowed start did not say who holds the directory"
$T kill-server
rm -f "$W/exit.txt" "$W/stty.txt"
[ ! -e "$W/OTHER" ] || fail "a refused start touched the directory"

[ -z "$(ls -A "$W" | grep -v -x -e bin -e MYBBS.QWK -e OTHER.QWK -e KORVAN.CFG -e '\$\$\$TMP' -e first.out -e first.status -e second.err -e tmux.conf -e exit.txt -e stty.txt)" ] ||
    fail "files left: $(ls -A "$W")"
# The held import goes on unharmed.
touch "$W/go"
for _ in $(seq "$E2E_POLLS"); do [ -s "$W/first.status" ] && break; sleep 0.05; done
[ "$(cat "$W/first.status")" = 0 ] || fail "the first import failed: $(cat "$W/first.out")"
[ -e "$W/MYBBS/AREAS.INF" ] || fail "the first import's board is missing"
[ -d "$W/MYBBS/\$IMPORT\$" ] && fail "the first import left its journal"

# The windows hold the directory: an import now is refused.
start 80 25 "$KORVAN" -nc
wait_for "List of Packets"
set +e
(cd "$W" && "$KORVAN" --import OTHER.QWK) 2>"$W/third.err"
status=$?
set -e
[ "$status" = 1 ] || fail "import beside the windows: status $status"
grep -q "in use by KORVAN process" "$W/third.err" || fail "import beside the windows said: $(cat "$W/third.err")"
keys M-x
wait_exit 0
# Free again once the windows are gone.
(cd "$W" && "$KORVAN" --import OTHER.QWK 2>/dev/null) || fail "the directory stayed locked"
[ -e "$W/OTHER/AREAS.INF" ] || fail "the last import's board is missing"
echo "one_per_directory: all passed"
