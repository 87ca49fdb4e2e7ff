#!/usr/bin/env bash
# setup.sh [GROUP...]: installs the Debian packages of scripts/packages.txt
# that are missing, of the groups named (build, run, tests; all when none is
# named). Runs apt-get only when something is missing, so repeated runs are
# fast.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
groups=" $* "
missing=()
group=""
while IFS= read -r line; do
  line=${line%%#*}
  line=${line//[[:space:]]/}
  [ -n "$line" ] || continue
  if [[ $line == \[*\] ]]; then
    group=${line:1:${#line}-2}
    continue
  fi
  [ "$groups" = "  " ] || [[ $groups == *" $group "* ]] || continue
  dpkg-query -W -f='${Status}' "$line" 2>/dev/null | grep -q 'install ok installed' || missing+=("$line")
done <"$here/packages.txt"

# Another package manager run (a fresh machine's updates at boot) may hold
# apt's locks: wait for it instead of failing.
apt_get() {
  local out
  for _ in $(seq 120); do
    if out=$(apt-get -o DPkg::Lock::Timeout=600 "$@" 2>&1); then
      return 0
    fi
    case "$out" in
      *"Could not get lock"*|*"Unable to lock"*)
        echo "setup: waiting for another package manager run to finish"
        sleep 5 ;;
      *) printf '%s\n' "$out" >&2; return 1 ;;
    esac
  done
  printf '%s\n' "$out" >&2
  return 1
}

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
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
