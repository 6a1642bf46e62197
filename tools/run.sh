#!/usr/bin/env bash
# The main job: builds everything, says where the product tree and the help
# book are, renders the built-in demo through every built VST plug-in in its
# factory programs, through every effect type of the AudioSuite bundle and
# every Audio Unit component in its factory presets, and
# runs the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh

# Preferences go to a scratch folder, never to the machine's.
scratch=$PWD/build/scratch-run-config
rm -rf "$scratch"
export XDG_CONFIG_HOME=$scratch/user XDG_CONFIG_DIRS=$scratch/machine
tools/build.sh release -DCMAKE_BUILD_TYPE=Release -DQUELLIX_TESTS=OFF -DQUELLIX_BENCH=ON

dist=$PWD/build/release/dist
echo "== product tree (bundles and helpers as installed): $dist"
echo "== help book: $dist/Audio Quellix.app/Contents/MacOS/ProductSupport.bundle/Contents/Resources/Quellix/AudioSuite/index.html"

# The plug-in files this build made (build/release/vstplugins.txt), the
# AudioSuite bundle and the Audio Unit bundle, whose six types and six
# components the demo runs one by one.
mapfile -t plugins < <(grep -v '^$' build/release/vstplugins.txt || true)
suite=build/release/dist/SuitePlugin.bundle
if [[ -d $suite ]]; then
  plugins+=("$suite")
fi
units=build/release/dist/Quellix.component
if [[ -d $units ]]; then
  plugins+=("$units")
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
