#!/usr/bin/env bash
# Fetches the Debian source packages that the web build compiles for WebAssembly, once, into the
# cache folder (tools/web/common.sh). The system's apt configuration is left alone: a private
# sources list of the same archive and suite, with its own package lists, is used instead.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"

# The source packages; each unpacks into a folder of its name.
packages=(bullet libsdl2 sqlcipher libtomcrypt pcre2 imgui zlib harfbuzz)

all_there=1
for p in "${packages[@]}"; do
  [[ -f "$WEB_SOURCES/$p.stamp" ]] || all_there=0
done
[[ $all_there -eq 1 ]] && exit 0

apt_dir=$ICEFLOE_WEB_CACHE/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/sources.list.d" "$WEB_SOURCES"

# The machine's own Debian entry: its archive address, suite and keyring.
uri=$(grep -rhoE '^URIs:\s*\S*debian/?\s*$' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -1 | awk '{print $2}' || true)
suite=$(grep -rhoE '^Suites:\s*\S+' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -1 | awk '{print $2}' || true)
keyring=$(grep -rhoE '^Signed-By:\s*\S+' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -1 | awk '{print $2}' || true)
if [[ -z "$uri" ]]; then
  line=$(grep -rhE '^deb\s+(\[[^]]*\]\s+)?\S+/debian/?\s' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | head -1 || true)
  uri=$(awk '{for(i=2;i<=NF;i++) if ($i ~ /^[a-z]+:\/\//) {print $i; exit}}' <<<"$line")
  suite=$(awk '{for(i=2;i<=NF;i++) if ($i ~ /^[a-z]+:\/\//) {print $(i+1); exit}}' <<<"$line")
fi
: "${suite:=$(. /etc/os-release && echo "$VERSION_CODENAME")}"
: "${keyring:=/usr/share/keyrings/debian-archive-keyring.gpg}"
if [[ -z "$uri" ]]; then
  echo "fetch-sources: no Debian archive found in the system's apt sources" >&2
  exit 1
fi
cat > "$apt_dir/sources.list.d/icefloe-web.sources" <<SRC
Types: deb-src
URIs: $uri
Suites: $suite
Components: main
Signed-By: $keyring
SRC

apt_opts=(-o "Dir::Etc::SourceParts=$apt_dir/sources.list.d" -o Dir::Etc::SourceList=/dev/null
          -o "Dir::State::Lists=$apt_dir/lists" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
          -o APT::Sandbox::User=root)
echo "fetch-sources: reading the source index of $suite"
apt-get "${apt_opts[@]}" update -qq

for p in "${packages[@]}"; do
  [[ -f "$WEB_SOURCES/$p.stamp" ]] && continue
  echo "fetch-sources: $p"
  work=$(mktemp -d "$WEB_SOURCES/.fetch-$p.XXXXXX")
  (cd "$work" && apt-get "${apt_opts[@]}" source --download-only -qq "$p")
  dsc=$(ls "$work"/*.dsc | head -1)
  # Unpacked as Debian builds it: the upstream sources with Debian's patches applied.
  rm -rf "${WEB_SOURCES:?}/$p"
  dpkg-source --no-check -x "$dsc" "$WEB_SOURCES/$p" >/dev/null
  rm -f "$WEB_SOURCES"/*.orig.tar.* "$WEB_SOURCES"/*.debian.tar.*  # the copies it leaves beside the tree
  basename "$dsc" > "$WEB_SOURCES/$p.stamp"
  rm -rf "$work"
done
