#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds every libFuzzer target of tests/fuzz.cmake with clang in BUILD_DIR and
# runs each from its seed corpus in the repository, SECONDS (default 90)
# shared between them; exits non-zero when any of them finds something.
#   bash tests/fuzz/run.sh build-fuzz 90
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:?usage: run.sh BUILD_DIR [SECONDS]}"
seconds="${2:-90}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUARVELLINE_FUZZ=ON -DQUARVELLINE_BUILD_UI=OFF -DQUARVELLINE_BUILD_BENCH=OFF
build="$(cd "$build" && pwd)"

# name<TAB>corpus<TAB>dictionary, one line per target, written by the configure.
mapfile -t targets <"$build/fuzz-targets.tsv"
if [ "${#targets[@]}" -eq 0 ]; then
  echo "run.sh: no fuzz targets in $build/fuzz-targets.tsv" >&2
  exit 1
fi
names=()
for line in "${targets[@]}"; do names+=("${line%%$'\t'*}"); done
cmake --build "$build" -j2 --target "${names[@]}"

share=$((seconds / ${#targets[@]}))
[ "$share" -ge 1 ] || share=1
failed=()
for line in "${targets[@]}"; do
  IFS=$'\t' read -r name corpus dictionary <<<"$line"
  # New inputs go to a scratch corpus in the build folder, never into the repo.
  scratch="$build/fuzz-corpus/$name"
  mkdir -p "$scratch" "$build/fuzz-findings/$name"
  options=(-max_total_time="$share" -max_len=8192 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="$build/fuzz-findings/$name/")
  [ -z "$dictionary" ] || options+=(-dict="$dictionary")
  echo "== $name for $share s"
  "$build/tests/$name" "${options[@]}" "$scratch" "$corpus" || failed+=("$name")
done

if [ "${#failed[@]}" -ne 0 ]; then
  echo "run.sh: findings from ${failed[*]}, inputs in $build/fuzz-findings/" >&2
  exit 1
fi
