#!/usr/bin/env bash
# Builds the player's game and packs it as a Debian package in build/packages/:
#   scripts/package.sh [PRESET]
# PRESET defaults to "package" (Release, no tests or benchmarks); CI packs its "default" build.
# Install it with: sudo apt install ./build/packages/haulage_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-package}"
scripts/setup.sh
scripts/build.sh "$preset" >/dev/null
out="$PWD/build/packages"
mkdir -p "$out"
rm -f "$out"/haulage_*.deb
(cd "build/$preset" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
ls "$out"/haulage_*.deb
