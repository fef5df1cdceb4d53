/*
 * Holds the GLSL of the renderer's programs as text pieces and turns them into linked GL programs.
 * PartsOf picks the pieces for a kind of shader, Join puts the dialect's version line in front of
 * them, and LinkSources compiles and links the two stages, throwing with the driver's log when
 * either step fails. LinkShader runs that whole path, while ShaderSourceFor stops at the text.
 * Colours are squared on the way in, lit in that space, and brought back by a square root in the
 * fragment stages that call Screen.
 */
#include "backend/gl/GlRendererShaders.h"

#include <epoxy/gl.h>

#include <stdexcept>

namespace desktop {

namespace {

// What every stage starts with after its version line. The embedded dialect asks for the precision
// of every type it uses; the desktop one takes the same lines and ignores them.
const char* kPrelude = R"(
precision highp float;
precision highp int;
precision highp sampler2D;
precision highp sampler2DShadow;
vec3 Linear(vec3 c) { return c * c; }
vec3 Screen(vec3 c) { return sqrt(max(c, vec3(0.0))); }
)";

// The sky's gradient, which the haze takes its colour from as well: far things melt into the sky
// behind them.
const char* kSky = R"(
uniform vec3 uZenith;
uniform vec3 uHorizon;
vec3 SkyColor(vec3 direction) {
    float up = clamp(direction.y, 0.0, 1.0);
    return mix(uHorizon, uZenith, sqrt(up));
}
)";

// The light of the scene on a surface facing `n`, and the haze between it and the camera.
const char* kLight = R"(
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
uniform vec3 uCameraPosition;
uniform vec2 uFog;
uniform mat4 uShadowMatrix;
uniform float uShadowOffset;
vec3 Ambient(vec3 n) { return mix(uGroundLight, uSkyLight, n.y * 0.5 + 0.5); }
vec4 Haze(vec3 world) {
    vec3 toPoint = world - uCameraPosition;
    float d = length(toPoint);
    float amount = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    return vec4(SkyColor(toPoint / max(d, 0.0001)), amount * (2.0 - amount));
}
vec3 ShadowCoord(vec3 world, vec3 n) { return (uShadowMatrix * vec4(world + n * uShadowOffset, 1.0)).xyz; }
)";

// The fragment side of lit surfaces: the sun's share in or out of shadow, the rest, the haze.
const char* kShade = R"(
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
float Sunlit(vec3 c) {
    if (uShadowStrength <= 0.0) return 1.0;
    if (c.x <= 0.0 || c.y <= 0.0 || c.x >= 1.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    return 1.0 - uShadowStrength * (1.0 - texture(uShadowMap, c));
}
// The haze is folded into the two parts of the light at the corners: a pixel only adds the sun's
// part, as far as the sun reaches it, to the rest.
vec4 Shade(vec4 rest, vec3 direct, vec3 coord) {
    vec3 color = rest.rgb;
    if (dot(direct, direct) > 1e-8) color += direct * Sunlit(coord);
    return vec4(Screen(color), rest.a);
}
)";

// The light is worked out at the corners and split in two: vDirect is the sun's part, which a
// shadow may take away, and vRest is what stays in shadow. Both are hazed here, so the pixel can
// simply add them: halfway through the fog range haze.a is 0.5 * 1.5 = 0.75, which leaves a
// quarter of the sun's part. With uGlow at 1 the sun's part is zero and the rest is 1.6 times the
// albedo. A normal of almost no length becomes straight up, since normalising zero is undefined.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uTint;
uniform float uGlow;
out vec3 vDirect;
out vec4 vRest;
out vec3 vShadowCoord;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = uNormalMatrix * aNormal;
    n = dot(n, n) > 1e-12 ? normalize(n) : vec3(0.0, 1.0, 0.0);
    vec4 base = aColor * uTint;
    vec3 albedo = Linear(base.rgb);
    float sun = max(dot(n, uSunDirection), 0.0);
    vec4 haze = Haze(world.xyz);
    vDirect = albedo * uSunColor * sun * (1.0 - uGlow) * (1.0 - haze.a);
    vec3 rest = albedo * (Ambient(n) * (1.0 - uGlow) + vec3(uGlow * 1.6));
    vRest = vec4(mix(rest, haze.rgb, haze.a), base.a);
    vShadowCoord = ShadowCoord(world.xyz, n);
    gl_Position = uViewProjection * world;
}
)";

// The shadow read is left to the pixel, so shadow edges can be finer than the mesh.
const char* kLitFragment = R"(
in vec3 vDirect;
in vec4 vRest;
in vec3 vShadowCoord;
out vec4 fragColor;
void main() { fragColor = Shade(vRest, vDirect, vShadowCoord); }
)";

