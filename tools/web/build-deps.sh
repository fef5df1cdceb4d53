#!/usr/bin/env bash
# Builds the libraries of the web build for WebAssembly with Emscripten, once, from the Debian
# source packages that fetch-sources.sh unpacked: Bullet (the parts the engine uses), LibTomCrypt
# (the crypto provider of SQLCipher here), SQLCipher, PCRE2 (8-bit, Unicode, no JIT), zlib, HarfBuzz,
# SDL2 and Dear ImGui with its SDL2 and OpenGL ES 3 backends. nlohmann-json is header only: its installed
# headers are copied. Everything lands in $WEB_PREFIX; a library that is already there is skipped.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
"$here/fetch-sources.sh"

build=$ICEFLOE_WEB_CACHE/build
mkdir -p "$build" "$WEB_PREFIX/include" "$WEB_PREFIX/lib"
cflags="-O2"
log() { echo "build-deps: $*"; }
# A library is built again when its Debian source package or its recipe below changed.
recipe() { sed -n "/^# --- $1/,/^# ---/p" "$0" | sha1sum | cut -c1-12; }
done_mark() { [[ -f "$WEB_PREFIX/.$1-$(cat "$WEB_SOURCES/$2.stamp")-$(recipe "$3")" ]]; }
mark() { rm -f "$WEB_PREFIX/.$1-"*; touch "$WEB_PREFIX/.$1-$(cat "$WEB_SOURCES/$2.stamp")-$(recipe "$3")"; }

