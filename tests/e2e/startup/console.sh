#!/usr/bin/env bash
# The program's console behaviour without windows: --help, --version, the
# start-up line, a too-short KORVAN.CFG, a packet that is not there.
set -euo pipefail
KORVAN=$KORVAN_BIN_DIR/korvan
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }

out=$("$KORVAN" --version) || fail "--version status $?"
[ "$out" = "KORVAN 1.31" ] || fail "--version printed: $out"
"$KORVAN" --help | grep -q '^Usage: korvan \[options\] \[packet\]$' || fail "--help"

# No KORVAN.CFG: silent defaults; a missing packet is named with the QWK directory in front.
err=$("$KORVAN" -nc missing.qwk 2>&1 >/dev/null) || fail "status $?"
expected="Fehlermeldungen initialisiert.
korvan: Packet not found : $work/missing.qwk"
[ "$err" = "$expected" ] || fail "missing packet: $err"

# A configuration record one byte short: the German message, then defaults.
head -c 621 /dev/zero > KORVAN.CFG
err=$("$KORVAN" 2>&1 >/dev/null) || fail "status $?"
[ "$err" = "Fehlermeldungen initialisiert.
korvan: Du hast vergessen, die Config-Datei zu löschen!" ] || fail "short config: $err"

# --import without a packet is a usage error.
if "$KORVAN" --import 2>/dev/null; then fail "--import without a packet succeeded"; fi
echo "console: all passed"
