#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The response CSV written in a Russian locale, imported by LibreOffice Calc
# as a Russian user would (fields at ";", Russian number format, UTF-8): every
# cell below the header must come in as the number the CSV holds, not as text.
#   bash cli_spreadsheet_test.sh BINARY
set -uo pipefail
calc=$1
source "$(dirname "$0")/russian_spreadsheet.sh"

"${russian[@]}" "$calc" response --points 2 --treble 0.8 120 >"$tmp/response.csv" ||
  fail "quarvelline-calc response failed"
import_csv response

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
