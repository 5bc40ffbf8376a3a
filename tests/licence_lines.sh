#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source, build and script file names its licence in its first lines
# (after a #! line), so a file copied out of the tree still carries it.
# Usage: licence_lines.sh SOURCE_DIR
set -euo pipefail
cd "$1"
missing=0
while IFS= read -r -d '' file; do
  if ! head -n 2 "$file" | grep -qx -e '// SPDX-License-Identifier: MIT' -e '# SPDX-License-Identifier: MIT'; then
    echo "no licence line: $file"
    missing=1
  fi
done < <(find . \( -path './build*' -o -path './.git' -o -path './tests/fuzz/corpus-*' \) -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.h.in' -o -name 'CMakeLists.txt' -o -name '*.cmake' \
  -o -name '*.sh' -o -path './.ci/run' \) -print0)
exit "$missing"
