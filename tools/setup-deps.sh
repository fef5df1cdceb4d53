#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test.
# Does nothing (quickly) when everything is already installed.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config make
  clang libclang-rt-14-dev clang-format
  libsqlcipher-dev sqlcipher
  libbullet-dev
  libsdl2-dev libx11-dev libepoxy-dev libgl1-mesa-dri
  libopenal-dev
  libimgui-dev libstb-dev fonts-dejavu-core libfontconfig-dev fonts-wqy-microhei libharfbuzz-dev
  libpcre2-dev nlohmann-json3-dev libcli11-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev libboost-dev
  xvfb xauth
  python3
)

exec "$(dirname "$0")/install-packages.sh" "Icefloe" "${packages[@]}"
