#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running Dravik need (as root).
# Only what is missing is installed; the package lists are refreshed first when anything is.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev libpango1.0-dev libgtk-3-dev libsdl2-dev libjpeg-dev
  xvfb xauth xdotool imagemagick fonts-nanum
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
