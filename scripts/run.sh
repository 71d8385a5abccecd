#!/usr/bin/env bash
# Sets up, builds and plays Haulage. With a display it opens the window; without one it plays the
# headless demo and says so. Extra arguments go to the game (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh default >/dev/null
exec build/default/haulage "$@"
