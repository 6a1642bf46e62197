#!/usr/bin/env bash
# Builds and runs every test: an optimised build, whose suite runs twice, on
# the vector build the processor selects and on the baseline one
# (QUELLIX_VECTOR_PATH=default, Common/vectorpath.h), the first time also with
# each test program run once whole and shuffled (the tests labelled `whole`,
# tests/CMakeLists.txt); the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer; the tests labelled `threads` under
# ThreadSanitizer; and every fuzzer of outside input for 30 s (tools/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test

# Preferences go to a scratch folder, never to the machine's.
scratch=$PWD/build/scratch-test-config
rm -rf "$scratch"
export XDG_CONFIG_HOME=$scratch/user XDG_CONFIG_DIRS=$scratch/machine

configure_and_build() {
  local name=$1
  shift
  echo "== $name"
  tools/build.sh "$name" -DQUELLIX_BENCH=OFF -DQUELLIX_TESTS=ON "$@"
}

configure_and_build release -DCMAKE_BUILD_TYPE=Release
ctest --test-dir build/release --output-on-failure -j "$(nproc)"
echo "== release, baseline vector build"
QUELLIX_VECTOR_PATH=default ctest --test-dir build/release --output-on-failure -j "$(nproc)" -LE whole

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
configure_and_build asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELLIX_SANITIZE=address,undefined
ctest --test-dir build/asan --output-on-failure -j "$(nproc)" -LE whole

export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
BUILD_TARGETS=QuellixThreadTests configure_and_build tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELLIX_SANITIZE=thread
ctest --test-dir build/tsan --output-on-failure -j "$(nproc)" -L threads

tools/fuzz.sh 30
