#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds every libFuzzer target of tests/fuzz.cmake with clang in BUILD_DIR and
# runs each from its seed corpus in the repository, then the tone-block target
# once more built with the software extended type (in BUILD_DIR-soft-extended),
# SECONDS (default 140, about 20 s for each of the seven runs) shared between
# them; exits non-zero when any of them finds something.
#   bash tests/fuzz/run.sh build-fuzz 140
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:?usage: run.sh BUILD_DIR [SECONDS]}"
seconds="${2:-140}"

# The targets whose arithmetic the software extended type changes.
soft_targets=(fuzz_tone_block)
soft_build="$build-soft-extended"

configure() {
  cmake -S "$root" -B "$1" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUARVELLINE_FUZZ=ON -DQUARVELLINE_BUILD_UI=OFF -DQUARVELLINE_BUILD_BENCH=OFF "${@:2}"
}
configure "$build"
configure "$soft_build" -DQUARVELLINE_SOFT_EXTENDED=ON
build="$(cd "$build" && pwd)"
soft_build="$(cd "$soft_build" && pwd)"

# name<TAB>corpus<TAB>dictionary, one line per target, written by the configure.
mapfile -t targets <"$build/fuzz-targets.tsv"
if [ "${#targets[@]}" -eq 0 ]; then
  echo "run.sh: no fuzz targets in $build/fuzz-targets.tsv" >&2
  exit 1
fi
names=()
for line in "${targets[@]}"; do names+=("${line%%$'\t'*}"); done
cmake --build "$build" -j2 --target "${names[@]}"
cmake --build "$soft_build" -j2 --target "${soft_targets[@]}"

# One run per line: build folder<TAB>name<TAB>corpus<TAB>dictionary.
runs=()
for line in "${targets[@]}"; do runs+=("$build"$'\t'"$line"); done
for line in "${targets[@]}"; do
  for soft in "${soft_targets[@]}"; do
    [ "${line%%$'\t'*}" != "$soft" ] || runs+=("$soft_build"$'\t'"$line")
  done
done

share=$((seconds / ${#runs[@]}))
[ "$share" -ge 1 ] || share=1
failed=()
for run in "${runs[@]}"; do
  IFS=$'\t' read -r folder name corpus dictionary <<<"$run"
  # New inputs go to a scratch corpus in the build folder, never into the repo.
  scratch="$folder/fuzz-corpus/$name"
  mkdir -p "$scratch" "$folder/fuzz-findings/$name"
  options=(-max_total_time="$share" -max_len=8192 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="$folder/fuzz-findings/$name/")
  [ -z "$dictionary" ] || options+=(-dict="$dictionary")
  echo "== $name in $(basename "$folder") for $share s"
  "$folder/tests/$name" "${options[@]}" "$scratch" "$corpus" || failed+=("$folder/fuzz-findings/$name")
done

if [ "${#failed[@]}" -ne 0 ]; then
  echo "run.sh: findings, inputs in ${failed[*]}" >&2
  exit 1
fi
