#!/usr/bin/env bash
# The manual page: installed by cmake --install beside the program and its
# help files, formatted without a warning, and naming every option that
# --help shows.
set -euo pipefail
: "${KORVAN_BIN_DIR:?}"
build=$(dirname "$KORVAN_BIN_DIR")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
page=$prefix/share/man/man1/korvan.1
[ -f "$page" ] || fail "no manual page at $page"
[ -x "$prefix/bin/korvan" ] || fail "no program installed"
[ -f "$prefix/share/korvan/KORVAN_E.HLP" ] || fail "no help file installed"

warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "groff warns: $warnings"
text=$(groff -man -Tutf8 -P-c "$page" 2>/dev/null | sed 's/.\x08//g')
for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT "EXIT STATUS"; do
  grep -q "^$section" <<<"$text" || fail "no section $section"
done
for option in $("$KORVAN_BIN_DIR/korvan" --help | grep -oE '(^|[ ,])(--?[a-zA-Z]+|/[A-Z]+)' | tr -d ' ,' | sort -u); do
  grep -qF -- "$option" <<<"$text" || fail "the manual page does not name $option"
done
echo "man_page: all passed"
