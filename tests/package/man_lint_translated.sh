#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# mandoc's lint of translated (UTF-8) manual pages at the style level. mandoc
# measures a line after turning each non-ASCII letter into an 8-byte escape,
# so its 80-byte rule fails on any Russian sentence: that one message is let
# through, every other one fails the check.
#   bash man_lint_translated.sh PAGE...
set -uo pipefail
output=$(mandoc -T lint -W style "$@" 2>&1)
status=$?
others=$(grep -v ': STYLE: input text line longer than 80 bytes: ' <<<"$output")
if [ "$status" -gt 1 ] || [ -n "$others" ]; then
  printf '%s\n' "${others:-mandoc failed with status $status}" >&2
  exit 1
fi
