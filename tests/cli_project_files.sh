#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# quarvelline-calc --project with files it must refuse: each ends at once
# with status 1, nothing on standard output and one line on standard error
# that names the file; a good file gives the curve.
#   bash cli_project_files.sh BINARY
set -uo pipefail
calc=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
failures=0

header='"format": "quarvelline-project", "version": 1'
printf '{%s, "r_kohm": "470"}\n' "$header" >"$folder/good.json"
printf '{"format": "quarvelline-project", "version": 2}\n' >"$folder/newer.json"
printf '{%s, "r_kohm": "4' "$header" >"$folder/damaged.json"
printf '{%s, "pots": {"treble": {"position": 1e308}}}\n' "$header" >"$folder/huge-number.json"
printf '{%s, "parts": {"C1": {"value": "nan", "origin": "typed"}}}\n' "$header" >"$folder/nan.json"
mkfifo "$folder/fifo.json"
truncate -s 1G "$folder/sparse.json"

# NAME EXPECTED-TEXT: the refusal of that file.
refused() {
  local name=$1 expected=$2 out err status
  out=$(timeout 10 "$calc" response --project "$folder/$name" 2>"$folder/err")
  status=$?
  err=$(cat "$folder/err")
  if [[ $status -ne 1 || -n $out || $(wc -l <"$folder/err") -ne 1 ||
        $err != "quarvelline-calc: project '$folder/$name': "*"$expected"* ]]; then
    echo "FAIL: $name: status $status, stdout '${out:0:80}', stderr '$err'" >&2
    failures=$((failures + 1))
  fi
}

refused newer.json "version 2 is newer than this program's 1"
refused damaged.json "not JSON"
refused huge-number.json "pots.treble.position: 1e+308 is outside 0 to 10"
refused nan.json "parts.C1.value: not a number"
refused fifo.json "not a regular file"
refused sparse.json "larger than 1 MiB"
refused missing.json "No such file or directory"

if ! out=$("$calc" response --points 1 --project "$folder/good.json") ||
   [[ $(printf '%s\n' "$out" | wc -l) -ne 5 ]]; then
  echo "FAIL: good.json: '$out'" >&2
  failures=$((failures + 1))
fi
exit $((failures > 0))
