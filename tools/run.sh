#!/usr/bin/env bash
# Installs what is missing, builds Tintlifter and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF -DTINTLIFTER_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target tintlifter
exec build/src/app/tintlifter
