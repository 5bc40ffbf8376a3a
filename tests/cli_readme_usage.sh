#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's copy of the usage is what quarvelline-calc --help prints in
# English (the "C" locale): the first "```text" block under "## The
# calculator from the command line".
#   bash cli_readme_usage.sh BINARY README
set -uo pipefail
calc=$1 readme=$2
block=$(awk '/^## The calculator from the command line/ { section = 1; next }
             /^## / { section = 0 }
             section && inside && /^```$/ { exit }
             inside { print }
             section && /^```text$/ { inside = 1 }' "$readme")
if [[ -z $block ]]; then
  echo "FAIL: no usage block in $readme" >&2
  exit 1
fi
diff -u --label README.md <(printf '%s\n' "$block") --label 'quarvelline-calc --help' <(LC_ALL=C "$calc" --help)
