#!/usr/bin/env bash
# Installs the Debian packages the build needs (as root), or prints the exact command to run.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libsqlite3-dev libbullet-dev libtomlplusplus-dev libcli11-dev
  libsdl2-dev libepoxy-dev libstb-dev fonts-dejavu-core libgl1-mesa-dri libegl-mesa0
  libgtest-dev libbenchmark-dev
  xvfb xauth python3 clang-format
)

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
