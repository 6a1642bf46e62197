#!/usr/bin/env bash
# tools/build.sh NAME [cmake options...]: configures and builds build/NAME
# (only the targets named in BUILD_TARGETS when it is set).
set -euo pipefail
cd "$(dirname "$0")/.."
name=$1
shift
cmake -S . -B "build/$name" "$@" >/dev/null
targets=()
for target in ${BUILD_TARGETS:-}; do
  targets+=(--target "$target")
done
cmake --build "build/$name" -j "$(nproc)" "${targets[@]}"
