#!/usr/bin/env bash
# The main job: builds everything, renders the built-in demo through every
# built VST plug-in in its factory programs and through every effect type of
# the AudioSuite bundle, and runs the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
tools/build.sh release -DCMAKE_BUILD_TYPE=Release -DQUELLIX_TESTS=OFF -DQUELLIX_BENCH=ON

# The plug-in files this build made (build/release/vst/plugins.txt) and the
# AudioSuite bundle, whose six types the demo runs one by one.
mapfile -t plugins < <(grep -v '^$' build/release/vst/plugins.txt || true)
suite=build/release/dist/SuitePlugin.bundle
if [[ -d $suite ]]; then
  plugins+=("$suite")
fi
demo=build/release/demo
if ((${#plugins[@]})); then
  echo "== demo: a noisy test signal through each plug-in (WAV files in $demo)"
  rm -rf "$demo"
  mkdir -p "$demo"
  build/release/tools/vsthost/QuellixDemo "$demo" "${plugins[@]}"
else
  echo "== demo: no plug-in built yet"
fi

echo "== benchmarks"
build/release/bench/QuellixBench --benchmark_min_time=0.2
