# SPDX-License-Identifier: MIT
# Sourced by the spreadsheet tests: LibreOffice Calc importing a CSV as a
# Russian user would (fields at ";", Russian number format, UTF-8). Sets
# $tmp (removed on exit) and gives `fail` and `import_csv`. Run through
# needs_tools.sh, which sees that soffice is there.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
localedef -i ru_RU -f UTF-8 "$tmp/ru_RU.UTF-8" >/dev/null || echo "cannot build the ru_RU.UTF-8 locale" >&2
russian=(env "LOCPATH=$tmp" LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# $tmp/NAME.csv -> $tmp/NAME.fods. Field separator 59 (";"), text delimiter
# 34, charset 76 (UTF-8), from line 1, default column formats, language 1049
# (Russian). Its own profile lets it run as root without a display.
import_csv() {
  local name=$1
  "${russian[@]}" soffice "-env:UserInstallation=file://$tmp/profile" --headless --infilter='CSV:59,34,76,1,,1049' \
    --convert-to fods --outdir "$tmp" "$tmp/$name.csv" >"$tmp/soffice.log" 2>&1 ||
    fail "soffice could not convert the CSV: $(cat "$tmp/soffice.log")"
  [[ -s $tmp/$name.fods ]] || fail "soffice wrote no spreadsheet: $(cat "$tmp/soffice.log")"
}
