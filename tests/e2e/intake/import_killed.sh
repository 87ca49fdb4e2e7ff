#!/usr/bin/env bash
# `korvan --import` killed with SIGKILL at moments spread over an import:
# the next start finds a base that holds together, as it was before or
# fully imported, and importing again stores every message exactly once.
set -euo pipefail
bin=${KORVAN_BIN_DIR:?}
work=$(mktemp -d /tmp/korvan-e2e-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

# With a HEADERS.DAT: the areas' extended header files must hold together
# with their messages after every kill too.
opts=(--seed 3 --messages 8000 --conferences 8 --bbsid KILL --headers)
"$bin/packet_builder" "${opts[@]}" --archiver zip --out clean.qwk 2>/dev/null
"$bin/packet_builder" "${opts[@]}" --archiver none --out plain

# How long a whole import takes here, to spread the kills over it.
cp clean.qwk KILL.QWK
start=$(date +%s%N)
"$bin/korvan" --import KILL.QWK >/dev/null 2>&1
took=$(( ($(date +%s%N) - start) / 1000000 ))
rm -rf KILL SYSTEMS.INF

for step in 1 2 3 4 5 6 7; do
  cp clean.qwk KILL.QWK
  # In a session of its own, so that the kill takes the archiver too.
  setsid "$bin/korvan" --import KILL.QWK >/dev/null 2>&1 &
  pid=$!
  sleep "$(awk -v t="$took" -v s="$step" 'BEGIN { printf "%.3f", t * s / 8 / 1000 }')"
  kill -9 -- "-$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true

  # The next start finishes what the killed one left: the board is a whole
  # one or none (a new board's directory may be left empty).
  if "$bin/korvan" --import KILL.QWK >again.log 2>&1; then
    :
  else
    # Only a packet whose import was committed and flagged is refused.
    grep -q "QWK packet already imported" again.log || { echo "step $step: second import failed"; cat again.log; exit 1; }
  fi
  "$bin/check_base" --consistent KILL >/dev/null || { echo "step $step: base does not hold together"; exit 1; }
  "$bin/check_base" plain KILL SYSTEMS.INF 0 >/dev/null || { echo "step $step: not exactly the packet's messages"; exit 1; }
  ls KILL/AREA*.HXI KILL/AREA*.HXD >/dev/null 2>&1 || { echo "step $step: no extended header files"; exit 1; }
  test ! -e 'KILL/$IMPORT$'
  rm -rf KILL SYSTEMS.INF '$$$TMP'
done
echo "killed imports e2e: OK"
