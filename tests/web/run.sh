#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the browser edition and tests it in headless Chromium against the
# native build's quarvelline-calc:
#   bash tests/web/run.sh [NATIVE_BUILD_DIR [WEB_BUILD_DIR]]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
native=${1:-$source_dir/build}
web=${2:-$source_dir/build-web}
bash "$source_dir/scripts/build-web.sh" "$web"
cmake -S "$source_dir" -B "$native" -DQUARVELLINE_WEB_PAGE="$web/web/quarvelline.html"
cmake --build "$native" -j"${QUARVELLINE_JOBS:-3}" --target quarvelline-calc web_report_probe
ctest --test-dir "$native" -R '^web_' --output-on-failure
