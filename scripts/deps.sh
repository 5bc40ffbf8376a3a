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
  libeigen3-dev ngspice
  chromium libxml2-utils
  libreoffice-calc-nogui
)
bash "$(dirname "$0")/install-missing.sh" "${packages[@]}"
