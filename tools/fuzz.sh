#!/usr/bin/env bash
# tools/fuzz.sh [SECONDS]: builds the libFuzzer targets with clang in
# build/fuzz and runs each for SECONDS (default 30) from its seed corpus, the
# targets in parallel across the cores. New inputs go to a scratch folder, never
# into the repository; an input that crashes, leaks, hits undefined behaviour
# or runs longer than 10 s is kept in build/fuzz/artifacts/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}

echo "== fuzz (clang, ${seconds} s per target)"
CC=clang CXX=clang++ BUILD_TARGETS=QuellixFuzzers tools/build.sh fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUELLIX_FUZZ=ON -DQUELLIX_TESTS=OFF -DQUELLIX_BENCH=OFF

artifacts=build/fuzz/artifacts
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
rm -rf "$artifacts"
mkdir -p "$artifacts"

run_one() {
  local fuzzer=$1 corpus=$2 name
  name=$(basename "$fuzzer")
  mkdir -p "$scratch/$name"
  if "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/$name-" "$scratch/$name" "$corpus" >"$scratch/$name.log" 2>&1; then
    echo "fuzz $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/$name.log" | grep -o '[0-9]*$') runs, no failure"
  else
    echo "fuzz $name: FAILED"
    tail -n 40 "$scratch/$name.log"
    return 1
  fi
}
export -f run_one
export seconds scratch artifacts

# One line per target: the fuzzer, a tab, its seed corpus.
status=0
tr '\t' '\n' <build/fuzz/fuzzers.txt | grep -v '^$' |
  xargs -d '\n' -n 2 -P "$(nproc)" bash -c 'run_one "$0" "$1"' || status=1
exit $status
