// The desktop backend's drawing code includes libepoxy's header for OpenGL 3.3; on the web the same
// calls are OpenGL ES 3.0, which Emscripten turns into WebGL 2.
#pragma once

#include <GLES3/gl3.h>
