// The renderer's shaders. Every source is one body that compiles both as "#version 330 core" (the
// desktop) and as "#version 300 es" (browsers' WebGL 2): only the first line differs.
//
// Colours are worked out in linear light and turned into the screen's gamma only at the end: the
// game's colours are picked as they look on screen, so they are made linear as they come in. The
// screen's curve is taken as a gamma of 2 (a square and a square root): close to the true one, and
// far cheaper for a software rasteriser than the exact power at every pixel.
#pragma once

#include <string>
#include <vector>

namespace desktop {

enum class ShaderDialect { Desktop, Embedded };

enum class ShaderKind {
    Lit,        // meshes in the sun, the sky's light, shadows and haze
    Water,      // the sea: waves' glint, foam by what stands in it, depth colour, or a glow of its own
    Depth,      // the sun's shadow map: depth only
    Coverage,   // the map of where what stands in the sea meets it, seen from above
    Sky,        // the sky's gradient and the sun behind everything
    Stars,      // points of light in a night sky
    Particles,  // camera-facing sprites of the effects
};

struct ShaderSource {
    std::string vertex;
    std::string fragment;
};

// The two stages of a shader in a dialect, each a complete source with its version line.
ShaderSource ShaderSourceFor(ShaderKind kind, ShaderDialect dialect);
std::vector<ShaderKind> AllShaderKinds();

// A linked program; throws std::runtime_error with the compiler's log on failure.
unsigned LinkShader(ShaderKind kind, ShaderDialect dialect);
// A program of the two stages' sources (the version line included); throws, naming `name`, where a
// stage does not compile or the program does not link.
unsigned LinkSources(const std::string& vertex, const std::string& fragment, const std::string& name);
const char* ShaderName(ShaderKind kind);

}  // namespace desktop
