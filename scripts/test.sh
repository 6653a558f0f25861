#!/usr/bin/env bash
# Installs what is needed, builds everything under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer and runs every test offscreen (no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKS_SANITIZE=ON -DKS_TESTS=ON
cmake --build build/asan
unset QT_FONT_DPI QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS DISPLAY
export QT_QPA_PLATFORM=offscreen
cd build/asan
ctest --output-on-failure -j2 "$@"
