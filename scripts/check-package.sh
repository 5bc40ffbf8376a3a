#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package in a finished build folder and checks it: no
# lintian errors, the program linked from bin/ with its help file beside it,
# and the unpacked calculator answering.
#   bash scripts/check-package.sh [BUILD_DIR]
set -euo pipefail
build_dir=$(cd "${1:-build}" && pwd)

cd "$build_dir"
rm -f quarvelline_*.deb
cpack -G DEB
packages=(quarvelline_*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || { echo "expected one package, found: ${packages[*]}" >&2; exit 1; }
deb=$build_dir/${packages[0]}
dpkg-deb -c "$deb"

echo "== lintian"
lintian --fail-on error --info --display-level '>=warning' "$deb"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
program=$unpacked/usr/lib/quarvelline/quarvelline
[ "$(readlink -f "$unpacked/usr/bin/quarvelline")" = "$program" ] || { echo "usr/bin/quarvelline does not lead to $program" >&2; exit 1; }
[ -x "$program" ] || { echo "$program is missing" >&2; exit 1; }
[ -f "$unpacked/usr/lib/quarvelline/Help for Quarvelline.chm" ] || { echo "the help file is not beside the program" >&2; exit 1; }

expected=$(printf '833\t0,0125\t0,0183\t0,183\t12,0\t1,2\t7,2')
actual=$(printf '120\n' | "$unpacked/usr/bin/quarvelline-calc" --separator ,)
[ "$actual" = "$expected" ] || { printf 'quarvelline-calc answered\n%s\ninstead of\n%s\n' "$actual" "$expected" >&2; exit 1; }
echo "package $deb: checked"
