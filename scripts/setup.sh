#!/usr/bin/env bash
# Installs the Debian packages the build needs (as root), or prints the exact command to run.
#   scripts/setup.sh          the build, the tests and the package check
#   scripts/setup.sh --fuzz   the same and the fuzzing toolchain (clang 14 with libFuzzer)
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  libsqlite3-dev libbullet-dev libtomlplusplus-dev libcli11-dev
  libsdl2-dev libepoxy-dev libstb-dev fonts-dejavu-core libgl1-mesa-dri libegl-mesa0
  libgtest-dev libbenchmark-dev
  xvfb xauth python3 clang-format
  # The package check: dpkg-shlibdeps finds the runtime libraries; the menu entry and the AppStream
  # metadata are validated.
  dpkg-dev desktop-file-utils appstream
)
for arg in "$@"; do
  case "$arg" in
    --fuzz) PACKAGES+=(clang-14 libclang-rt-14-dev) ;;
    *) echo "usage: scripts/setup.sh [--fuzz]" >&2; exit 2 ;;
  esac
done
# The web build and its browser test (scripts/web.sh; CI runs them unless HAULAGE_SKIP_WEB=1).
if [ "${HAULAGE_WEB:-1}" = "1" ]; then
  PACKAGES+=(emscripten tcl dpkg-dev chromium nodejs)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Haulage needs these Debian packages. Run:"
  echo "  sudo apt-get install ${missing[*]}"
  exit 1
fi
