#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The calculation on arm64, where long double is not the x87 type: installs
# Debian's cross compiler and qemu-user if missing, cross-builds the core,
# quarvelline-calc and the calculation tests (no Qt), runs them under qemu, and
# checks that quarvelline-calc writes the same bytes as the native one for a
# table of inputs. Run as root.
#   bash scripts/cross-arm64.sh NATIVE_BUILD_DIR [CROSS_BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
native="$(cd "${1:?usage: cross-arm64.sh NATIVE_BUILD_DIR [CROSS_BUILD_DIR]}" && pwd)"
cross="${2:-build-arm64}"
cd "$root"

bash scripts/deps.sh --cross

# The calculation's test programs; the report's need glibc's iconv modules,
# which the cross packages do not bring.
tests=(calc_tests extended_tests calc_reference_tests utf8_tests cli_tests)
cmake -S . -B "$cross" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
  -DQUARVELLINE_BUILD_UI=OFF -DQUARVELLINE_BUILD_BENCH=OFF
cmake --build "$cross" -j2 --target quarvelline-calc "${tests[@]}"
grep -q '^QUARVELLINE_SOFT_EXTENDED:BOOL=ON$' "$cross/CMakeCache.txt" || {
  echo "cross-arm64.sh: the arm64 build does not use the software extended type" >&2
  exit 1
}

for t in "${tests[@]}"; do
  echo "== $t on arm64"
  qemu-aarch64 -L /usr/aarch64-linux-gnu "$cross/tests/$t" --gtest_brief=1
done
# The command test runs the program from a script: through a launcher.
launcher="$(cd "$cross" && pwd)/quarvelline-calc-qemu"
printf '#!/bin/sh\nexec qemu-aarch64 -L /usr/aarch64-linux-gnu "%s" "$@"\n' \
  "$(cd "$cross" && pwd)/cli/quarvelline-calc" >"$launcher"
chmod +x "$launcher"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$cross/CMakeCache.txt")
bash tests/cli_test.sh "$launcher" tests/cli_expected.txt "$version"

# The same answers, byte for byte, as the native program: the inputs of the
# command test, edge texts of the conversion, and a grid over the whole range.
inputs="$cross/same-bytes-inputs.txt"
{
  printf '%s\n' 120 10 0,1 0,09999999 15000 15000,0005 1e39 -1e39 3,4028235e38 -0 0 abc \
    ' 1,5e2 ' 1e4932 1e4933 1e-4951 0,099999999999999999999 99999999999999999999e-16 \
    7,0064923216240862e-46 1,17549435e-38 22 15 1e-45 123456789012345678901234567890e-26
  awk 'function comma(s) { sub(/\./, ",", s); return s }
    BEGIN {
      for (i = 0; i < 4000; ++i)
        print comma(sprintf("%.9g", 0.1 * 150000 ^ (i / 4000))) "\n" comma(sprintf("%.17g", 15000 / (1 + i * 0.37)))
      for (e = -60; e <= 60; ++e) print "1e" e "\n7,77e" e
    }'
} >"$inputs"
native_out="$cross/same-bytes-native.txt" cross_out="$cross/same-bytes-arm64.txt"
"$native/cli/quarvelline-calc" --separator , <"$inputs" >"$native_out"
"$launcher" --separator , <"$inputs" >"$cross_out"
if ! cmp "$native_out" "$cross_out"; then
  echo "cross-arm64.sh: quarvelline-calc answers differently on arm64:" >&2
  diff "$native_out" "$cross_out" | head -20 >&2
  exit 1
fi
echo "cross-arm64.sh: $(wc -l <"$inputs") inputs, the same bytes on arm64 and $(uname -m)"
