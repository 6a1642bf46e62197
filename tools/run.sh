#!/usr/bin/env bash
# The main job: builds everything, says where the product tree and the help
# book are, renders the built-in demo through every VST plug-in in its factory
# programs, through every effect type of the AudioSuite bundle (writing a
# picture of each type's editor) and every Audio Unit component in its
# factory presets, runs the benchmarks, and ends with a summary of what it
# built and rendered.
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
mapfile -t vst < <(grep -v '^$' build/release/vstplugins.txt)
plugins=("${vst[@]}" "$dist/SuitePlugin.bundle" "$dist/Quellix.component")
demo=build/release/demo
echo "== demo: a noisy test signal through each plug-in (WAV files and editor pictures in $demo)"
rm -rf "$demo"
mkdir -p "$demo"
build/release/tools/vsthost/QuellixDemo "$demo" "${plugins[@]}"

echo "== benchmarks (the real-time table at the end)"
build/release/bench/QuellixBench --benchmark_min_time=0.2

# What lies in the product tree and in the demo folder now.
rendered() { find "$demo" -name "$1-*.wav" | wc -l; }
vst_outputs=0
for file in "${vst[@]}"; do
  vst_outputs=$((vst_outputs + $(rendered "$(basename "$file" .so)")))
done
helper=$dist/SuitePlugin.bundle/Contents/MacOS/DialogHelper.app/Contents/MacOS/DialogHelper
echo "== summary"
echo "built, in $dist:"
echo "  ${#vst[@]} VST plug-ins: $(cd "$dist" && echo *.vst)"
echo "  Quellix.component: $(grep -c '<string>aufx</string>' "$dist/Quellix.component/Contents/Info.plist") Audio Unit effects"
echo "  SuitePlugin.bundle: the AudioSuite effects$([[ -x $helper ]] && echo ', with DialogHelper.app inside')"
echo "  Audio Quellix.app: ProductSupport and the help book; HelpLauncher.app beside it"
echo "  lib/libQuellixPlatform.so: the platform library (install: cmake --install build/release --prefix PREFIX)"
echo "rendered, in $demo: input.wav and"
echo "  $vst_outputs outputs through the VST plug-ins (one per factory program)"
echo "  $(rendered SuitePlugin) outputs through the AudioSuite effect types, and $(find "$demo" -name '*-editor.png' | wc -l) pictures of their editors"
echo "  $(rendered Quellix) outputs through the Audio Unit components (one per factory preset)"
