#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks what a program links by its symbols: some that match WANTED, none
# that match UNWANTED (extended regular expressions on the demangled names).
#   bash linked_symbols.sh NM PROGRAM WANTED UNWANTED
set -euo pipefail
nm=$1 program=$2 wanted=$3 unwanted=$4
symbols=$("$nm" -C "$program")
grep -Eq "$wanted" <<<"$symbols" || { echo "$program has no symbol matching $wanted" >&2; exit 1; }
if found=$(grep -E "$unwanted" <<<"$symbols"); then
  echo "$program links $(wc -l <<<"$found") symbols matching $unwanted:" >&2
  head -n 20 <<<"$found" | cut -c 1-160 >&2
  exit 1
fi
