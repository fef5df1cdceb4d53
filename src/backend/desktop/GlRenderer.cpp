/*
 * Draws one frame: the 3D scene, or a plain colour where a panel covers it, with the widgets on
 * top. DrawFrame leads: Look fills view_ from the camera, the painter lays out the widgets with
 * it, and DrawScene then uses the same view. A covered frame that looks like the last one is
 * skipped. ReadPixels fetches the window's back buffer for pictures. Everything that calls OpenGL
 * needs the context to be current.
 */
#include "backend/desktop/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "backend/desktop/UiPainter.h"
#include "backend/desktop/Window.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Rendering.h"

namespace desktop {

namespace {

using engine::Matrix4x4;
using engine::Vector3;

// The shader bodies are written so that they also compile as "#version 300 es". The light is
// worked out for each corner; a facet's corners all carry its own normal and colour (MeshCache), so
// it shows as one flat face and the pixels only copy the colour.
const char* kVertexShader = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uTint;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = uNormalMatrix * aNormal;
    float diffuse = dot(n, n) > 1e-12 ? max(dot(normalize(n), uLightDirection), 0.0) : 0.5;
    vec4 base = aColor * uTint;
    vec3 lit = base.rgb * (uAmbient + uLightColor * diffuse);
    float fog = clamp((distance(world.xyz, uCameraPosition) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    vColor = vec4(mix(lit, uFogColor, fog), base.a);
    gl_Position = uViewProjection * world;
}
)";

const char* kFragmentShader = R"(
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// The version line is a string of its own because GLSL wants it ahead of all other code, while the
// body is shared by OpenGL and WebGL 2. On failure the shader is deleted before the compiler's log
// is thrown.
unsigned Compile(GLenum type, const char* body) {
#ifdef __EMSCRIPTEN__
    const char* sources[] = {"#version 300 es\n", body};  // WebGL 2
#else
    const char* sources[] = {"#version 330 core\n", body};
#endif
    const unsigned shader = glCreateShader(type);
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("The scene's shader does not compile: ") + log);
    }
    return shader;
}

unsigned Link(const char* vertex, const char* fragment) {
    const unsigned vs = Compile(GL_VERTEX_SHADER, vertex), fs = Compile(GL_FRAGMENT_SHADER, fragment);
    const unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; it goes when the program does, so neither the
    // error path nor the destructor has to handle it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(std::string("The scene's shader does not link: ") + log);
    }
    return program;
}

// The game's world is left-handed with the camera looking along +z; OpenGL's clip space wants the
// depth the other way round, which this projection does itself.
Matrix4x4 Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
    // These limits keep the divisions below finite: near stays above zero and far stays beyond
    // near, even for a camera set up with both equal.
    nearPlane = std::max(nearPlane, 1e-3f);
    farPlane = std::max(farPlane, nearPlane * 1.001f);
    const float f = 1.0f / std::tan(std::clamp(fovDegrees, 1.0f, 179.0f) * engine::mathf::Deg2Rad * 0.5f);
    Matrix4x4 p;
    p(0, 0) = f / aspect;
    p(1, 1) = f;
    // Maps depth to -1 at the near plane and 1 at the far one once divided by w, which is z
    // itself. With near 1 and far 100, z = 1 gives (101 - 200) / 99 = -1, and z = 100 gives (10100
    // - 200) / 99 = 100, divided by 100 = 1.
    p(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
    p(2, 3) = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    p(3, 2) = 1.0f;
    return p;
}

// Looks for the words anywhere in the driver's renderer name, with case mattering. SamplesFor uses
// the answer to leave out multisampling where the processor does the drawing.
bool IsSoftware(const std::string& name) {
    for (const char* word : {"llvmpipe", "softpipe", "Software", "SWR", "swrast"})
        if (name.find(word) != std::string::npos) return true;
    return false;
}

