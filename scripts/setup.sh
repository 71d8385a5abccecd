#!/usr/bin/env bash
# Installs the Debian packages the build needs (as root), or prints the exact command to run.
#   scripts/setup.sh          the build, the tests and the package check
#   scripts/setup.sh --fuzz   the same and the fuzzing toolchain (clang 14 with libFuzzer)
#   scripts/setup.sh --web    the same and the web build with its browser test (and its npm packages)
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  libsqlite3-dev libbullet-dev libtomlplusplus-dev libcli11-dev
  libsdl2-dev libepoxy-dev libstb-dev fonts-dejavu-core libgl1-mesa-dri libegl-mesa0
  libgtest-dev libbenchmark-dev
  xvfb xauth xdotool python3 clang-format
  # The package check: dpkg-shlibdeps finds the runtime libraries; the menu entry and the AppStream
  # metadata are validated.
  dpkg-dev desktop-file-utils appstream
)
web=0
for arg in "$@"; do
  case "$arg" in
    --fuzz) PACKAGES+=(clang-14 libclang-rt-14-dev) ;;
    --web) web=1 ;;
    *) echo "usage: scripts/setup.sh [--fuzz] [--web]" >&2; exit 2 ;;
  esac
done
# The web build and its browser test (scripts/web.sh, and CI unless HAULAGE_SKIP_WEB=1): emscripten,
# tclsh and dpkg-source for the libraries, Chromium for the test.
if [ "${HAULAGE_SKIP_WEB:-0}" = "1" ]; then web=0; fi
if [ "$web" = "1" ]; then
  PACKAGES+=(emscripten tcl chromium gzip)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# Node.js and npm may come from another package than Debian's: any that runs will do.
if [ "$web" = "1" ]; then
  command -v node >/dev/null 2>&1 || missing+=(nodejs)
  command -v npm >/dev/null 2>&1 || missing+=(npm)
fi

# The browser test's npm packages, exactly as locked (installed again when the lock changes).
install_web_packages() {
  [ "$web" = "1" ] || return 0
  local here
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/web"
  if ! cmp -s "$here/package-lock.json" "$here/node_modules/.haulage-lock.json"; then
    echo "Installing the browser test's npm packages"
    (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
    cp "$here/package-lock.json" "$here/node_modules/.haulage-lock.json"
  fi
}

if [ ${#missing[@]} -eq 0 ]; then
  install_web_packages
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
  install_web_packages
else
  echo "Haulage needs these Debian packages. Run:"
  echo "  sudo apt-get install ${missing[*]}"
  exit 1
fi
