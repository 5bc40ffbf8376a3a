#!/usr/bin/env bash
# Builds the libFuzzer target with clang in BUILD_DIR and runs it for SECONDS
# (default 60) from the committed seed corpus; exits non-zero on any finding.
#   bash tests/fuzz/run.sh build-fuzz 60
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:?usage: run.sh BUILD_DIR [SECONDS]}"
seconds="${2:-60}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUARVELLINE_FUZZ=ON -DQUARVELLINE_BUILD_UI=OFF -DQUARVELLINE_BUILD_BENCH=OFF
cmake --build "$build" -j2 --target fuzz_tone_block

# New inputs go to a scratch corpus in the build folder, never into the repo.
corpus="$build/fuzz-corpus"
mkdir -p "$corpus"
"$build/tests/fuzz_tone_block" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$build/" "$corpus" "$root/tests/fuzz/corpus"
