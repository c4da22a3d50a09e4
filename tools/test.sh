#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the pure modules under
# AddressSanitizer/UBSan, then the whole suite (GUI tests on Xvfb servers of their own).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs="$(nproc)"

cmake -S . -B build-asan -DTINTLIFTER_PURE_ONLY=ON -DTINTLIFTER_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINTLIFTER_TESTS=ON
cmake --build build -j"$jobs"

# One shared X server for tests that use DISPLAY; tests needing another geometry start their own.
xvfb_log="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp +extension RANDR -dpi 96 3>"$xvfb_log" &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$xvfb_log" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$xvfb_log")"
echo "Xvfb on $DISPLAY"

ctest --test-dir build --output-on-failure -j"$jobs" --timeout 300
