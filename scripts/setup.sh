#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are missing.
# Runs apt-get only when something is missing, so repeated runs are fast.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mapfile -t wanted < <(grep -v '^\s*#' "$here/packages.txt" | grep -v '^\s*$')
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# "lha" must be lhasa, which extracts LZH and reports failures; jlha-utils
# also offers itself as "lha" but exits 0 on a broken archive.
if [ -x /usr/bin/lhasa ] && [ "$(readlink -f /usr/bin/lha 2>/dev/null)" != /usr/bin/lhasa ]; then
  if [ "$(id -u)" -eq 0 ]; then
    update-alternatives --set lha /usr/bin/lhasa >/dev/null
  else
    echo "setup: lha is not lhasa; run as root: update-alternatives --set lha /usr/bin/lhasa" >&2
  fi
fi
