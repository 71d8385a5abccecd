#!/usr/bin/env bash
# The game as a web page: installs what is missing, builds the libraries once (cached outside the
# clone), builds the page into build/web/site and serves it on 127.0.0.1.
#   scripts/web.sh [--build-only] [--bench] [--port N]
# --bench measures the page in headless Chromium: its size, the time to the first frame and to the
# menu, and the frame time of level 1 at the lowest quality (JSON on one line).
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
bench=0
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --bench) bench=1 ;;
    --port) port="$2"; shift ;;
    *) echo "usage: scripts/web.sh [--build-only] [--bench] [--port N]" >&2; exit 2 ;;
  esac
  shift
done
jobs="${HAULAGE_JOBS:-$(nproc 2>/dev/null || echo 2)}"
export HAULAGE_JOBS="$jobs" NODE_PATH=/usr/share/nodejs

scripts/setup.sh --web
HAULAGE_WEB_DEPS="$(scripts/web_deps.sh build/web)"
export HAULAGE_WEB_DEPS
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
site="build/web/site"
echo "web build: $site"
[ "$build_only" = 1 ] && exit 0
[ "$bench" = 1 ] && exec node web/test/browser_test.mjs "$site" --bench

echo "Haulage is served at http://127.0.0.1:$port/ (Ctrl+C stops it)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
