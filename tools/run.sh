#!/usr/bin/env bash
# The main job: installs what the build needs, builds everything, says where
# the product tree and the help book are, renders the built-in demo through
# every VST plug-in in its factory programs, through every effect type of the
# AudioSuite bundle (writing a picture of each type's editor) and every Audio
# Unit component in its factory presets, runs the benchmarks and prints their
# real-time table, and ends with a summary of what it built and rendered.
# Each stage ends with its time, the summary with the total.
set -euo pipefail
cd "$(dirname "$0")/.."

# "3 min 07 s" or "42 s".
duration() {
  local seconds=$1
  if ((seconds >= 60)); then
    printf '%d min %02d s' $((seconds / 60)) $((seconds % 60))
  else
    printf '%d s' "$seconds"
  fi
}
stage_name=""
stage_start=$SECONDS
end_stage() {
  [[ -n $stage_name ]] && echo "   $stage_name took $(duration $((SECONDS - stage_start)))"
  return 0
}
stage() {
  end_stage
  stage_name=$1
  stage_start=$SECONDS
  echo "== $1${2:+: $2}"
}
# The last lines of a log and where it lies, then the job fails.
fail_with_log() {
  tail -n 40 "$2"
  echo "$1 failed; the whole output is in $2" >&2
  exit 1
}

stage "set-up"
tools/deps.sh

# Preferences go to a scratch folder, never to the machine's.
scratch=$PWD/build/scratch-run-config
rm -rf "$scratch"
export XDG_CONFIG_HOME=$scratch/user XDG_CONFIG_DIRS=$scratch/machine

build_log=build/release/build.log
stage "build" "build/release, with the benchmarks (compiler output in $build_log)"
mkdir -p build/release
tools/build.sh release -DCMAKE_BUILD_TYPE=Release -DQUELLIX_TESTS=OFF -DQUELLIX_BENCH=ON >"$build_log" 2>&1 ||
  fail_with_log "the build" "$build_log"
warnings=$(grep -c 'warning:' "$build_log" || true)
((warnings == 0)) || echo "$warnings compiler warnings: see $build_log"
dist=$PWD/build/release/dist
echo "product tree (bundles and helpers as installed): $dist"
echo "help book: $dist/Audio Quellix.app/Contents/MacOS/ProductSupport.bundle/Contents/Resources/Quellix/AudioSuite/index.html"

# The plug-in files this build made (build/release/vstplugins.txt), the
# AudioSuite bundle and the Audio Unit bundle, whose six types and six
# components the demo runs one by one.
mapfile -t vst < <(grep -v '^$' build/release/vstplugins.txt)
plugins=("${vst[@]}" "$dist/SuitePlugin.bundle" "$dist/Quellix.component")
demo=build/release/demo
stage "demo" "a noisy test signal through each plug-in (WAV files and editor pictures in $demo)"
rm -rf "$demo"
build/release/tools/vsthost/QuellixDemo "$demo" "${plugins[@]}"

# Every benchmark's own output goes to a file; the terminal gets the
# real-time table, which the benchmark program prints last (bench/realtimetable.h).
results=build/release/bench/results.txt
stage "benchmarks" "every result in $results, the real-time table here"
build/release/bench/QuellixBench --benchmark_min_time=0.2 >"$results" 2>&1 || fail_with_log "the benchmarks" "$results"
sed -n '/^real time per stereo instance/,$p' "$results"

# What lies in the product tree and in the demo folder now.
rendered() { find "$demo" -name "$1-*.wav" | wc -l; }
vst_outputs=0
for file in "${vst[@]}"; do
  vst_outputs=$((vst_outputs + $(rendered "$(basename "$file" .so)")))
done
helper=$dist/SuitePlugin.bundle/Contents/MacOS/DialogHelper.app/Contents/MacOS/DialogHelper
stage "summary"
stage_name=""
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
echo "total time: $(duration "$SECONDS")"