# Compiles C or C++ files into a static library, $JOBS at a time.
compile_library() {
  local lib=$1 objdir=$2 compiler=$3; shift 3
  local flags=() files=()
  while [[ $# -gt 0 && "$1" != "--" ]]; do flags+=("$1"); shift; done
  shift
  files=("$@")
  rm -rf "$objdir"; mkdir -p "$objdir"
  printf '%s\n' "${files[@]}" | nl -nln -w1 -s' ' |
    xargs -P "$JOBS" -n 2 sh -c 'exec "$0" '"$(printf '%q ' "${flags[@]}")"' -c "$2" -o "'"$objdir"'/$1.o"' "$compiler"
  rm -f "$lib"
  emar rcs "$lib" "$objdir"/*.o
}

# --- zlib: the compression of the replays ---
if ! done_mark zlib zlib zlib; then
  log "zlib"
  zl=$WEB_SOURCES/zlib
  compile_library "$WEB_PREFIX/lib/libz.a" "$build/zlib" emcc -O2 -w -DHAVE_UNISTD_H -DHAVE_STDARG_H -I"$zl" -- \
    "$zl"/adler32.c "$zl"/compress.c "$zl"/crc32.c "$zl"/deflate.c "$zl"/infback.c "$zl"/inffast.c \
    "$zl"/inflate.c "$zl"/inftrees.c "$zl"/trees.c "$zl"/uncompr.c "$zl"/zutil.c
  mkdir -p "$WEB_PREFIX/include/zlib"
  cp "$zl"/zlib.h "$zl"/zconf.h "$WEB_PREFIX/include/zlib/"
  mark zlib zlib zlib
fi

# --- nlohmann-json ---
if [[ ! -f "$WEB_PREFIX/include/nlohmann/json.hpp" ]]; then
  log "nlohmann-json (headers)"
  cp -r /usr/include/nlohmann "$WEB_PREFIX/include/"
fi
# The PNG writer of the screenshots, header only, from the same stb headers as the desktop build.
if [[ ! -f "$WEB_PREFIX/include/stb/stb_image_write.h" ]]; then
  mkdir -p "$WEB_PREFIX/include/stb"
  cp /usr/include/stb/stb_image_write.h "$WEB_PREFIX/include/stb/"
fi

# --- HarfBuzz: the shaping of Hebrew, Arabic and combining marks, from its one-file build ---
if ! done_mark harfbuzz harfbuzz HarfBuzz; then
  log "HarfBuzz"
  hb=$WEB_SOURCES/harfbuzz/src
  # One thread on the page: no locks.
  compile_library "$WEB_PREFIX/lib/libharfbuzz.a" "$build/harfbuzz" em++ -O2 -w -std=c++11 -fno-exceptions \
    -fno-rtti -DHB_NO_MT -- "$hb"/harfbuzz.cc
  rm -rf "$WEB_PREFIX/include/harfbuzz"
  mkdir -p "$WEB_PREFIX/include/harfbuzz"
  cp "$hb"/hb.h "$hb"/hb-*.h "$WEB_PREFIX/include/harfbuzz/"
  mark harfbuzz harfbuzz HarfBuzz
fi

# --- Bullet: collision, dynamics, soft bodies and its maths ---
if ! done_mark bullet bullet Bullet; then
  log "Bullet"
  rm -rf "$build/bullet"
  emcmake cmake -S "$WEB_SOURCES/bullet" -B "$build/bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$WEB_PREFIX" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON \
    -DINSTALL_CMAKE_FILES=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF \
    -DBUILD_CLSOCKET=OFF -DCMAKE_C_FLAGS_RELEASE="$cflags" -DCMAKE_CXX_FLAGS_RELEASE="$cflags" >/dev/null
  cmake --build "$build/bullet" -j "$JOBS" --target LinearMath BulletCollision BulletDynamics BulletSoftBody
  mkdir -p "$WEB_PREFIX/include/bullet"
  (cd "$WEB_SOURCES/bullet/src" && find . -name '*.h' -exec cp --parents {} "$WEB_PREFIX/include/bullet/" \;)
  for l in LinearMath BulletCollision BulletDynamics BulletSoftBody; do
    cp "$(find "$build/bullet" -name "lib$l.a" | head -1)" "$WEB_PREFIX/lib/"
  done
  mark bullet bullet Bullet
fi

# --- LibTomCrypt: only what SQLCipher asks of it (AES in CBC mode, SHA-1 HMAC, PBKDF2, Fortuna) ---
ltc=$WEB_SOURCES/libtomcrypt
ltc_flags=(-O2 -I"$ltc/src/headers" -DLTC_NOTHING -DLTC_NO_ASM -DLTC_NO_TEST -DLTC_NO_FILE
           -DLTC_RIJNDAEL -DLTC_CBC_MODE -DLTC_SHA1 -DLTC_SHA256 -DLTC_HMAC -DLTC_HASH_HELPERS
           -DLTC_PKCS_5 -DLTC_FORTUNA -DLTC_FORTUNA_POOLS=32)
if ! done_mark libtomcrypt libtomcrypt LibTomCrypt; then
  log "LibTomCrypt"
  mapfile -t files < <(cd "$ltc" && find src -name '*.c' \
    \( -path '*ciphers/aes/aes.c' -o -path '*modes/cbc/*' -o -path '*hashes/sha1.c' -o -path '*hashes/sha2/sha256.c' \
       -o -path '*hashes/helper/*' -o -path '*mac/hmac/*' -o -path '*misc/pkcs5/*' -o -path '*prngs/fortuna.c' \
       -o -path '*misc/crypt/*' -o -path '*misc/zeromem.c' -o -path '*misc/burn_stack.c' -o -path '*misc/compare_testvector.c' \
       -o -path '*misc/error_to_string.c' -o -path '*misc/mem_neq.c' \) -printf "$ltc/%p\n")
  compile_library "$WEB_PREFIX/lib/libtomcrypt.a" "$build/libtomcrypt" emcc "${ltc_flags[@]}" -- "${files[@]}"
  mkdir -p "$WEB_PREFIX/include/tomcrypt"
  cp "$ltc"/src/headers/*.h "$WEB_PREFIX/include/tomcrypt/"
  mark libtomcrypt libtomcrypt LibTomCrypt
fi

# --- SQLCipher: the amalgamation is made by the source tree's own tools (natively, with tclsh),
# then compiled for WebAssembly with LibTomCrypt as its crypto provider ---
if ! done_mark sqlcipher sqlcipher SQLCipher || ! done_mark sqlcipher-ltc libtomcrypt LibTomCrypt; then
  log "SQLCipher"
  rm -rf "$build/sqlcipher"; mkdir -p "$build/sqlcipher"
  (cd "$build/sqlcipher" &&
     "$WEB_SOURCES/sqlcipher/configure" --enable-tempstore=yes --disable-tcl CFLAGS="-DSQLITE_HAS_CODEC" >/dev/null &&
     make -s sqlite3.c >/dev/null)
  emcc -O2 -c "$build/sqlcipher/sqlite3.c" -o "$build/sqlcipher/sqlite3.o" -I"$ltc/src/headers" \
    "${ltc_flags[@]:1}" -DSQLITE_HAS_CODEC -DSQLCIPHER_CRYPTO_LIBTOMCRYPT -DSQLITE_TEMP_STORE=2 \
    -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -Wno-everything
  rm -f "$WEB_PREFIX/lib/libsqlcipher.a"
  emar rcs "$WEB_PREFIX/lib/libsqlcipher.a" "$build/sqlcipher/sqlite3.o"
  mkdir -p "$WEB_PREFIX/include/sqlcipher"
  cp "$build/sqlcipher/sqlite3.h" "$WEB_PREFIX/include/sqlcipher/"
  mark sqlcipher sqlcipher SQLCipher
  mark sqlcipher-ltc libtomcrypt LibTomCrypt
fi

# --- PCRE2: 8-bit code units with Unicode, no JIT ---
if ! done_mark pcre2 pcre2 PCRE2; then
  log "PCRE2"
  rm -rf "$build/pcre2"
  emcmake cmake -S "$WEB_SOURCES/pcre2" -B "$build/pcre2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$WEB_PREFIX" -DBUILD_SHARED_LIBS=OFF -DPCRE2_BUILD_PCRE2_8=ON \
    -DPCRE2_BUILD_PCRE2_16=OFF -DPCRE2_BUILD_PCRE2_32=OFF -DPCRE2_SUPPORT_JIT=OFF -DPCRE2_SUPPORT_UNICODE=ON \
    -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF -DPCRE2_SUPPORT_LIBZ=OFF -DPCRE2_SUPPORT_LIBBZ2=OFF \
    -DPCRE2_SUPPORT_LIBEDIT=OFF -DPCRE2_SUPPORT_LIBREADLINE=OFF -DCMAKE_C_FLAGS_RELEASE="$cflags" >/dev/null
  cmake --build "$build/pcre2" -j "$JOBS" --target pcre2-8-static
  cp "$(find "$build/pcre2" -name 'libpcre2-8*.a' | head -1)" "$WEB_PREFIX/lib/libpcre2-8.a"
  cp "$build/pcre2/pcre2.h" "$WEB_PREFIX/include/"
  mark pcre2 pcre2 PCRE2
fi

# --- SDL2: video (WebGL), events, touch, keyboard, gamepads. SDL's own configuration for Emscripten
# (include/SDL_config_emscripten.h) with its threads off; compiled file by file as Emscripten's own
# port does, since a CMake configure under Emscripten runs hundreds of slow checks ---
if ! done_mark sdl2 libsdl2 SDL2; then
  log "SDL2"
  sdl=$WEB_SOURCES/libsdl2
  mapfile -t files < <(cd "$sdl/src" && {
    ls ./*.c
    for d in atomic audio cpuinfo dynapi events file haptic joystick libm locale misc power render sensor stdlib \
             thread timer video; do ls "$d"/*.c; done
    ls audio/emscripten/*.c audio/dummy/*.c audio/disk/*.c haptic/dummy/*.c joystick/emscripten/*.c joystick/virtual/*.c \
       locale/emscripten/*.c misc/emscripten/*.c power/emscripten/*.c render/software/*.c render/opengles2/*.c \
       sensor/dummy/*.c thread/generic/*.c timer/unix/*.c video/emscripten/*.c video/dummy/*.c \
       video/yuv2rgb/*.c filesystem/emscripten/*.c loadso/dlopen/*.c
  } 2>/dev/null | sed "s|^\./||; s|^|$sdl/src/|")
  rm -rf "$build/sdl2"; mkdir -p "$build/sdl2/include"
  cp "$sdl"/include/*.h "$build/sdl2/include/"
  cp "$sdl/include/SDL_config_emscripten.h" "$build/sdl2/include/SDL_config.h"
  sed -i 's/^#define SDL_THREAD_PTHREAD.*$//; s/^#define SDL_AUDIO_DRIVER_EMSCRIPTEN.*$//' "$build/sdl2/include/SDL_config.h"
  compile_library "$WEB_PREFIX/lib/libSDL2.a" "$build/sdl2/obj" emcc -O2 -w -I"$build/sdl2/include" \
    -I"$sdl/src/video/khronos" -DSDL_THREADS_DISABLED=1 -DUSING_GENERATED_CONFIG_H -- "${files[@]}"
  rm -rf "$WEB_PREFIX/include/SDL2"; mkdir -p "$WEB_PREFIX/include/SDL2"
  cp "$build/sdl2/include"/*.h "$WEB_PREFIX/include/SDL2/"
  mark sdl2 libsdl2 SDL2
fi

# --- Dear ImGui with the SDL2 and OpenGL ES 3 (WebGL 2) backends and its std::string helpers ---
if ! done_mark imgui imgui Dear || ! done_mark imgui-sdl libsdl2 SDL2; then
  log "Dear ImGui"
  im=$WEB_SOURCES/imgui
  compile_library "$WEB_PREFIX/lib/libimgui.a" "$build/imgui" em++ -O2 -std=c++17 -I"$im" -I"$im/backends" \
    -I"$WEB_PREFIX/include/SDL2" -DIMGUI_IMPL_OPENGL_ES3 -- \
    "$im"/imgui.cpp "$im"/imgui_draw.cpp "$im"/imgui_tables.cpp "$im"/imgui_widgets.cpp \
    "$im"/backends/imgui_impl_sdl.cpp "$im"/backends/imgui_impl_opengl3.cpp "$im"/misc/cpp/imgui_stdlib.cpp
  mkdir -p "$WEB_PREFIX/include/imgui/backends"
  cp "$im"/*.h "$im"/misc/cpp/imgui_stdlib.h "$WEB_PREFIX/include/imgui/"
  cp "$im"/backends/imgui_impl_sdl.h "$im"/backends/imgui_impl_opengl3.h "$im"/backends/imgui_impl_opengl3_loader.h \
    "$WEB_PREFIX/include/imgui/backends/"
  mark imgui imgui Dear
  mark imgui-sdl libsdl2 SDL2
fi
log "ready in $WEB_PREFIX"