// Determinant of the rotation and scale part, without the translation. Its sign tells a mirrored
// model: a scale of (-1, 1, 1) gives -1, while mirroring along two axes gives 1 and leaves the
// triangles' winding as it was.
float Determinant3(const Matrix4x4& m) {
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
           m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

// The main camera is taken as given; otherwise the enabled camera with the greatest depth wins,
// the first found on a tie. Null when there is none, which Look and DrawScene both handle.
engine::Camera* FindCamera() {
    if (engine::Camera* main = engine::Camera::main()) return main;
    engine::Camera* best = nullptr;
    for (engine::Camera* c : engine::FindObjectsOfType<engine::Camera>())
        if (c->enabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

}  // namespace

GlRenderer::GlRenderer(Window& window, UiPainter& painter, RendererOptions options)
    : window_(window), painter_(painter), options_(options) {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    deviceName_ = name ? name : "unknown";
    software_ = IsSoftware(deviceName_);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    program_ = Link(kVertexShader, kFragmentShader);
    // A uniform that the linker has dropped as unused gives -1, which the glUniform calls silently
    // ignore.
    auto at = [&](const char* uniform) { return glGetUniformLocation(program_, uniform); };
    uModel_ = at("uModel");
    uViewProjection_ = at("uViewProjection");
    uNormalMatrix_ = at("uNormalMatrix");
    uTint_ = at("uTint");
    uLightDirection_ = at("uLightDirection");
    uLightColor_ = at("uLightColor");
    uAmbient_ = at("uAmbient");
    uCameraPosition_ = at("uCameraPosition");
    uFogColor_ = at("uFogColor");
    uFog_ = at("uFog");
}

GlRenderer::~GlRenderer() {
    // Done in the destructor's body, while the OpenGL context must still exist; it therefore has
    // to outlive the renderer.
    meshes_.Clear();
    if (program_) glDeleteProgram(program_);
}

// Zero stands for no multisampling. A preset of 8 on a card that offers 4 gives 4; a software
// renderer gets 0 unless the options ask otherwise.
int GlRenderer::SamplesFor(int presetSamples) const {
    if (presetSamples <= 1 || (software_ && !options_.multisampleInSoftware)) return 0;
    return std::min(presetSamples, maxSamples_);
}

void GlRenderer::DrawFrame(engine::Engine& engine) {
    ++frame_;
    // Stays false on the early return below, so a minimised or zero-sized window counts as not
    // drawn. That return also keeps the aspect ratio from dividing by zero.
    drawn_ = false;
    const int width = window_.drawableWidth(), height = window_.drawableHeight();
    if (width <= 0 || height <= 0 || window_.minimized()) return;
    const engine::QualityPreset& preset = engine::QualitySettings::current();
    // A NaN would pass through clamp unchanged, so values that are not finite become 1 first; 0.1
    // is raised to 0.25.
    const float scale =
        std::isfinite(preset.renderScale) ? std::clamp(preset.renderScale, 0.25f, 1.0f) : 1.0f;
    engine::Camera* camera = FindCamera();
    // Must come before Prepare, which is handed view_ to lay out the widgets.
    Look(camera, static_cast<float>(width) / static_cast<float>(height));
    // The widgets are laid out first: a panel that hides the whole scene spares drawing it, and a
    // screen of widgets that looks as it did in the last frame (a menu nobody touches) is not drawn
    // again at all.
    const std::optional<engine::Color> cover = painter_.Prepare(engine, view_);
    uint64_t fingerprint = painter_.Finish();
    if (cover) {
        // Colour and window size are folded into the widgets' fingerprint bit by bit, so a change
        // in either one alone also brings a redraw. The multiplication after each step makes the
        // order of the values count.
        const float key[] = {cover->r, cover->g, cover->b, static_cast<float>(width),
                             static_cast<float>(height)};
        for (float k : key)
            fingerprint =
                (fingerprint ^ static_cast<uint64_t>(std::bit_cast<uint32_t>(k))) * 1099511628211ull;
    }
    // An uncovered scene is drawn every time. Under a cover, redraws_ forces frames whatever the
    // fingerprint says: a count of 2 gives two drawn frames, then only changes are drawn.
    drawn_ = !cover || redraws_ > 0 || fingerprint != lastFingerprint_;
    // Zero after a scene, so that the first covered frame that follows does not match a
    // fingerprint from before the scene.
    lastFingerprint_ = cover ? fingerprint : 0;
    if (!drawn_) return;
    if (redraws_ > 0) --redraws_;
    if (cover) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        // glClear obeys the scissor rectangle, so one left on would clear just a part of the
        // window.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(cover->r, cover->g, cover->b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    } else {
        target_.Begin(width, height, scale, SamplesFor(preset.antiAliasing));
        DrawScene(camera);
        target_.Finish();
    }
    painter_.Submit();
    // Uses the same frame count that DrawScene passes to Prepare. Skipped frames count too, and on
    // those this line is not reached.
    if (frame_ % 120 == 0) meshes_.Collect(frame_);
}

void GlRenderer::Look(engine::Camera* camera, float aspect) {
    // Starts from a fresh view, so that without a camera valid does not linger from the frame
    // before; the size is filled in either way.
    view_ = SceneView{};
    view_.width = window_.drawableWidth();
    view_.height = window_.drawableHeight();
    if (!camera) return;
    const engine::Transform& eye = camera->transform();
    // The scale is set to one on purpose: a scaled camera object would otherwise stretch the whole
    // picture.
    const Matrix4x4 viewMatrix = Matrix4x4::TRS(eye.position(), eye.rotation(), Vector3::one()).inverse();
    view_.valid = true;
    view_.viewProjection =
        Perspective(camera->fieldOfView, aspect, camera->nearClipPlane, camera->farClipPlane) * viewMatrix;
    view_.cameraPosition = eye.position();
    view_.cameraForward = eye.forward();
    view_.fieldOfView = camera->fieldOfView;
}

void GlRenderer::DrawScene(engine::Camera* camera) {
    const engine::Color sky =
        camera ? camera->backgroundColor.saturated() : engine::Color{0.05f, 0.1f, 0.2f, 1};
    // Both this and the depth mask must be set before glClear, which leaves out pixels outside the
    // scissor rectangle and does not clear depth while depth writing is off.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera || !view_.valid) return;
    const Vector3 eyePosition = view_.cameraPosition;

    // The first directional light lights the scene; without one, a soft light from above the camera.
    Vector3 towardsLight = Vector3{0.3f, 0.8f, -0.5f}.normalized();
    engine::Color lightColor{0.8f, 0.8f, 0.8f, 1};
    for (engine::Light* light : engine::FindObjectsOfType<engine::Light>()) {
        if (!light->enabled()) continue;
        // A light shines along its forward axis, but the shader takes the dot product with the
        // direction towards the light, hence the minus.
        towardsLight = -light->transform().forward();
        const engine::Color c = light->color.saturated();
        // A negative intensity counts as dark. At intensity 1 a white light adds up to 0.7 to the
        // ambient light set below, which is at least 0.38 in each channel.
        const float i = std::max(0.0f, light->intensity) * 0.7f;
        lightColor = {c.r * i, c.g * i, c.b * i, 1};
        break;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glUseProgram(program_);
    // GL_TRUE because Matrix4x4 keeps its numbers row by row and GLSL expects columns. The model
    // and normal matrices below are passed the same way.
    glUniformMatrix4fv(uViewProjection_, 1, GL_TRUE, view_.viewProjection.m);
    glUniform3f(uLightDirection_, towardsLight.x, towardsLight.y, towardsLight.z);
    glUniform3f(uLightColor_, lightColor.r, lightColor.g, lightColor.b);
    glUniform3f(uAmbient_, 0.38f + 0.08f * sky.r, 0.38f + 0.08f * sky.g, 0.40f + 0.08f * sky.b);
    glUniform3f(uCameraPosition_, eyePosition.x, eyePosition.y, eyePosition.z);
    glUniform3f(uFogColor_, sky.r, sky.g, sky.b);
    // Far water fades into the sky instead of ending at a hard edge.
    const float farPlane = std::max(camera->farClipPlane, 1.0f);
    // Start and end of the fog. A far plane at 100 gives 50 and 100, one at 1000 gives 70 and 160;
    // the start stays below the end, and the fog is full by the time the far plane cuts things
    // off.
    glUniform2f(uFog_, std::min(70.0f, farPlane * 0.5f), std::min(160.0f, farPlane));

    // What one draw needs, gathered first so that it can be sorted. The buffers still belong to
    // meshes_, so the pointers must stay good while Prepare is called for the remaining objects
    // and until the drawing is done.
    struct Item {
        engine::MeshRenderer* renderer;
        const MeshCache::Buffers* buffers;
        Matrix4x4 model;
        float distance;
    };
    std::vector<Item> opaque, transparent;
    for (engine::MeshRenderer* renderer : engine::FindObjectsOfType<engine::MeshRenderer>()) {
        if (!renderer->enabled()) continue;
        auto* filter = renderer->GetComponent<engine::MeshFilter>();
        if (!filter || !filter->sharedMesh) continue;
        const MeshCache::Buffers* buffers =
            meshes_.Prepare(filter->sharedMesh, renderer->flatShading, frame_);
        if (!buffers) continue;
        const Matrix4x4& model = renderer->transform().localToWorldMatrix();
        // The last column holds the object's origin in the world. The squared distance from it
        // sorts just as the true one would, without a square root.
        const Vector3 centre{model(0, 3), model(1, 3), model(2, 3)};
        Item item{renderer, buffers, model, (centre - eyePosition).sqrMagnitude()};
        (renderer->color.a < 0.999f ? transparent : opaque).push_back(item);
    }
    // Near things first hide what lies behind them before it is filled in; transparent things go
    // last, farthest first, so that each blends over what it covers.
    std::sort(opaque.begin(), opaque.end(),
              [](const Item& a, const Item& b) { return a.distance < b.distance; });
    std::sort(transparent.begin(), transparent.end(),
              [](const Item& a, const Item& b) { return a.distance > b.distance; });

    auto draw = [&](const Item& item) {
        // The inverse transpose keeps normals at right angles to their surface under uneven
        // scaling: a model scaled by (2, 1, 1) scales its normals by (0.5, 1, 1). The shader
        // brings them back to unit length.
        const Matrix4x4 normalMatrix = item.model.inverse().transpose();
        const float normal3[9] = {normalMatrix(0, 0), normalMatrix(0, 1), normalMatrix(0, 2),
                                  normalMatrix(1, 0), normalMatrix(1, 1), normalMatrix(1, 2),
                                  normalMatrix(2, 0), normalMatrix(2, 1), normalMatrix(2, 2)};
        glUniformMatrix4fv(uModel_, 1, GL_TRUE, item.model.m);
        glUniformMatrix3fv(uNormalMatrix_, 1, GL_TRUE, normal3);
        const engine::Color tint = item.renderer->color.saturated();
        glUniform4f(uTint_, tint.r, tint.g, tint.b, tint.a);
        // A mirrored object turns its triangles round.
        glFrontFace(Determinant3(item.model) < 0 ? GL_CCW : GL_CW);
        glBindVertexArray(item.buffers->vertexArray);
        // With an index buffer the null pointer means offset zero into the one recorded in the
        // vertex array; without one the vertices are drawn in the order they are stored.
        if (item.buffers->indexBuffer)
            glDrawElements(GL_TRIANGLES, item.buffers->count, GL_UNSIGNED_INT, nullptr);
        else
            glDrawArrays(GL_TRIANGLES, 0, item.buffers->count);
    };
    for (const Item& item : opaque) draw(item);
    if (!transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent things are still tested against the depth of the opaque ones but write none,
        // so they cannot cut holes in each other. Writing has to be turned on again afterwards, or
        // later depth clears would do nothing.
        glDepthMask(GL_FALSE);
        for (const Item& item : transparent) draw(item);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // Puts the state back so that what is drawn next, the widgets among it, does not inherit the
    // scene's culling, depth test or winding.
    glBindVertexArray(0);
    glUseProgram(0);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

// Gives RGBA bytes, four to a pixel, with the top row first, and an empty vector when the window
// has no area. Call it after DrawFrame and before the swap, since the back buffer's content is
// undefined afterwards.
std::vector<unsigned char> GlRenderer::ReadPixels(int& width, int& height) const {
    width = window_.drawableWidth();
    height = window_.drawableHeight();
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (pixels.empty()) return pixels;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows run bottom to top; pictures run top to bottom.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> swap(row);
    // Swaps rows from both ends inwards. With a height of 5, rows 0 and 4 and then 1 and 3 change
    // places, and row 2 stays where it is.
    for (int y = 0; y < height / 2; ++y) {
        unsigned char* a = pixels.data() + static_cast<size_t>(y) * row;
        unsigned char* b = pixels.data() + static_cast<size_t>(height - 1 - y) * row;
        std::copy(a, a + row, swap.data());
        std::copy(b, b + row, a);
        std::copy(swap.data(), swap.data() + row, b);
    }
    // Blending can leave alpha below full in the buffer, and the saved picture would then be
    // see-through in those places.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return pixels;
}

}  // namespace desktop
