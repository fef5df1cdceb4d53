# The libraries of the web build, as tools/web/build-deps.sh leaves them in ICEFLOE_WEB_PREFIX:
# the same names the desktop build finds with pkg-config and find_package, so that the game's
# libraries are declared once for both.
set(ICEFLOE_WEB_PREFIX "$ENV{HOME}/.cache/icefloe-web/prefix" CACHE PATH
    "Headers and static libraries built for WebAssembly (tools/web/build-deps.sh)")
set(ICEFLOE_PACKAGED_ASSETS "${PROJECT_SOURCE_DIR}/build/share/icefloe" CACHE PATH
    "The desktop build's packaged assets (SHS.db, icefloe.conf, levels), packaged into the page")
set(_p ${ICEFLOE_WEB_PREFIX})
foreach(lib sqlcipher tomcrypt pcre2-8 z harfbuzz SDL2 imgui BulletDynamics)
  if(NOT EXISTS ${_p}/lib/lib${lib}.a)
    message(FATAL_ERROR "The web build's libraries are missing in ${_p} (lib${lib}.a): run tools/web/build-deps.sh")
  endif()
endforeach()

function(icefloe_web_library name)
  cmake_parse_arguments(arg "" "" "INCLUDES;LIBRARIES;DEFINITIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${arg_LIBRARIES}"
    INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINITIONS}")
endfunction()

# SQLCipher on LibTomCrypt (see tools/web/build-deps.sh for why not OpenSSL).
icefloe_web_library(PkgConfig::SQLCIPHER INCLUDES ${_p}/include/sqlcipher
                    LIBRARIES "${_p}/lib/libsqlcipher.a;${_p}/lib/libtomcrypt.a")
icefloe_web_library(PkgConfig::PCRE2 INCLUDES ${_p}/include LIBRARIES ${_p}/lib/libpcre2-8.a DEFINITIONS PCRE2_STATIC)
icefloe_web_library(ZLIB::ZLIB INCLUDES ${_p}/include/zlib LIBRARIES ${_p}/lib/libz.a)
icefloe_web_library(nlohmann_json::nlohmann_json INCLUDES ${_p}/include)
icefloe_web_library(PkgConfig::HARFBUZZ INCLUDES ${_p}/include/harfbuzz LIBRARIES ${_p}/lib/libharfbuzz.a)
icefloe_web_library(IcefloeWeb::SDL2 INCLUDES ${_p}/include/SDL2 LIBRARIES ${_p}/lib/libSDL2.a)
icefloe_web_library(IcefloeWeb::IMGUI INCLUDES "${_p}/include/imgui;${_p}/include/stb" LIBRARIES ${_p}/lib/libimgui.a)
set(BULLET_INCLUDE_DIRS ${_p}/include/bullet)
set(BULLET_DEFINITIONS "")
set(BULLET_LIBRARIES ${_p}/lib/libBulletSoftBody.a ${_p}/lib/libBulletDynamics.a ${_p}/lib/libBulletCollision.a
                     ${_p}/lib/libLinearMath.a)

# The game catches its database and file errors: C++ exceptions must work in WebAssembly too.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Emscripten's C++ library lacks <coroutine> (see src/backend/web/compat/coroutine).
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/src/backend/web/compat)
add_compile_options(-Wno-deprecated-experimental-coroutine)