// Every facet of the sea is one colour, worked out at one of its corners: flat waves. What the things
// standing in the sea do to the water (the foam band, the light water over what reaches out below
// them) is read from a small blurred copy of the coverage map, one texel a corner.
const char* kWaterVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uTint;
uniform sampler2D uCoverage;
uniform vec4 uCoverageRect;  // x, z of the map's corner; 1 / its size
uniform vec3 uDeep;
uniform vec3 uShallow;
uniform vec3 uFoam;
uniform vec4 uSea;  // foam, glint, glow, detail
flat out vec3 vDirect;
flat out vec4 vRest;
out vec3 vShadowCoord;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = uNormalMatrix * aNormal;
    n = dot(n, n) > 1e-12 ? normalize(n) : vec3(0.0, 1.0, 0.0);
    if (n.y < 0.0) n = -n;
    vec4 base = aColor * uTint;
    vec3 own = Linear(base.rgb);
    vec3 view = normalize(uCameraPosition - world.xyz);
    float crest = clamp(0.5 + (world.y - uModel[3].y) * 1.2, 0.0, 1.0);
    float covered = 0.0;
    if (uSea.w > 0.5) {
        // The map's blurred copy: each of its texels the blur of four units of sea.
        // and its four neighbours, so that what stands in the sea is felt a little way out from its edge.
        vec2 at = clamp((world.xz - uCoverageRect.xy) * uCoverageRect.zw, 0.0, 1.0);
        ivec2 size = textureSize(uCoverage, 0);
        ivec2 t = min(ivec2(at * vec2(size)), size - 1);
        ivec2 low = max(t - 1, ivec2(0)), high = min(t + 1, size - 1);
        float around = max(max(texelFetch(uCoverage, ivec2(low.x, t.y), 0).r, texelFetch(uCoverage, ivec2(high.x, t.y), 0).r),
                           max(texelFetch(uCoverage, ivec2(t.x, low.y), 0).r, texelFetch(uCoverage, ivec2(t.x, high.y), 0).r));
        covered = max(texelFetch(uCoverage, t, 0).r, 0.35 * around);
    }
    // Open water is deep; over what reaches out below the surface round what stands in it, it is light.
    vec3 body = mix(mix(own, uDeep, 0.45), uShallow, 0.75 * smoothstep(0.02, 0.25, covered)) * (0.8 + 0.4 * crest);
    float sun = max(dot(n, uSunDirection), 0.0);
    float facing = max(dot(n, view), 0.0);
    float grazing = (1.0 - facing) * (1.0 - facing);
    float fresnel = grazing * grazing * 0.6;
    float glow = uSea.z;
    vec3 direct = body * uSunColor * sun * 0.7 * (1.0 - glow);
    vec3 rest = (body * Ambient(n) * (1.0 - fresnel) + SkyColor(reflect(-view, n)) * fresnel) * (1.0 - glow);
    // The glint: the sun mirrored in the facets that face it just right.
    vec3 h = normalize(uSunDirection + view);
    direct += uSunColor * exp2(60.0 * log2(max(dot(n, h), 1e-4))) * uSea.y * 1.5;
    // A sea that gives light of its own glows the brighter on the crests.
    rest += own * glow * (1.4 + 1.2 * crest);
    float foam = uSea.x * 0.85 * smoothstep(0.3, 0.55, covered);
    vec4 haze = Haze(world.xyz);
    vDirect = mix(direct, uFoam * uSunColor * sun * (1.0 - glow), foam) * (1.0 - haze.a);
    rest = mix(rest, uFoam * (Ambient(vec3(0.0, 1.0, 0.0)) * (1.0 - glow) + vec3(glow * 1.5)), foam);
    vRest = vec4(mix(rest, haze.rgb, haze.a), base.a);
    vShadowCoord = ShadowCoord(world.xyz, n);
    gl_Position = uViewProjection * world;
}
)";

// The two light parts are flat, matching the vertex stage, so a facet keeps one colour; the shadow
// coordinate is interpolated, so a shadow's edge can still cross it.
const char* kWaterFragment = R"(
flat in vec3 vDirect;
flat in vec4 vRest;
in vec3 vShadowCoord;
out vec4 fragColor;
void main() { fragColor = Shade(vRest, vDirect, vShadowCoord); }
)";

// Shared by the depth and coverage programs. It reads the position alone, from the same location 0
// as the lit meshes, and uViewProjection decides whose view is drawn.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0)); }
)";

// Nothing to output: the depth is written by the fixed part of the pipeline.
const char* kDepthFragment = R"(
void main() {}
)";

