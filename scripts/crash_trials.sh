#!/usr/bin/env bash
# Kills the game TRIALS times (default 1000) at random moments while it writes its store and checks
# what survived each kill: scripts/crash_trials.sh [TRIALS] [SEED]
# The test suite runs the same test with 20 trials.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh default >/dev/null
HAULAGE_CRASH_TRIALS="${1:-1000}" HAULAGE_CRASH_SEED="${2:-1}" \
  exec build/default/haulage_tests --gtest_filter='CrashSafety.*'
