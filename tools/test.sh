#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the pure modules under
# AddressSanitizer/UBSan, then the whole suite (GUI tests on Xvfb servers of their own), then the
# clang build and the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs="$(nproc)"
# A warning fails the run, with g++ and clang alike.
werror=-DCMAKE_COMPILE_WARNING_AS_ERROR=ON

# Every C++ file in the layout of .clang-format.
find src tests support bench fuzz tools \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run -Werror

# With the library's own checks of every string and container index, which see what the sanitizers
# cannot: a short string lives inside its object, where no byte past its end is poisoned.
cmake -S . -B build-asan "$werror" -DTINTLIFTER_PURE_ONLY=ON -DTINTLIFTER_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS=-D_GLIBCXX_ASSERTIONS
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

cmake -S . -B build "$werror" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINTLIFTER_TESTS=ON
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

# Everything again with clang (build only), with the settings store's libFuzzer targets, which then
# run side by side for a fixed time from the committed seeds: neither the clang build nor the
# fuzzers can rot.
CC=clang CXX=clang++ cmake -S . -B build-clang "$werror" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINTLIFTER_TESTS=ON \
  -DTINTLIFTER_FUZZ=ON
cmake --build build-clang -j"$jobs"
fuzz_dir="$(mktemp -d)"
fuzz_targets=(fuzz_propstorage_load fuzz_propstorage_roundtrip)
fuzz_pids=()
for target in "${fuzz_targets[@]}"; do
  mkdir "$fuzz_dir/$target"
  build-clang/fuzz/"$target" -dict=fuzz/xml.dict -max_total_time=30 -print_final_stats=1 \
    -artifact_prefix="$fuzz_dir/$target/" "$fuzz_dir/$target" fuzz/corpus tests/data/propstorage \
    >"$fuzz_dir/$target.log" 2>&1 &
  fuzz_pids+=("$!")
done
fuzz_failed=0
for i in "${!fuzz_targets[@]}"; do
  log="$fuzz_dir/${fuzz_targets[$i]}.log"
  if wait "${fuzz_pids[$i]}"; then
    echo "${fuzz_targets[$i]}: $(awk '/stat::number_of_executed_units/ {print $2}' "$log") runs, no fault"
  else
    fuzz_failed=1
    tail -n 60 "$log"
  fi
done
[ "$fuzz_failed" -eq 0 ] || { echo "a fuzz target found a fault; its input is in $fuzz_dir"; exit 1; }
rm -rf "$fuzz_dir"
