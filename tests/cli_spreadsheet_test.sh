#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The response CSV written in a Russian locale, imported by LibreOffice Calc
# as a Russian user would (fields at ";", Russian number format, UTF-8): every
# cell below the header must come in as the number the CSV holds, not as text.
#   bash cli_spreadsheet_test.sh BINARY
# Exits 77 (skipped) without soffice (Debian: libreoffice-calc-nogui).
set -uo pipefail
calc=$1
if ! command -v soffice >/dev/null; then
  echo "SKIP: soffice is not installed (package libreoffice-calc-nogui)"
  exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
localedef -i ru_RU -f UTF-8 "$tmp/ru_RU.UTF-8" >/dev/null || echo "cannot build the ru_RU.UTF-8 locale" >&2
russian=(env "LOCPATH=$tmp" LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"${russian[@]}" "$calc" response --points 2 --treble 0.8 120 >"$tmp/response.csv" ||
  fail "quarvelline-calc response failed"
# Field separator 59 (";"), text delimiter 34, charset 76 (UTF-8), from line 1,
# default column formats, language 1049 (Russian). Its own profile lets it
# run as root without a display.
"${russian[@]}" soffice "-env:UserInstallation=file://$tmp/profile" --headless --infilter='CSV:59,34,76,1,,1049' \
  --convert-to fods --outdir "$tmp" "$tmp/response.csv" >"$tmp/soffice.log" 2>&1 ||
  fail "soffice could not convert the CSV: $(cat "$tmp/soffice.log")"
[[ -s $tmp/response.fods ]] || fail "soffice wrote no spreadsheet: $(cat "$tmp/soffice.log")"

# The CSV's cells below the header with "." for ",", and the spreadsheet's
# typed cells in the same order without the header's.
columns=$(head -n 1 "$tmp/response.csv" | tr ';' '\n' | wc -l)
tail -n +2 "$tmp/response.csv" | tr ';' '\n' | tr ',' '.' >"$tmp/expected"
grep -o '<table:table-cell [^>]*office:value-type="[a-z]*"[^>]*>' "$tmp/response.fods" |
  tail -n +$((columns + 1)) |
  sed -E 's/.*office:value-type="([a-z]*)"( office:value="([^"]*)")?.*/\1 \3/' >"$tmp/imported"

[[ $(wc -l <"$tmp/expected") -gt 0 ]] || fail "the CSV has no rows"
paste -d ' ' "$tmp/expected" "$tmp/imported" | awk -v columns="$columns" '
  { cell = (NR - 1) % columns + 1; row = int((NR - 1) / columns) + 1 }
  $2 != "float" { printf "row %d column %d: \"%s\" came in as %s\n", row, cell, $1, ($2 == "" ? "nothing" : $2); bad = 1; next }
  ($1 - $3 > 1e-12 || $3 - $1 > 1e-12) { printf "row %d column %d: %s came in as %s\n", row, cell, $1, $3; bad = 1 }
  END { exit bad }' >&2 || fail "cells not read as the CSV's numbers"
[[ $(wc -l <"$tmp/expected") -eq $(wc -l <"$tmp/imported") ]] || fail "the spreadsheet has other cells than the CSV"
echo "every one of $(wc -l <"$tmp/expected") cells came in as its number"
