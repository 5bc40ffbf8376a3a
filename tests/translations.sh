#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every text quarvelline-calc shows has a translation in each catalogue,
# neither missing nor fuzzy, and each translation keeps the "{name}" fields
# of its English text, which the program fills in.
#   bash translations.sh TEMPLATE LANGUAGE.po...
set -uo pipefail
template=$1
shift
failed=0
for po in "$@"; do
  msgcmp "$po" "$template" || failed=1
  # shellcheck disable=SC2016  # expanded by msgexec's shell, per message
  msgexec --input="$po" bash -c '
    fields() { grep -o "{[a-z_]*}" | sort; }
    translation=$(cat)
    if ! diff -q <(fields <<<"$MSGEXEC_MSGID") <(fields <<<"$translation") >/dev/null; then
      printf "%s: the fields differ:\n  %s\n  %s\n" "$MSGEXEC_LOCATION" "$MSGEXEC_MSGID" "$translation" >&2
      exit 1
    fi' || failed=1
done
exit "$failed"
