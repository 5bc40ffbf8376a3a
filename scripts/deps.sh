#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian 12 packages that building, running and testing need,
# skipping those already present. Run as root.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkgconf
  qt6-base-dev qt6-svg-dev qt6-translations-l10n qt6-qpa-plugins
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  fonts-liberation fonts-dejavu-core
  xvfb xdotool
  fp-utils librsvg2-bin libchm-dev xchm xdg-utils
  dpkg-dev fakeroot file lintian mandoc desktop-file-utils appstream
  locales
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
