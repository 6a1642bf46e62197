#!/usr/bin/env bash
# The main job: builds everything and runs the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
tools/build.sh release -DCMAKE_BUILD_TYPE=Release -DQUELLIX_TESTS=OFF
build/release/bench/QuellixBench --benchmark_min_time=0.2
