#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every option quarvelline-calc --help lists (in English, the "C" locale) is
# described in both manual pages and on the help's command-line page.
#   bash cli_options_documented.sh BINARY SOURCE_DIR
set -uo pipefail
calc=$1 source=$2
mapfile -t options < <(LC_ALL=C "$calc" --help | grep -oE '^  --[a-z][a-z-]*' | sed 's/^  //' | sort -u)
if ((${#options[@]} < 2)); then
  echo "FAIL: no options in the usage" >&2
  exit 1
fi
failed=0
# FILE PATTERN OPTION: the option, not a longer one, as the file writes it.
lacks() {
  if ! grep -qE -- "$2" "$source/$1"; then
    echo "FAIL: $1 does not describe $3" >&2
    failed=1
  fi
}
for option in "${options[@]}"; do
  roff=${option//-/\\\\-}  # \-\-points
  for page in man/quarvelline-calc.1.in man/ru/quarvelline-calc.1.in; do
    lacks "$page" "${roff}([^a-z\\\\]|\$)" "$option"
  done
  lacks help/cli.html "${option}([^a-z-]|\$)" "$option"
done
exit "$failed"
