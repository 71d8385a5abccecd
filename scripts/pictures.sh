#!/usr/bin/env bash
# Redraws the pictures in docs/ (menu, garage, level, hitch) from the scenarios in docs/pictures/.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/default}"
cmake --build "$build" --target haulage_tests >/dev/null
HAULAGE_DOCS_PICTURES="$PWD/docs" "$build/haulage_tests" --gtest_filter='DesktopPictures.DocumentationScenariosDrawTheirPictures'
ls -l docs/*.png
