#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a test that needs outside programs once each is found on PATH (or,
# named with a leading "/", each file exists). A missing one skips the test
# (exit 77) and names the Debian package to install; under CI (CI=true),
# where scripts/deps.sh has installed them all, it fails the test instead.
#   bash needs_tools.sh TOOL=PACKAGE... -- COMMAND...
set -uo pipefail
missing=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  tool=${1%%=*} package=${1#*=}
  shift
  case $tool in
    /*) [ -e "$tool" ] ;;
    *) command -v "$tool" >/dev/null ;;
  esac || missing+=("$tool (Debian package $package)")
done
[ $# -gt 0 ] || { echo "usage: needs_tools.sh TOOL=PACKAGE... -- COMMAND..." >&2; exit 2; }
shift
if [ ${#missing[@]} -gt 0 ]; then
  if [ "${CI:-}" = true ]; then
    echo "FAIL: missing in CI: ${missing[*]}; bash scripts/deps.sh installs it" >&2
    exit 1
  fi
  echo "SKIP: not installed: ${missing[*]}; bash scripts/deps.sh installs it"
  exit 77
fi
exec "$@"
