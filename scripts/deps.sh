#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian 12 packages that building, running and testing need,
# skipping those already present. Run as root.
#   bash scripts/deps.sh            everything: the tests, benchmarks, fuzzers and
#                                   the arm64 cross build too
#   bash scripts/deps.sh --runtime  only what building the program, its browser
#                                   edition and its package (tests and benchmarks
#                                   off) and running it need
#   bash scripts/deps.sh --cross    only the arm64 cross build's (scripts/cross-arm64.sh)
set -euo pipefail

# Build the program, its help and pictures, its browser edition
# (scripts/build-web.sh) and the Debian package; run it.
runtime=(
  g++ cmake ninja-build pkgconf gettext emscripten
  qt6-base-dev qt6-svg-dev qt6-translations-l10n qt6-qpa-plugins
  libeigen3-dev nlohmann-json3-dev
  fonts-liberation fonts-dejavu-core
  fp-utils librsvg2-bin xchm xdg-utils
  dpkg-dev fakeroot file
)
# The tests, the benchmarks, the package checks and the fuzzers.
tests=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xdotool
  libchm-dev
  lintian mandoc desktop-file-utils appstream
  locales
  ngspice
  chromium chromium-driver python3-selenium libxml2-utils libxml2-dev
  libreoffice-calc-nogui
)
# The calculation cross-built for arm64 and run under qemu.
cross=(g++-aarch64-linux-gnu libstdc++-12-dev-arm64-cross qemu-user)

case "${1:-}" in
  "") packages=("${runtime[@]}" "${tests[@]}" "${cross[@]}") ;;
  --runtime) packages=("${runtime[@]}") ;;
  --cross) packages=("${cross[@]}") ;;
  *) echo "usage: bash scripts/deps.sh [--runtime | --cross]" >&2; exit 2 ;;
esac
bash "$(dirname "$0")/install-missing.sh" "${packages[@]}"
