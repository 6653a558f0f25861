#!/usr/bin/env bash
# Installs the Debian 12 packages Kartensetzer needs to build, run and test.
# Runs apt-get as root, or through sudo for a normal user.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins qt6-translations-l10n
  qt6-tools-dev qt6-l10n-tools libgl-dev
  fonts-liberation2 fonts-dejavu-core
  breeze-icon-theme libqt6svg6
  libjpeg62-turbo-dev libtiff-dev libgif-dev libpng-dev libwebp-dev libimagequant-dev
  libqrencode-dev zbar-tools
  libsane-dev sane-utils
  libgtest-dev libbenchmark-dev
  xvfb xdotool imagemagick poppler-utils netpbm
  cups printer-driver-cups-pdf
  clang libclang-rt-14-dev
  lintian appstream desktop-file-utils bubblewrap man-db
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
