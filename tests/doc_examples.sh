#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The examples in the manual page and the help show what quarvelline-calc
# really prints for the command beside them.
#   bash doc_examples.sh BINARY SOURCE_DIR
set -uo pipefail
calc=$1 source=$2

# FILE ARGUMENTS..., one example a line.
examples=(
  "man/quarvelline-calc.1.in --separator , 120"
  "man/quarvelline-calc.1.in --separator , --series E12 120"
  "man/quarvelline-calc.1.in response --points 1 --treble 1 --law log --load-ohms 10000 120"
  "help/cli-network.html --separator , --series E12 120"
  "help/cli-network.html response --points 1 --treble 1 --law log --load-ohms 10000 120"
)

failed=0
for example in "${examples[@]}"; do
  read -r -a words <<<"$example"
  file=${words[0]}
  if ! output=$("$calc" "${words[@]:1}"); then
    echo "FAIL $example: the command failed" >&2
    failed=1
  elif [[ $(<"$source/$file") != *"$output"* ]]; then
    printf 'FAIL %s: the file lacks\n%s\n' "$example" "$output" >&2
    failed=1
  fi
done
exit "$failed"
