# Shared by the web build's scripts: where the dependencies of the web build live (outside the
# repository, fetched and built once) and the tools that build them.
: "${HOME:=$(cd ~ 2>/dev/null && pwd || echo /tmp)}"
ICEFLOE_WEB_CACHE=${ICEFLOE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/icefloe-web}
WEB_SOURCES=$ICEFLOE_WEB_CACHE/sources   # the Debian source packages, unpacked
WEB_PREFIX=$ICEFLOE_WEB_CACHE/prefix     # headers and static libraries built for WebAssembly
# Debian's Emscripten runs its JavaScript tools with the system's node, which looks for Debian's
# node modules (acorn) only when told where they are.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
JOBS=${JOBS:-$(nproc)}
