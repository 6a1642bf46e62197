#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
set -euo pipefail

# libsndfile1-dev: the renderer's audio files; libplist-dev: property lists of the
# CoreFoundation stand-in; libcairo2-dev: images (the QuickTime importer,
# the logo, the VSTGUI stand-in's drawing and the editor's bitmaps);
# fonts-dejavu-core and libfreetype-dev: the VSTGUI stand-in's texts; clang and libclang-rt-14-dev: the libFuzzer
# targets; binutils: nm, which a test lists the platform library's exports
# with; dpf-plugins-vst: a VST 2.4 plug-in from someone else that the host
# side is tested against.
packages=(cmake make g++ pkg-config binutils libgtest-dev libgmock-dev libbenchmark-dev libsndfile1-dev libplist-dev
  libcairo2-dev libfreetype-dev fonts-dejavu-core clang libclang-rt-14-dev dpf-plugins-vst)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi
