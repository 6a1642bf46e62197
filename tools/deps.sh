#!/usr/bin/env bash
# tools/deps.sh [test]: installs the Debian 12 packages that the main job's
# build needs (tools/run.sh) and, with "test", also those that only the tests
# need (tools/test.sh), when any is missing. Prints one line; apt's own
# output only when it fails.
set -euo pipefail

# The build, benchmarks included: cmake, make, g++ and pkg-config; libplist-dev:
# property lists of the CoreFoundation stand-in; libcairo2-dev: images (the
# QuickTime importer, the logo, the VSTGUI stand-in's drawing and the editor's
# bitmaps); libfreetype-dev and fonts-dejavu-core: the VSTGUI stand-in's texts;
# libsndfile1-dev: the renderer's audio files; libbenchmark-dev: the
# benchmarks; libgtest-dev: GoogleTest's headers, which the benchmarks compile
# with the validator's targets.
packages=(cmake make g++ pkg-config libplist-dev libcairo2-dev libfreetype-dev fonts-dejavu-core libsndfile1-dev
  libbenchmark-dev libgtest-dev)
what="the build"

# Only the tests: libgmock-dev: GoogleMock; binutils: nm, which a test lists
# the platform library's exports with; clang and libclang-rt-14-dev (the
# runtime of Debian 12's clang 14): the libFuzzer targets; dpf-plugins-vst: a
# VST 2.4 plug-in from someone else that the host side is tested against.
case "${1:-}" in
  "") ;;
  test)
    packages+=(libgmock-dev binutils clang libclang-rt-14-dev dpf-plugins-vst)
    what="the build and the tests"
    ;;
  *)
    echo "usage: tools/deps.sh [test]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]} == 0)); then
  echo "Debian packages for $what: all ${#packages[@]} installed"
  exit 0
fi
if ((EUID != 0)); then
  echo "Debian packages for $what: missing ${missing[*]}; run as root to install them" >&2
  exit 1
fi

echo "Debian packages for $what: installing ${missing[*]}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log"
  echo "Debian packages: apt-get failed (its output above)" >&2
  exit 1
fi
