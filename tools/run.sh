#!/usr/bin/env bash
# The main job: builds everything, renders the built-in demo through every
# built VST plug-in and its factory programs, and runs the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
tools/build.sh release -DCMAKE_BUILD_TYPE=Release -DQUELLIX_TESTS=OFF -DQUELLIX_BENCH=ON

# The plug-in files this build made (build/release/vst/plugins.txt).
mapfile -t plugins < <(grep -v '^$' build/release/vst/plugins.txt || true)
demo=build/release/demo
if ((${#plugins[@]})); then
  echo "== demo: a noisy test signal through each VST plug-in (WAV files in $demo)"
  rm -rf "$demo"
  mkdir -p "$demo"
  build/release/tools/vsthost/QuellixDemo "$demo" "${plugins[@]}"
else
  echo "== demo: no VST plug-in built yet"
fi

echo "== benchmarks (the real-time table at the end)"
build/release/bench/QuellixBench --benchmark_min_time=0.2
