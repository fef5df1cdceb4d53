#!/usr/bin/env bash
# Installs the Debian packages that the web build and its browser test need: Emscripten (with its
# clang, binaryen and node), tclsh (SQLCipher's source tree makes its amalgamation with it),
# dpkg-source (unpacks Debian's source packages) and Chromium (the browser test). Does nothing when
# they are installed.
set -euo pipefail
packages=(emscripten tcl dpkg-dev chromium)

exec "$(dirname "$0")/../install-packages.sh" "The web build" "${packages[@]}"
