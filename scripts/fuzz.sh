#!/usr/bin/env bash
# Runs one libFuzzer target for SECONDS (default 300): scripts/fuzz.sh TARGET [SECONDS]
# TARGET is one of: scenario config level vehicles store (fuzz/TARGET_fuzz.cpp).
#
# Builds the "fuzz" preset (clang, address + undefined sanitizers), starts from the seeds in
# fuzz/corpus/TARGET and keeps what it learns in build/fuzz/corpus/TARGET. An input that fails is saved
# in build/fuzz/artifacts/TARGET/; copy it to fuzz/regressions/TARGET/ so that the test suite replays it.
# Extra arguments after SECONDS go to libFuzzer (e.g. -jobs=4).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ]; then
  echo "usage: scripts/fuzz.sh TARGET [SECONDS] [libFuzzer options...]" >&2
  echo "targets: $(ls fuzz/*_fuzz.cpp | sed 's|fuzz/||; s|_fuzz.cpp||' | tr '\n' ' ')" >&2
  exit 2
fi
target="$1"
seconds="${2:-300}"
shift $(( $# >= 2 ? 2 : 1 ))
if [ ! -f "fuzz/${target}_fuzz.cpp" ]; then
  echo "scripts/fuzz.sh: no fuzz target \"$target\" (fuzz/${target}_fuzz.cpp)" >&2
  exit 2
fi

scripts/setup.sh --fuzz
# Several targets may be started at once: they build one after the other.
mkdir -p build
exec 9>build/.fuzz-build.lock
flock 9
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)" --target "${target}_fuzz" >/dev/null
flock -u 9
exec 9>&-

work="build/fuzz/corpus/$target"
artifacts="build/fuzz/artifacts/$target"
mkdir -p "$work" "$artifacts" "fuzz/corpus/$target"
# The store target writes a file per input: memory-backed scratch space keeps it quick.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR="${TMPDIR:-/dev/shm}"; fi
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
# The TOML readers refuse files over 1 MiB and nestings over 64 levels: inputs may grow past both.
limits=()
case "$target" in
  config|level|vehicles) limits=(-max_len=$((1024 * 1024 + 4096))) ;;
esac
exec "build/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$artifacts/" -print_final_stats=1 "${limits[@]}" "$@" "$work" "fuzz/corpus/$target"
