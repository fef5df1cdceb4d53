#!/usr/bin/env bash
# Installs the Debian packages that the web build and its browser test need: Emscripten (with its
# clang, binaryen and node), tclsh (SQLCipher's source tree makes its amalgamation with it),
# dpkg-source (unpacks Debian's source packages) and Chromium (the browser test). Does nothing when
# they are installed.
set -euo pipefail
packages=(emscripten tcl dpkg-dev chromium)
missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
if [[ $(id -u) -ne 0 ]]; then
  echo "The web build needs these Debian packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! apt-get install -y --no-install-recommends "${missing[@]}"; then
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
