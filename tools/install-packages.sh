#!/usr/bin/env bash
# Installs the Debian packages named after the first argument, which says what needs them ("Icefloe",
# "The web build"). Does nothing (quickly) when they are all installed; without root it prints the
# one command that installs them and fails.
#   tools/install-packages.sh WHO PACKAGE...
set -euo pipefail
who="$1"
shift
missing=()
for p in "$@"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "$who needs these Debian packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! apt-get install -y --no-install-recommends "${missing[@]}"; then
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
