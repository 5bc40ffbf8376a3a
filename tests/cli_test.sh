#!/usr/bin/env bash
# quarvelline-calc: one line out per line in, messages and tab-separated texts.
set -euo pipefail
calc=$1 expected=$2
actual=$( { printf '120\nabc\n' | "$calc" --separator ,; printf '10\r\n' | "$calc" --separator .; } )
diff <(printf '%s\n' "$actual") "$expected"
if "$calc" --bogus </dev/null 2>/dev/null; then echo "an unknown option must fail" >&2; exit 1; fi
echo "quarvelline-calc: 1 passed, 0 failed"
