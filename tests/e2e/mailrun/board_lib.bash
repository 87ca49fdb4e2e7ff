# Shared by the mail run scenarios (sourced): a board's FTP server on
# 127.0.0.1 that the scenario starts and stops, a HOME with a ~/.netrc, and
# self-signed certificates made by openssl. The server is Debian's
# python3-pyftpdlib, so it runs with the system's python.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
board_python=/usr/bin/python3
if ! "$board_python" -c 'import pyftpdlib' 2>/dev/null; then
  echo "SKIP: python3-pyftpdlib is not installed (scripts/setup.sh tests)"; exit 77
fi
board_pid=""
board_port=""

# start_board ROOT [--cert PEM] [--rate BYTES_PER_SECOND]: user john, password secret.
# With board_server=http_server.py the board speaks HTTP(S) instead.
start_board() {
  local root=$1; shift
  local portfile
  portfile=$(mktemp -u /tmp/korvan-port-XXXXXX)
  "$board_python" "$here/${board_server:-ftp_server.py}" --root "$root" --user john --password secret \
    --port-file "$portfile" "$@" >>"${board_log:-/dev/null}" 2>&1 &
  board_pid=$!
  for _ in $(seq 100); do
    [ -s "$portfile" ] && break
    kill -0 "$board_pid" 2>/dev/null || { echo "the board's server did not start"; exit 1; }
    sleep 0.1
  done
  board_port=$(cat "$portfile")
  rm -f "$portfile"
  [ -n "$board_port" ] || { echo "the board's server named no port"; exit 1; }
}

stop_board() {
  if [ -n "$board_pid" ]; then
    kill -9 "$board_pid" 2>/dev/null || true
    wait "$board_pid" 2>/dev/null || true
  fi
  board_pid=""
}

# make_cert PEM: a fresh self-signed certificate for 127.0.0.1, key and
# certificate in one file.
make_cert() {
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.crt" -days 2 \
    -subj /CN=127.0.0.1 >/dev/null 2>&1
  cat "$1.key" "$1.crt" >"$1"
}

# cert_pin PEM: what libcurl pins, sha256// + base64 of the public key's hash.
cert_pin() {
  printf 'sha256//%s' "$(openssl x509 -in "$1.crt" -pubkey -noout | openssl pkey -pubin -outform der |
    openssl dgst -sha256 -binary | base64)"
}

# cert_fingerprint PEM: the certificate's SHA-256 as "AB:CD:...".
cert_fingerprint() {
  openssl x509 -in "$1.crt" -noout -fingerprint -sha256 | sed 's/^.*=//'
}

# A HOME of its own, with john's password for the board in ~/.netrc.
make_home() {
  export HOME=$1
  mkdir -p "$HOME"
  printf 'machine 127.0.0.1\n  login john\n  password %s\n' "${2:-secret}" >"$HOME/.netrc"
  chmod 600 "$HOME/.netrc"
  unset NETRC
}

# korvan_batch ARGS...: the mail run as cron runs it, without a terminal.
korvan_batch() {
  setsid "$KORVAN_BIN_DIR/korvan" "$@" </dev/null
}
