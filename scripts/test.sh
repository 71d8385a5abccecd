#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build and its Debian package, the web page in
# headless Chromium, then the whole suite again under the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --web
jobs="${HAULAGE_JOBS:-$(nproc 2>/dev/null || echo 2)}"
scripts/format.sh --check

scripts/build.sh default
ctest --preset default -j "$jobs"
# The .deb of that build, unpacked into a staging folder and played from another folder.
scripts/package.sh default
scripts/check_package.sh

if [ "${HAULAGE_SKIP_WEB:-0}" != "1" ]; then
  scripts/web.sh --build-only
  node web/test/browser_test.mjs build/web/site
fi

if [ "${HAULAGE_SKIP_SANITIZERS:-0}" != "1" ]; then
  scripts/build.sh asan
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan -j "$jobs"
fi
