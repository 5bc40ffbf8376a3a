#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The parts list CSV imported by LibreOffice Calc as a Russian user would
# (fields at ";", Russian number format, UTF-8): the value and the quantity
# of every part come in as the numbers the CSV holds, so the quantities can
# be summed; the designators, units and texts as text.
#   bash parts_list_spreadsheet_test.sh PROBE
set -uo pipefail
probe=$1
source "$(dirname "$0")/russian_spreadsheet.sh"

"$probe" >"$tmp/parts.csv" || fail "the probe wrote no list"
import_csv parts

# The type and value of the cell in row R, column C of the sheet.
cell() {
  local path="//*[local-name()='table-row'][$1]/*[local-name()='table-cell'][$2]"
  printf '%s %s\n' \
    "$(xmllint --xpath "string($path/@*[local-name()='value-type'])" "$tmp/parts.fods")" \
    "$(xmllint --xpath "string($path/@*[local-name()='value'])" "$tmp/parts.fods")"
}

# The data rows of the CSV after the conditions, the empty row and the header.
header=$(grep -n '^"Позиция"' "$tmp/parts.csv" | cut -d: -f1)
[[ -n $header ]] || fail "no header row in the CSV"
bad=0
rows=0
while IFS=';' read -r designator _ number _ _ _ quantity; do
  row=$((header + rows + 1))
  rows=$((rows + 1))
  quantity=${quantity%$'\r'}
  [[ $(cell "$row" 1) == "string "* ]] || { echo "row $row: $designator is not text" >&2; bad=1; }
  expected=$(printf '%s' "$number" | tr ',' '.')
  read -r type value <<<"$(cell "$row" 3)"
  if [[ $type != float ]] || ! awk -v a="$value" -v b="$expected" 'BEGIN { exit !(a - b < 1e-12 && b - a < 1e-12) }'; then
    echo "row $row: the value $number came in as $type $value" >&2
    bad=1
  fi
  [[ $(cell "$row" 7) == "float $quantity" ]] || { echo "row $row: the quantity $quantity came in as $(cell "$row" 7)" >&2; bad=1; }
done < <(tail -n +$((header + 1)) "$tmp/parts.csv")
[[ $rows -eq 9 ]] || fail "$rows parts in the CSV, not 9"
[[ $bad -eq 0 ]] || fail "cells not read as the CSV's numbers"
echo "the values and quantities of all $rows parts came in as numbers"
