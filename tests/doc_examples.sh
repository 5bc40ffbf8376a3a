#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The examples in the manual page and the help show what quarvelline-calc
# really prints for the command beside them, a warning (written first)
# included.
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
  "man/quarvelline-calc.1.in summary 100"
  "man/quarvelline-calc.1.in summary --source-ohms 2000 --load-ohms 1000000 --pot-series 1-2-5 100"
  "man/ru/quarvelline-calc.1.in --separator , 120"
  "man/ru/quarvelline-calc.1.in --separator , --series E12 120"
  "man/ru/quarvelline-calc.1.in response --points 1 --treble 1 --law log --load-ohms 10000 120"
  "man/ru/quarvelline-calc.1.in summary 100"
  "man/ru/quarvelline-calc.1.in summary --source-ohms 2000 --load-ohms 1000000 --pot-series 1-2-5 100"
  "help/cli-network.html summary 100"
  "help/cli-network.html summary --source-ohms 38000 --load-ohms 1000000 --load-pf 150 100"
  "help/cli-network.html summary --source-ohms 500 --load-ohms 1000000 --load-pf 150 --pot-series 1-2-5 100"
  "help/cli-network.html response --separator , --points 1 --tolerance r=1,c=5,pot=20,mid=20 100"
)

failed=0
for example in "${examples[@]}"; do
  read -r -a words <<<"$example"
  file=${words[0]}
  if ! output=$("$calc" "${words[@]:1}" 2>&1); then
    echo "FAIL $example: the command failed" >&2
    failed=1
  elif [[ $(<"$source/$file") != *"$output"* ]]; then
    printf 'FAIL %s: the file lacks\n%s\n' "$example" "$output" >&2
    failed=1
  fi
done
exit "$failed"