// Covered texels get the full 1.0, which the coverage map's single eight-bit channel stores as 255
// against the 0 it is cleared to.
const char* kCoverageFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The sky fills what nothing else covers: a triangle over the whole screen at the far end of the
// depth range.
const char* kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInverseViewProjection * vec4(corner, 1.0, 1.0);
    vec4 near = uInverseViewProjection * vec4(corner, -1.0, 1.0);
    vDirection = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// The direction is normalised per pixel because interpolation changes its length. The power of 900
// makes the tight disc and the power of 12 the wide halo: at a cosine of 0.99 the disc adds about
// 0.0005 and the halo about 0.106, before the sun's colour and uSunDisc. The max keeps pow away
// from a negative base, where it is undefined.
const char* kSkyFragment = R"(
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform float uSunDisc;
in vec3 vDirection;
out vec4 fragColor;
void main() {
    vec3 d = normalize(vDirection);
    vec3 color = SkyColor(d);
    float toSun = max(dot(d, uSunDirection), 0.0);
    color += uSunColor * uSunDisc * (pow(toSun, 900.0) * 4.0 + pow(toSun, 12.0) * 0.12);
    fragColor = vec4(Screen(color), 1.0);
}
)";

// Stars are placed relative to the camera, so moving it never brings them nearer. Setting z to w
// gives a depth of exactly 1.0 after the divide, the far end of the range, so over a depth buffer
// cleared to 1 the depth test must let equal values pass. Sizes run from 1 to 2.5 times
// uPointScale as brightness goes from 0 to 1; desktop GL heeds gl_PointSize only with
// GL_PROGRAM_POINT_SIZE enabled.
const char* kStarsVertex = R"(
layout(location = 0) in vec4 aStar;  // direction, brightness
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform float uDistance;
uniform float uPointScale;
out float vBrightness;
void main() {
    vBrightness = aStar.w;
    gl_Position = uViewProjection * vec4(uCameraPosition + aStar.xyz * uDistance, 1.0);
    gl_Position.z = gl_Position.w;
    gl_PointSize = (1.0 + aStar.w * 1.5) * uPointScale;
}
)";

// Cuts a round dot out of the square point: alpha is 1 in the middle, 0.5 where dot(p, p) is 0.5,
// and clamped to 0 in the corners. It counts on alpha blending.
const char* kStarsFragment = R"(
in float vBrightness;
out vec4 fragColor;
void main() {
    vec2 p = gl_PointCoord * 2.0 - 1.0;
    float a = clamp(1.0 - dot(p, p), 0.0, 1.0);
    fragColor = vec4(vec3(0.85, 0.9, 1.0) * (0.5 + 0.5 * vBrightness), a);
}
)";

// Sprites: the corner and the shape come with each vertex; the shapes are cut out of the square.
const char* kParticlesVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aCorner;  // corner x, y in -1..1; shape; unused
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform float uOverlay;
out vec2 vCorner;
out vec4 vColor;
flat out float vShape;
out vec4 vHaze;
void main() {
    vCorner = aCorner.xy;
    vShape = aCorner.z;
    vColor = vec4(Linear(aColor.rgb), aColor.a);
    vHaze = uOverlay > 0.5 ? vec4(0.0) : Haze(aPosition);
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kParticlesFragment = R"(
uniform float uGlowing;
uniform vec3 uParticleLight;
in vec2 vCorner;
in vec4 vColor;
flat in float vShape;
in vec4 vHaze;
out vec4 fragColor;
void main() {
    vec2 p = vCorner;
    float r2 = dot(p, p);
    float alpha = 1.0;
    vec3 color = vColor.rgb;
    int shape = int(vShape + 0.5);
    if (shape == 0) {          // puff: a ball lit from above
        if (r2 > 1.0) discard;
        alpha = smoothstep(1.0, 0.6, r2);
        color *= 0.8 + 0.35 * clamp(p.y * 0.7 - p.x * 0.3 + 0.3, 0.0, 1.0);
    } else if (shape == 1) {   // spark: a hot core
        if (r2 > 1.0) discard;
        alpha = (1.0 - r2) * (1.0 - r2);
        color *= 1.0 + 1.5 * (1.0 - r2);
    } else if (shape == 2 || shape == 3) {  // flake, drop
        if (r2 > 1.0) discard;
        alpha = smoothstep(1.0, 0.5, r2);
    } else if (shape == 4) {   // heart
        vec2 q = vec2(abs(p.x) * 1.15, p.y * 1.1 + 0.25);
        float a = q.x * q.x + q.y * q.y - 0.45;
        if (a * a * a - q.x * q.x * q.y * q.y * q.y > 0.0) discard;
        color *= 0.85 + 0.3 * clamp(q.y, 0.0, 1.0);
    }
    // Confetti (5) fills its strip.
    alpha *= vColor.a;
    if (uGlowing < 0.5) color *= uParticleLight;
    if (uGlowing > 0.5) {
        fragColor = vec4(Screen(color * alpha * (1.0 - vHaze.a)), 1.0);
    } else {
        fragColor = vec4(Screen(mix(color, vHaze.rgb, vHaze.a)), alpha);
    }
}
)";

