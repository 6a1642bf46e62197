#!/usr/bin/env bash
# Builds and runs every test: an optimised build, then the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh

run() {
  local name=$1
  shift
  echo "== $name"
  tools/build.sh "$name" "$@"
  ctest --test-dir "build/$name" --output-on-failure -j "$(nproc)"
}

run release -DCMAKE_BUILD_TYPE=Release -DQUELLIX_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELLIX_BENCH=OFF -DQUELLIX_SANITIZE=address,undefined
