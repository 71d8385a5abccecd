#!/usr/bin/env bash
# Builds the release preset and prints the benchmark report (every figure, target and ratio).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release >/dev/null
exec python3 scripts/bench_report.py
