#!/usr/bin/env bash
# Installs the Debian packages that the web build and its browser test need: Emscripten (with its
# clang, binaryen and node), tclsh (SQLCipher's source tree makes its amalgamation with it),
# dpkg-source (unpacks Debian's source packages), rsvg-convert of librsvg2-bin (draws the home
# screen's icons from the game's SVG icon), hb-subset of libharfbuzz-bin (cuts the page's fonts to
# the letters it draws) and Chromium (the browser tests). Does nothing when they are installed.
set -euo pipefail
packages=(emscripten tcl dpkg-dev chromium librsvg2-bin libharfbuzz-bin)

exec "$(dirname "$0")/../install-packages.sh" "The web build" "${packages[@]}"
