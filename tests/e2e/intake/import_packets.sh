#!/usr/bin/env bash
# Packets built with zip, arj and lha import through `korvan --import`, and
# the message base they leave matches the packets byte for byte. A second
# import of the same packet is refused, and bad packets exit 1.
set -euo pipefail
bin=${KORVAN_BIN_DIR:?}
work=$(mktemp -d /tmp/korvan-e2e-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

index=0
for archiver in zip arj lha; do
  id="E2E$archiver"
  opts=(--seed $((index + 11)) --messages 60 --conferences 6 --bbsid "$id" --door-id
        --screens --bulletins 2 --include --newfiles --session)
  "$bin/packet_builder" "${opts[@]}" --archiver "$archiver" --out "$id.QWK" 2>/dev/null
  "$bin/packet_builder" "${opts[@]}" --archiver none --out "plain-$id"
  "$bin/korvan" --import "$id.QWK" 2>"import-$id.log" || {
    echo "import with $archiver failed:"; cat "import-$id.log"; exit 1; }
  "$bin/check_base" "plain-$id" "$id" SYSTEMS.INF "$index"
  test -f "$id/INCLUDE/LOGO.ANS"
  test -f "$id/WELCOME" && test -f "$id/GOODBYE" && test -f "$id/NEWFILES.DAT"
  test ! -e '$$$TMP'
  test -f "$id.QWK"   # the erase question was answered No

  # Imported before: the packet carries KORVAN.FLG now.
  if "$bin/korvan" --import "$id.QWK" 2>second.log; then
    echo "second import of the $archiver packet was not refused"; exit 1
  fi
  grep -qx "korvan: QWK packet already imported." second.log
  grep -qx "korvan: Proceed?" second.log
  "$bin/check_base" "plain-$id" "$id" SYSTEMS.INF "$index"
  index=$((index + 1))
done
test "$(stat -c %s SYSTEMS.INF)" -eq $((3 * 236))

# A packet name with blanks, quotes, ";" and "$" reaches the archiver as one word.
odd="odd name; \$x 'q'.qwk"
"$bin/packet_builder" --seed 5 --messages 5 --conferences 2 --bbsid ODD --archiver zip --out "$odd" 2>/dev/null
"$bin/korvan" --import "$work/$odd" 2>odd.log
test -f ODD/AREAS.INF

# Bad packets: not an archive, and a missing file.
echo "not a packet" > junk.qwk
if "$bin/korvan" --import junk.qwk 2>junk.log; then echo "junk imported"; exit 1; fi
grep -q "Unable to find compression type!" junk.log
if "$bin/korvan" --import missing.qwk 2>missing.log; then echo "missing imported"; exit 1; fi
grep -q "File not found: " missing.log
echo "intake e2e: OK"
