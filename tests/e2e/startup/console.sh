#!/usr/bin/env bash
# The program's console behaviour: --help, --version, --import without a
# packet, and a clear message when there is no terminal to draw on.
set -euo pipefail
KORVAN=$KORVAN_BIN_DIR/korvan
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }

out=$("$KORVAN" --version) || fail "--version status $?"
[ "$out" = "KORVAN 1.31" ] || fail "--version printed: $out"
"$KORVAN" --help | grep -q '^Usage: korvan \[options\] \[packet\]$' || fail "--help"

# --import without a packet is a usage error.
if "$KORVAN" --import 2>/dev/null; then fail "--import without a packet succeeded"; fi

# --import of a packet that is not there: the start-up line, the message, status 1.
set +e
err=$("$KORVAN" --import missing.qwk 2>&1 >/dev/null)
status=$?
set -e
[ $status -eq 1 ] || fail "--import missing: status $status"
[ "$err" = "Fehlermeldungen initialisiert.
korvan: File not found: $work/missing.qwk" ] || fail "--import missing: $err"

# Without a terminal the windows cannot start: said plainly, nothing written.
set +e
err=$(TERM=dumb "$KORVAN" </dev/null 2>&1 >/dev/null)
status=$?
set -e
[ $status -ne 0 ] || fail "started without a terminal"
echo "$err" | grep -q '^korvan: ' || fail "no message without a terminal: $err"
[ -z "$(ls)" ] || fail "files written: $(ls)"
echo "console: all passed"
