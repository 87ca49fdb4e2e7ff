#!/usr/bin/env bash
# Printing and exporting the message shown: Ctrl-P hands the job to lpr
# (a recording one, first on PATH) as raw bytes; Ctrl-W writes the message
# as UTF-8 text with its header block.
. "$(dirname "$0")/../lib.sh"
KORVAN=$KORVAN_BIN_DIR/korvan
W=$E2E_SCRATCH

"$KORVAN_BIN_DIR/packet_builder" --out "$W/TEST.QWK" --archiver zip --messages 4 --conferences 2 \
    --bbsid TESTBBS --user "JOE USER" --seed 7 >/dev/null
mkdir -p "$W/bin"
cat > "$W/bin/lpr" <<LPR
#!/bin/sh
echo "\$@" > "$W/lpr.args"
for a; do f=\$a; done
cat "\$f" > "$W/lpr.job"
LPR
chmod 755 "$W/bin/lpr"
PATH="$W/bin:$PATH"

start 80 25 "$KORVAN" -nc TEST.QWK
wait_for "Erase file"
keys n
wait_for "Msg # 1/"
subject=$(screen | sed -n 's/^.Subj : \(.*[^ ]\)  *Msg #.*/\1/p' | head -1)

keys C-p
for _ in $(seq "$E2E_POLLS"); do [ -s "$W/lpr.job" ] && break; sleep 0.05; done
[ -s "$W/lpr.job" ] || fail "lpr got no job"
wait_for "Msg # 1/"
grep -q "^-l " "$W/lpr.args" || fail "lpr arguments: $(cat "$W/lpr.args")"
grep -qa "Printed" "$W/lpr.job" || fail "job without its heading"
grep -qaF "Subj : $subject" "$W/lpr.job" || fail "job without the subject"
[ "$(tail -c 1 "$W/lpr.job" | od -An -tu1 | tr -d ' ')" = 12 ] || fail "job does not end in a form feed"

keys C-w
wait_for "Export Message"
keys M-n
keys -l "SAVED.TXT"
keys Enter
wait_until "the export is written" grep -qF "Subj : $subject" "$W/SAVED.TXT"
head -1 "$W/SAVED.TXT" | grep -qx "      Saved" || fail "export heading: $(head -1 "$W/SAVED.TXT")"
grep -qF "Subj : $subject" "$W/SAVED.TXT" || fail "export without the subject"
! grep -q $'\r' "$W/SAVED.TXT" || fail "export has CR line ends"

keys Escape
wait_gone "Msg #"
keys M-x
wait_exit 0
echo "print_export: all passed"
