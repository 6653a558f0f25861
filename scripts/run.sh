#!/usr/bin/env bash
# Installs what is needed, builds an optimised Kartensetzer and starts it from its program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKS_TESTS=OFF
cmake --build build/release --target kartensetzer kartensetzer-batch
exec build/release/program/kartensetzer "$@"
