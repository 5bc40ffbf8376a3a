#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the browser edition, build-web/web/quarvelline.html, with Debian's
# emscripten (bash scripts/deps.sh installs it):
#   bash scripts/build-web.sh [BUILD_DIR]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-web}
emcmake cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARVELLINE_BUILD_UI=OFF \
  -DQUARVELLINE_BUILD_TESTS=OFF -DQUARVELLINE_BUILD_BENCH=OFF -DQUARVELLINE_SOFT_EXTENDED=ON -DQUARVELLINE_BUILD_WEB=ON
cmake --build "$build_dir" -j"${QUARVELLINE_JOBS:-3}"
echo "$build_dir/web/quarvelline.html"