// The pieces of each stage in the order they are joined. GLSL wants a function declared before its
// use, so the order matters.
struct Parts {
    std::vector<const char*> vertex, fragment;
};

// kSky must come before kLight, whose Haze calls SkyColor. The sky program takes kSky in its
// fragment stage, as it works out the gradient per pixel; the lit, water and particle programs
// need it in the vertex stage, where their haze is made.
Parts PartsOf(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::Lit:
            return {{kPrelude, kSky, kLight, kLitVertex}, {kPrelude, kShade, kLitFragment}};
        case ShaderKind::Water:
            return {{kPrelude, kSky, kLight, kWaterVertex}, {kPrelude, kShade, kWaterFragment}};
        case ShaderKind::Depth:
            return {{kPrelude, kDepthVertex}, {kPrelude, kDepthFragment}};
        case ShaderKind::Coverage:
            return {{kPrelude, kDepthVertex}, {kPrelude, kCoverageFragment}};
        case ShaderKind::Sky:
            return {{kPrelude, kSkyVertex}, {kPrelude, kSky, kSkyFragment}};
        case ShaderKind::Stars:
            return {{kPrelude, kStarsVertex}, {kPrelude, kStarsFragment}};
        case ShaderKind::Particles:
            return {{kPrelude, kSky, kLight, kParticlesVertex}, {kPrelude, kParticlesFragment}};
    }
    // Reached for a value that no case names; the sources then hold nothing but the version line.
    return {};
}

// The version line has to come before everything else in the source, which is why the pieces carry
// none.
std::string Join(ShaderDialect dialect, const std::vector<const char*>& parts) {
    std::string s = dialect == ShaderDialect::Desktop ? "#version 330 core\n" : "#version 300 es\n";
    for (const char* p : parts) s += p;
    return s;
}

// Returns a shader the caller must delete. On failure the log is read first, then the shader is
// deleted, so the exception leaves no GL object behind; name serves the message alone.
unsigned Compile(GLenum type, const std::string& source, const std::string& name) {
    const char* text = source.c_str();
    const unsigned shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error("The " + name + " shader does not compile: " + log);
    }
    return shader;
}

}  // namespace

// These names end up in error messages, as in "The sea shader does not compile".
const char* ShaderName(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::Lit:
            return "scene";
        case ShaderKind::Water:
            return "sea";
        case ShaderKind::Depth:
            return "shadow";
        case ShaderKind::Coverage:
            return "coverage";
        case ShaderKind::Sky:
            return "sky";
        case ShaderKind::Stars:
            return "stars";
        case ShaderKind::Particles:
            return "particles";
    }
    return "unknown";
}

// Kept by hand: a new kind has to be added here as well as in PartsOf and ShaderName.
std::vector<ShaderKind> AllShaderKinds() {
    return {ShaderKind::Lit, ShaderKind::Water, ShaderKind::Depth,    ShaderKind::Coverage,
            ShaderKind::Sky, ShaderKind::Stars, ShaderKind::Particles};
}

// Builds text without calling GL, so it needs no context.
ShaderSource ShaderSourceFor(ShaderKind kind, ShaderDialect dialect) {
    const Parts parts = PartsOf(kind);
    return {Join(dialect, parts.vertex), Join(dialect, parts.fragment)};
}

// Takes complete sources, version line included, so programs from outside the list of kinds, such
// as the sea's blur, can use it too. The caller owns the program returned.
unsigned LinkSources(const std::string& vertex, const std::string& fragment, const std::string& name) {
    const unsigned vs = Compile(GL_VERTEX_SHADER, vertex, name);
    unsigned fs = 0;
    // If the fragment stage fails, the finished vertex shader would otherwise leak as the
    // exception passes.
    try {
        fs = Compile(GL_FRAGMENT_SHADER, fragment, name);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    const unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader just marks it; GL frees it along with the program, so from here
    // on the program is the one object to look after.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error("The " + name + " shader does not link: " + log);
    }
    return program;
}

// Needs a current GL context that accepts the chosen dialect, and lets the exceptions of
// LinkSources through.
unsigned LinkShader(ShaderKind kind, ShaderDialect dialect) {
    const ShaderSource source = ShaderSourceFor(kind, dialect);
    return LinkSources(source.vertex, source.fragment, ShaderName(kind));
}

}  // namespace desktop
