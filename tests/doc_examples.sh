#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The examples in the README, the manual pages and the help show what
# quarvelline-calc really prints for the command beside them, a warning
# (written first) or a refusal included; in a list item of the README
# every line is indented by two spaces. The English pages show the "C"
# locale, the Russian manual pages and the help what a Russian user gets.
#   bash doc_examples.sh BINARY SOURCE_DIR
set -uo pipefail
calc=$1 source=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unset LANGUAGE
localedef -i ru_RU -f UTF-8 "$tmp/ru_RU.UTF-8" >/dev/null || echo "cannot build the ru_RU.UTF-8 locale" >&2

# FILE ARGUMENTS...: the program's output in the locale of the file's readers.
run_for() {
  local file=$1
  shift
  case $file in
    man/ru/* | help/*) LOCPATH=$tmp LC_ALL=ru_RU.UTF-8 "$calc" "$@" ;;
    *) LC_ALL=C "$calc" "$@" ;;
  esac
}

# FILE [exit=STATUS] ARGUMENTS..., one example a line; the command ends
# with STATUS, by default 0.
design='design --bass-turnover 150 --treble-turnover 3000 --bass-range 15 --treble-range 15 --source-ohms 38000 --load-ohms 1000000 --load-pf 150 --series E12 --cap-series E6'
shown='response --points 1 15000'
no_number='exit=1 response --load-ohms 2.2250738585072014e-308 100'
bad_list='exit=2 response --tolerance r=100 120'
short_track='exit=1 response --end-ohms 49000 --tolerance pot=99 100'
refused='exit=1 design --bass-turnover 150 --treble-turnover 3000 --bass-range 20 --treble-range 15 --source-ohms 38000 --load-ohms 1000000 --load-pf 150'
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
  "README.md $design"
  "README.md $refused"
  "man/quarvelline-calc.1.in $design"
  "man/quarvelline-calc.1.in $refused"
  "man/ru/quarvelline-calc.1.in $design"
  "man/ru/quarvelline-calc.1.in $refused"
  "help/cli-network.html $design"
  "help/cli-network.html $refused"
  "README.md response --separator , --points 1 --tolerance r=1,c=5,pot=20,mid=20 100"
  "README.md $shown"
  "README.md $no_number"
  "README.md $bad_list"
  "README.md $short_track"
  "man/quarvelline-calc.1.in $shown"
  "man/quarvelline-calc.1.in $short_track"
  "man/ru/quarvelline-calc.1.in $shown"
  "man/ru/quarvelline-calc.1.in $short_track"
  "help/cli-network.html $shown"
  "help/cli-network.html $no_number"
  "help/cli-network.html $bad_list"
  "help/cli-network.html $short_track"
)

failed=0
for example in "${examples[@]}"; do
  read -r -a words <<<"$example"
  file=${words[0]} expected=0
  if [[ ${words[1]} == exit=* ]]; then
    expected=${words[1]#exit=}
    words=("$file" "${words[@]:2}")
  fi
  output=$(run_for "${words[@]}" 2>&1)
  status=$?
  if ((status != expected)); then
    echo "FAIL $example: exit status $status, not $expected" >&2
    failed=1
  elif text=$(<"$source/$file") && [[ $text != *"$output"* && $text != *"$(sed 's/^/  /' <<<"$output")"* ]]; then
    printf 'FAIL %s: the file lacks\n%s\n' "$example" "$output" >&2
    failed=1
  fi
done
exit "$failed"
