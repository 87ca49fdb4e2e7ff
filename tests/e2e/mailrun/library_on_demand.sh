#!/usr/bin/env bash
# libcurl (and the OpenSSL it brings) is loaded by the mail run only: the
# program does not link it, an import runs without it, and a mail run that
# cannot load it fails the board with the reason, keeping the REP and
# leaving no part behind.
set -euo pipefail
bin=${KORVAN_BIN_DIR:?}
work=$(mktemp -d /tmp/korvan-e2e-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

linked=$(ldd "$bin/korvan" | grep -E 'libcurl|libssl|libcrypto' || true)
[ -z "$linked" ] || fail "korvan links the transfer libraries: $linked"

# A libcurl.so.4 that is none: a shared object without libcurl's functions,
# found first on the library path.
mkdir "$work/lib" "$work/wd"
echo 'int korvan_not_libcurl;' >"$work/lib/stub.cpp"
g++ -shared -fPIC -o "$work/lib/libcurl.so.4" "$work/lib/stub.cpp"
export LD_LIBRARY_PATH=$work/lib
cd "$work/wd"

"$bin/packet_builder" --seed 3 --messages 5 --bbsid MYBBS --archiver zip --out MYBBS.QWK >/dev/null 2>&1
"$bin/korvan" --import MYBBS.QWK >out.log 2>err.log || { cat err.log; fail "the import needed libcurl"; }

export HOME=$work/home
mkdir "$HOME"
printf 'machine 127.0.0.1\n  login john\n  password secret\n' >"$HOME/.netrc"
chmod 600 "$HOME/.netrc"
unset NETRC
head -c 3000 /dev/urandom >MYBBS.REP
cp MYBBS.REP "$work/rep"
if setsid "$bin/korvan" --mail-run "ftps://john@127.0.0.1:9/MYBBS.QWK" </dev/null >out.log 2>err.log; then
  fail "a mail run without libcurl succeeded"
fi
grep -q "^korvan: MYBBS: upload failed: cannot load libcurl: .*libcurl.so.4: undefined symbol: curl_" err.log ||
  { cat err.log; fail "no clear message"; }
cmp MYBBS.REP "$work/rep" || fail "the REP was not kept"
grep -q '^sent=' KORVAN.NET && fail "the REP was marked sent"
test ! -e MYBBS.PART || fail "a part was left"
echo "libcurl only for the mail run: OK"
