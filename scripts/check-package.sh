#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package in a finished build folder and checks it: no
# lintian errors, the programs linked from bin/ with their help file beside
# them, and the unpacked calculator answering, in Russian too.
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
for name in quarvelline quarvelline-response; do
  program=$unpacked/usr/lib/quarvelline/$name
  [ "$(readlink -f "$unpacked/usr/bin/$name")" = "$program" ] || { echo "usr/bin/$name does not lead to $program" >&2; exit 1; }
  [ -x "$program" ] || { echo "$program is missing" >&2; exit 1; }
done
for entry in io.github.quarvelline.Quarvelline io.github.quarvelline.Quarvelline.Response; do
  desktop-file-validate "$unpacked/usr/share/applications/$entry.desktop"
done
for page in quarvelline quarvelline-calc quarvelline-response; do
  for folder in man1 ru/man1; do
    [ -f "$unpacked/usr/share/man/$folder/$page.1.gz" ] || { echo "the manual page $folder/$page.1 is missing" >&2; exit 1; }
  done
done
# The help file's name as the build named it.
help_name=$(sed -n 's/^QUARVELLINE_HELP_FILE_NAME:INTERNAL=//p' "$build_dir/CMakeCache.txt")
[ -n "$help_name" ] || { echo "the build's cache names no help file" >&2; exit 1; }
[ -f "$unpacked/usr/lib/quarvelline/$help_name" ] || { echo "the help file \"$help_name\" is not beside the program" >&2; exit 1; }
[ -f "$unpacked/usr/share/locale/ru/LC_MESSAGES/quarvelline-calc.mo" ] || { echo "quarvelline-calc's Russian catalogue is missing" >&2; exit 1; }
# The browser edition, where the build was given one, as it was built.
web_page=$(sed -n 's/^QUARVELLINE_WEB_PAGE:FILEPATH=//p' "$build_dir/CMakeCache.txt")
if [ -n "$web_page" ]; then
  cmp -s "$web_page" "$unpacked/usr/share/quarvelline/quarvelline.html" ||
    { echo "the package lacks the browser edition $web_page under /usr/share/quarvelline" >&2; exit 1; }
fi

expected=$(printf '833\t0,0125\t0,0183\t0,183\t12,0\t1,2\t7,2')
actual=$(printf '120\n' | "$unpacked/usr/bin/quarvelline-calc" --separator ,)
[ "$actual" = "$expected" ] || { printf 'quarvelline-calc answered\n%s\ninstead of\n%s\n' "$actual" "$expected" >&2; exit 1; }
# The unpacked program finds its catalogue from its own folder; LANGUAGE
# chooses it in any locale but "C".
russian=$(LC_ALL=C.UTF-8 LANGUAGE=ru "$unpacked/usr/bin/quarvelline-calc" --bogus 2>&1) && status=0 || status=$?
[ "$status" = 2 ] && [[ $russian == *"неизвестный параметр «--bogus»"* ]] ||
  { printf 'quarvelline-calc did not answer in Russian (%s):\n%s\n' "$status" "$russian" >&2; exit 1; }
echo "package $deb: checked"
