#include "backend/gl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "backend/gl/UiPainter.h"
#include "backend/gl/Window.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Rendering.h"
#include "engine/Time.h"

namespace desktop {

namespace {

using engine::Matrix4x4;
using engine::Vector3;

// The game's world is left-handed with the camera looking along +z; OpenGL's clip space wants the
// depth the other way round, which this projection does itself.
Matrix4x4 Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
    nearPlane = std::max(nearPlane, 1e-3f);
    farPlane = std::max(farPlane, nearPlane * 1.001f);
    const float f = 1.0f / std::tan(std::clamp(fovDegrees, 1.0f, 179.0f) * engine::mathf::Deg2Rad * 0.5f);
    Matrix4x4 p;
    p(0, 0) = f / aspect;
    p(1, 1) = f;
    p(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
    p(2, 3) = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    p(3, 2) = 1.0f;
    return p;
}

bool IsSoftware(const std::string& name) {
    for (const char* word : {"llvmpipe", "softpipe", "Software", "SWR", "swrast"})
        if (name.find(word) != std::string::npos) return true;
    return false;
}

float Determinant3(const Matrix4x4& m) {
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
           m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

engine::Camera* FindCamera() {
    if (engine::Camera* main = engine::Camera::main()) return main;
    engine::Camera* best = nullptr;
    for (engine::Camera* c : engine::FindObjectsOfType<engine::Camera>())
        if (c->enabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

Vector3 Linear(const engine::Color& c) {
    const engine::Color s = c.saturated();
    return {s.r * s.r, s.g * s.g, s.b * s.b};
}

void Uniform3(int location, const Vector3& v) {
    glUniform3f(location, v.x, v.y, v.z);
}

// A world-space box: the corners of the mesh's bounds carried by the object's matrix.
void WorldBounds(const engine::Bounds& local, const Matrix4x4& model, Vector3& low, Vector3& high) {
    const Vector3 c = local.center, e = local.extents;
    low = high = model.MultiplyPoint3x4(c);
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{c.x + (i & 1 ? e.x : -e.x), c.y + (i & 2 ? e.y : -e.y),
                             c.z + (i & 4 ? e.z : -e.z)};
        const Vector3 p = model.MultiplyPoint3x4(corner);
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
}

// The six planes of what a view-projection matrix sees, each pointing inwards (a, b, c, d).
std::array<std::array<float, 4>, 6> FrustumPlanes(const Matrix4x4& m) {
    std::array<std::array<float, 4>, 6> planes{};
    for (int i = 0; i < 3; ++i)
        for (int side = 0; side < 2; ++side) {
            auto& p = planes[static_cast<size_t>(i * 2 + side)];
            const float sign = side == 0 ? 1.0f : -1.0f;
            for (int j = 0; j < 4; ++j) p[static_cast<size_t>(j)] = m(3, j) + sign * m(i, j);
        }
    return planes;
}

bool InSight(const std::array<std::array<float, 4>, 6>& planes, const Vector3& low, const Vector3& high) {
    for (const auto& p : planes) {
        // The box's corner farthest along the plane's inward side.
        const float x = p[0] >= 0 ? high.x : low.x, y = p[1] >= 0 ? high.y : low.y,
                    z = p[2] >= 0 ? high.z : low.z;
        if (p[0] * x + p[1] * y + p[2] * z + p[3] < 0) return false;
    }
    return true;
}

// The square a world-space box covers in the sun's map (x and y of the sun's view).
std::array<float, 4> InSunsView(const Matrix4x4& light, const Vector3& low, const Vector3& high) {
    std::array<float, 4> r{1e30f, 1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 8; ++i) {
        const Vector3 p =
            light.MultiplyPoint3x4({i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z});
        r = {std::min(r[0], p.x), std::min(r[1], p.y), std::max(r[2], p.x), std::max(r[3], p.y)};
    }
    return r;
}

// A cloud: a few flattened twenty-sided puffs in a row, white and flat-shaded like the rest.
std::shared_ptr<engine::Mesh> MakeCloud() {
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    const Vector3 points[12] = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                              {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                              {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                              {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    struct Puff {
        Vector3 at, size;
    };
    const Puff puffs[] = {{{-0.9f, 0.0f, 0.0f}, {0.55f, 0.3f, 0.45f}},
                          {{-0.25f, 0.18f, 0.1f}, {0.7f, 0.45f, 0.55f}},
                          {{0.45f, 0.08f, -0.05f}, {0.6f, 0.36f, 0.5f}},
                          {{1.0f, -0.04f, 0.05f}, {0.42f, 0.24f, 0.38f}}};
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "Cloud";
    std::vector<int> triangles;
    for (const Puff& puff : puffs) {
        for (const auto& f : faces) {
            Vector3 corner[3];
            for (int k = 0; k < 3; ++k)
                corner[k] = puff.at + Vector3::Scale(points[f[k]].normalized(), puff.size);
            // Flat underneath, as clouds are.
            for (Vector3& c : corner) c.y = std::max(c.y, puff.at.y - puff.size.y * 0.35f);
            Vector3 n = Vector3::Cross(corner[1] - corner[0], corner[2] - corner[0]);
            const Vector3 outward = (corner[0] + corner[1] + corner[2]) * (1.0f / 3.0f) - puff.at;
            if (Vector3::Dot(n, outward) < 0) std::swap(corner[1], corner[2]);
            for (const Vector3& c : corner) {
                triangles.push_back(static_cast<int>(mesh->vertices.size()));
                mesh->vertices.push_back(c);
                mesh->colors.push_back(engine::Color::white());
            }
        }
    }
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

// Directions of the stars: the whole sky above the horizon and a little below it.
std::vector<float> MakeStars(int count) {
    std::vector<float> out;
    uint32_t state = 0x2545F491u;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < count; ++i) {
        const float y = next() * 1.05f - 0.05f;
        const float angle = next() * 2.0f * engine::mathf::PI;
        const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
        const float brightness = next();
        out.insert(out.end(), {r * std::cos(angle), y, r * std::sin(angle), brightness * brightness});
    }
    return out;
}

engine::Environment* FindEnvironment() {
    for (engine::Environment* e : engine::FindObjectsOfType<engine::Environment>())
        if (e->enabled()) return e;
    return nullptr;
}

// What the sea shows of its surroundings: a square of this many units a side round what the camera
// looks at, at this many texels a side.
constexpr float kCoverageExtent = 160.0f;
constexpr int kCoverageSize = 256;
// How far round what the camera looks at shadows are drawn, at most.
constexpr float kShadowReach = 48.0f;
// Above the ground of the view, casters this high still throw shadows (meteors on their way down).
constexpr float kShadowHeight = 170.0f;

}  // namespace

void GlRenderer::Program::Load(ShaderKind kind) {
#ifdef __EMSCRIPTEN__
    id = LinkShader(kind, ShaderDialect::Embedded);  // WebGL 2
#else
    id = LinkShader(kind, ShaderDialect::Desktop);
#endif
    auto at = [&](const char* name) { return glGetUniformLocation(id, name); };
    model = at("uModel");
    viewProjection = at("uViewProjection");
    normalMatrix = at("uNormalMatrix");
    tint = at("uTint");
    glow = at("uGlow");
    sunDirection = at("uSunDirection");
    sunColor = at("uSunColor");
    skyLight = at("uSkyLight");
    groundLight = at("uGroundLight");
    cameraPosition = at("uCameraPosition");
    fog = at("uFog");
    zenith = at("uZenith");
    horizon = at("uHorizon");
    shadowMatrix = at("uShadowMatrix");
    shadowOffset = at("uShadowOffset");
    shadowMap = at("uShadowMap");
    shadowStrength = at("uShadowStrength");
    coverage = at("uCoverage");
    coverageRect = at("uCoverageRect");
    deep = at("uDeep");
    shallow = at("uShallow");
    foam = at("uFoam");
    sea = at("uSea");
    inverseViewProjection = at("uInverseViewProjection");
    sunDisc = at("uSunDisc");
    distance = at("uDistance");
    pointScale = at("uPointScale");
    overlay = at("uOverlay");
    glowing = at("uGlowing");
    particleLight = at("uParticleLight");
    glUseProgram(id);
    // The shadow map and the coverage map each keep a texture unit of their own.
    if (shadowMap >= 0) glUniform1i(shadowMap, 1);
    if (coverage >= 0) glUniform1i(coverage, 2);
    glUseProgram(0);
}

GlRenderer::GlRenderer(Window& window, UiPainter& painter, RendererOptions options)
    : window_(window), painter_(painter), options_(options) {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    deviceName_ = name ? name : "unknown";
    software_ = IsSoftware(deviceName_);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    lit_.Load(ShaderKind::Lit);
    water_.Load(ShaderKind::Water);
    depth_.Load(ShaderKind::Depth);
    coverageProgram_.Load(ShaderKind::Coverage);
    sky_.Load(ShaderKind::Sky);
    // The menu's first frame draws no stars and no particles: their programs are compiled after it.
    stars_.kind = ShaderKind::Stars;
    particleProgram_.kind = ShaderKind::Particles;
    glGenVertexArrays(1, &emptyVertexArray_);
    cloudMesh_ = MakeCloud();
}

void GlRenderer::CompileLater() {
    // One program a frame, so that no frame takes them all.
    for (Program* p : {&stars_, &particleProgram_})
        if (!p->id) {
            p->Load(p->kind);
            return;
        }
}

GlRenderer::~GlRenderer() {
    meshes_.Clear();
    for (Program* p : {&lit_, &water_, &depth_, &coverageProgram_, &sky_, &stars_, &particleProgram_})
        if (p->id) glDeleteProgram(p->id);
    if (emptyVertexArray_) glDeleteVertexArrays(1, &emptyVertexArray_);
    if (starsArray_) glDeleteVertexArrays(1, &starsArray_);
    if (starsBuffer_) glDeleteBuffers(1, &starsBuffer_);
}

int GlRenderer::SamplesFor(int presetSamples) const {
    if (presetSamples <= 1 || (software_ && !options_.multisampleInSoftware)) return 0;
    return std::min(presetSamples, maxSamples_);
}

void GlRenderer::SetQuality(const engine::QualityPreset& preset, bool applyExpensiveChanges) {
    const engine::QualityPreset before = preset_;
    preset_ = preset;
    if (!applyExpensiveChanges) {
        preset_.antiAliasing = before.antiAliasing;
        preset_.shadowMapSize = before.shadowMapSize;
    }
    // The world looks different at another preset: the next frame is drawn even if nothing moved.
    redraws_ = std::max(redraws_, 1);
}

void GlRenderer::DrawFrame(engine::Engine& engine) {
    ++frame_;
    if (frame_ > 1) CompileLater();
    drawn_ = false;
    const int width = window_.drawableWidth(), height = window_.drawableHeight();
    if (width <= 0 || height <= 0 || window_.minimized()) return;
    const engine::QualityPreset& preset = preset_;
    const engine::PixelSize scene = engine::RenderResolution::SceneFor({width, height}, preset, renderScale_);
    engine::Camera* camera = FindCamera();
    Look(camera, static_cast<float>(width) / static_cast<float>(height));
    // The widgets are laid out first: a panel that hides the whole scene spares drawing it, and a
    // screen of widgets that looks as it did in the last frame (a menu nobody touches) is not drawn
    // again at all.
    const std::optional<engine::Color> cover = painter_.Prepare(engine, view_);
    uint64_t fingerprint = painter_.Finish();
    if (cover) {
        const float key[] = {cover->r, cover->g, cover->b, static_cast<float>(width),
                             static_cast<float>(height)};
        for (float k : key)
            fingerprint =
                (fingerprint ^ static_cast<uint64_t>(std::bit_cast<uint32_t>(k))) * 1099511628211ull;
    }
    std::vector<engine::ParticleSystem*> systems;
    bool overlay = false;
    for (engine::ParticleSystem* p : engine::FindObjectsOfType<engine::ParticleSystem>()) {
        if (!p->enabled() || p->particles().empty()) continue;
        systems.push_back(p);
        overlay = overlay || p->overlay;
    }
    // Particles over the widgets move: a still screen of widgets under them is drawn again.
    // So is a world that looks as it did, with nothing in the air (a paused level, a still backdrop).
    const bool still = cover || systems.empty();
    if (!cover) fingerprint = (fingerprint ^ WorldFingerprint(view_)) * 1099511628211ull;
    drawn_ = !still || redraws_ > 0 || fingerprint != lastFingerprint_ || (overlay && view_.valid);
    lastFingerprint_ = still ? fingerprint : 0;
    if (!drawn_) return;
    if (redraws_ > 0) --redraws_;
    if (recording_) {
        record_ = DrawnFrame{};
        record_.preset = preset.name;
        record_.scene = cover ? engine::PixelSize{width, height} : scene;
        casters_.clear();
    }
    if (cover) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(cover->r, cover->g, cover->b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    } else {
        DrawScene(camera, preset, scene, systems);
    }
    painter_.Submit();
    // Particles over the widgets (the confetti of a result) come last, over everything.
    if (view_.valid && overlay) {
        const int n = particles_.Gather(systems, true, camera->transform().right(), camera->transform().up());
        if (recording_) record_.overlayParticles = n;
        if (n > 0) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, width, height);
            glDisable(GL_SCISSOR_TEST);
            glDisable(GL_DEPTH_TEST);
            particleProgram_.Ensure();
            glUseProgram(particleProgram_.id);
            SetLighting(particleProgram_);
            glUniformMatrix4fv(particleProgram_.viewProjection, 1, GL_TRUE, view_.viewProjection.m);
            glUniform1f(particleProgram_.overlay, 1.0f);
            glUniform3f(particleProgram_.particleLight, 1.0f, 1.0f, 1.0f);
            particles_.Draw(particleProgram_.glowing);
            glUseProgram(0);
        }
    }
    painter_.SubmitNotice();
    if (frame_ % 120 == 0) meshes_.Collect(frame_);
}

void GlRenderer::DrawMesh(const Item& item, bool cull) {
    const MeshCache::Buffers& b = *item.buffers;
    glBindVertexArray(b.vertexArray);
    auto draw = [&](int first, int count) {
        if (count <= 0) return;
        if (b.indexBuffer)
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
        else
            glDrawArrays(GL_TRIANGLES, first, count);
    };
    if (!cull || b.parts.size() <= 1) {
        draw(0, b.count);
        return;
    }
    // Neighbouring parts in sight are drawn together.
    int first = 0, count = 0;
    for (const MeshCache::Part& part : b.parts) {
        Vector3 low, high;
        WorldBounds(engine::Bounds((part.low + part.high) * 0.5f, part.high - part.low), item.model, low,
                    high);
        if (InSight(frustum_, low, high)) {
            if (count == 0) first = part.first;
            if (first + count == part.first) {
                count += part.count;
                continue;
            }
            draw(first, count);
            first = part.first;
            count = part.count;
        } else {
            draw(first, count);
            count = 0;
        }
    }
    draw(first, count);
}

void GlRenderer::Flush() {
    // A software rasteriser finishes the picture now, while the frame waits for its time anyway, so
    // that the swap at that time only copies it to the screen. A graphics card is only handed it.
    if (software_)
        glFinish();
    else
        glFlush();
}

void GlRenderer::Look(engine::Camera* camera, float aspect) {
    view_ = SceneView{};
    view_.width = window_.drawableWidth();
    view_.height = window_.drawableHeight();
    if (!camera) return;
    const engine::Transform& eye = camera->transform();
    const Matrix4x4 viewMatrix = Matrix4x4::TRS(eye.position(), eye.rotation(), Vector3::one()).inverse();
    view_.valid = true;
    view_.viewProjection =
        Perspective(camera->fieldOfView, aspect, camera->nearClipPlane, camera->farClipPlane) * viewMatrix;
    view_.cameraPosition = eye.position();
    view_.cameraForward = eye.forward();
    view_.fieldOfView = camera->fieldOfView;
    frustum_ = FrustumPlanes(view_.viewProjection);
}

void GlRenderer::Collect(std::vector<Item>& opaque, std::vector<Item>& transparent) {
    const Vector3 eye = view_.cameraPosition;
    for (engine::MeshRenderer* renderer : engine::FindObjectsOfType<engine::MeshRenderer>()) {
        if (!renderer->enabled()) continue;
        auto* filter = renderer->GetComponent<engine::MeshFilter>();
        if (!filter || !filter->sharedMesh) continue;
        const MeshCache::Buffers* buffers =
            meshes_.Prepare(filter->sharedMesh, renderer->flatShading, frame_);
        if (!buffers) continue;
        Item item{renderer, buffers, renderer->transform().localToWorldMatrix(), {}, {}, 0};
        WorldBounds(filter->sharedMesh->bounds(), item.model, item.low, item.high);
        item.distance = (((item.low + item.high) * 0.5f) - eye).sqrMagnitude();
        (renderer->color.a < 0.999f ? transparent : opaque).push_back(item);
    }
    // Near things first hide what lies behind them before it is filled in, and the sea, which lies
    // under everything, comes after the rest; transparent things go last, farthest first, so that
    // each blends over what it covers.
    std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        const bool seaA = a.renderer->surface == engine::Surface::Water;
        const bool seaB = b.renderer->surface == engine::Surface::Water;
        return seaA != seaB ? seaB : a.distance < b.distance;
    });
    std::sort(transparent.begin(), transparent.end(),
              [](const Item& a, const Item& b) { return a.distance > b.distance; });
}

void GlRenderer::DrawShadowMap(const std::vector<Item>& opaque, int size, bool onTheSea) {
    shadows_ = false;
    if (!view_.valid) return;
    // The ground the camera looks at: where its middle line of sight meets the sea's level, and how
    // far out from there the corners of the view reach (not beyond the shadows' reach).
    const Vector3 eye = view_.cameraPosition, forward = view_.cameraForward;
    auto onGround = [&](const Vector3& direction, float limit) {
        float t = limit;
        if (direction.y < -1e-3f) t = std::min(limit, -eye.y / direction.y);
        Vector3 p = eye + direction * std::max(t, 0.0f);
        p.y = 0;
        return p;
    };
    Vector3 focus = onGround(forward, 120.0f);
    const Matrix4x4 inverse = view_.viewProjection.inverse();
    float reach = 8.0f;
    for (const auto& [x, y] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
        const Vector3 far = inverse.MultiplyPoint({x, y, 1.0f}), near = inverse.MultiplyPoint({x, y, -1.0f});
        const Vector3 corner = onGround((far - near).normalized(), 200.0f);
        reach = std::max(reach, std::sqrt((corner.x - focus.x) * (corner.x - focus.x) +
                                          (corner.z - focus.z) * (corner.z - focus.z)));
    }
    // In steps, so that the shadows do not crawl as the camera moves in and out.
    const float radius = std::ceil(std::min(reach, kShadowReach) / 4.0f) * 4.0f;

    const Vector3 f = (lighting_.towardsSun * -1.0f).normalized();
    const Vector3 up = std::abs(f.y) > 0.99f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
    const Vector3 r = Vector3::Cross(up, f).normalized();
    const Vector3 u = Vector3::Cross(f, r).normalized();
    // Whole texels only: a shadow keeps its edge while the camera glides.
    const float texel = 2.0f * radius / static_cast<float>(size);
    const float cx = std::round(Vector3::Dot(focus, r) / texel) * texel;
    const float cy = std::round(Vector3::Dot(focus, u) / texel) * texel;
    const float cz = Vector3::Dot(focus, f);
    const float back = kShadowHeight, front = radius + 40.0f;
    Matrix4x4 light = Matrix4x4::identity();
    const Vector3 rows[3] = {r * (1.0f / radius), u * (1.0f / radius), f * (2.0f / (front + back))};
    const float offsets[3] = {-cx / radius, -cy / radius, (-2.0f * cz - (front - back)) / (front + back)};
    for (int i = 0; i < 3; ++i) {
        light(i, 0) = rows[i].x;
        light(i, 1) = rows[i].y;
        light(i, 2) = rows[i].z;
        light(i, 3) = offsets[i];
    }
    float sea = 0;
    bool haveSea = false;
    for (const Item& item : opaque)
        if (item.renderer->surface == engine::Surface::Water) {
            sea = item.model(1, 3);
            haveSea = true;
        }
    // Only what lies in the sun's box over the ground in view can throw a shadow onto it.
    const auto box = FrustumPlanes(light);
    std::vector<const Item*>& casting = castingScratch_;
    casting.clear();
    uint64_t key = 1469598103934665603ull ^ static_cast<uint64_t>(size);
    auto mix = [&key](uint64_t v) { key = (key ^ v) * 1099511628211ull; };
    // Which casters are in the box, and their meshes, wherever they stand.
    uint64_t who = 1469598103934665603ull;
    for (float v : light.m) mix(std::bit_cast<uint32_t>(v));
    for (const Item& item : opaque) {
        if (!item.renderer->castShadows || item.renderer->surface == engine::Surface::Water) continue;
        if (!InSight(box, item.low, item.high)) continue;
        // What stands in the water throws its shadow only on the water: left out where the
        // sea takes no shadows, which spares filling most of the map.
        if (haveSea && !onTheSea && item.low.y < sea + 0.05f && item.high.y > sea - 0.05f) continue;
        casting.push_back(&item);
        for (float v : item.model.m) mix(std::bit_cast<uint32_t>(v));
        mix(item.buffers->version);
        mix(item.buffers->vertexArray);
        for (uint64_t v : {static_cast<uint64_t>(reinterpret_cast<uintptr_t>(item.renderer)),
                           item.buffers->version, static_cast<uint64_t>(item.buffers->vertexArray)})
            who = (who ^ v) * 1099511628211ull;
    }
    if (recording_)
        for (const Item* item : casting) casters_.push_back(item->renderer);
    // The map is drawn again only when the sun's box or a caster in it has moved: on a software
    // rasteriser every caster's corners are worked out on the game's own thread. While something
    // moves on (the walrus does all the time) it is drawn every other frame, and the frame between
    // keeps the last one with the sun's box it was drawn in: what stands still is shaded exactly,
    // what moves throws its shadow from where it stood a frame ago. A caster that comes or goes (an
    // item taken, a meteor landing) has the map drawn again at once.
    const bool same = key == shadowKey_ && shadowMap_.size() == size;
    const bool keepLast = !same && shadowKey_ != 0 && shadowMap_.size() == size &&
                          shadowFrame_ + 1 == frame_ && who == shadowCasters_;
    if (!same && !keepLast) {
        shadowKey_ = 0;
        shadowLight_ = light;
        casterSquares_.clear();
        // Wider by a few texels: a pixel reads the map a little off its own place, and its neighbours.
        const float margin = 8.0f / static_cast<float>(size);
        for (const Item* item : casting) {
            std::array<float, 4> square = InSunsView(light, item->low, item->high);
            casterSquares_.push_back(
                {square[0] - margin, square[1] - margin, square[2] + margin, square[3] + margin});
        }
        if (!shadowMap_.Begin(size)) return;
        DrawCasters(casting, light);
        shadowKey_ = key;
        shadowCasters_ = who;
        shadowFrame_ = frame_;
        ++shadowDraws_;
        Matrix4x4 bias = Matrix4x4::identity();
        for (int i = 0; i < 3; ++i) {
            bias(i, i) = 0.5f;
            bias(i, 3) = 0.5f;
        }
        shadowMatrix_ = bias * shadowLight_;
        shadowOffset_ = texel * 1.5f;
    }
    shadows_ = true;
    if (recording_) {
        record_.shadowMapSize = size;
        record_.shadowMatrix = shadowMatrix_;
    }
}

bool GlRenderer::InShadowOfACaster(const Item& item) const {
    const std::array<float, 4> r = InSunsView(shadowLight_, item.low, item.high);
    // Beyond the map nothing is shaded.
    if (r[2] < -1.0f || r[0] > 1.0f || r[3] < -1.0f || r[1] > 1.0f) return false;
    for (const auto& c : casterSquares_)
        if (c[0] <= r[2] && r[0] <= c[2] && c[1] <= r[3] && r[1] <= c[3]) return true;
    return false;
}

void GlRenderer::DrawCasters(const std::vector<const Item*>& casting, const Matrix4x4& light) {
    glUseProgram(depth_.id);
    glUniformMatrix4fv(depth_.viewProjection, 1, GL_TRUE, light.m);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    for (const Item* item : casting) {
        glUniformMatrix4fv(depth_.model, 1, GL_TRUE, item->model.m);
        DrawMesh(*item, false);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindVertexArray(0);
}

void GlRenderer::DrawCoverage(const std::vector<Item>& opaque) {
    coverage_ = false;
    const Item* sea = nullptr;
    for (const Item& item : opaque)
        if (item.renderer->surface == engine::Surface::Water) sea = &item;
    if (!sea || !view_.valid) return;
    const float level = sea->model(1, 3);
    const Vector3 eye = view_.cameraPosition, forward = view_.cameraForward;
    float t = 40.0f;
    if (forward.y < -1e-3f) t = std::min(120.0f, (level - eye.y) / forward.y);
    const Vector3 focus = eye + forward * std::max(t, 0.0f);
    // In steps of the smallest copy's texels, so that the foam stays put as the camera moves.
    const float step = kCoverageExtent / static_cast<float>(kCoverageSize) * 16.0f;
    const float x0 = std::round(focus.x / step) * step - kCoverageExtent * 0.5f;
    const float z0 = std::round(focus.z / step) * step - kCoverageExtent * 0.5f;
    // Looking down from above: x to the right, z up the map.
    Matrix4x4 top = Matrix4x4::zero();
    top(0, 0) = 2.0f / kCoverageExtent;
    top(0, 3) = -2.0f * x0 / kCoverageExtent - 1.0f;
    top(1, 2) = 2.0f / kCoverageExtent;
    top(1, 3) = -2.0f * z0 / kCoverageExtent - 1.0f;
    top(2, 1) = 0.01f;
    top(3, 3) = 1.0f;
    // Drawn again only when what stands in the water, or the square round the view, has moved.
    uint64_t key = 1469598103934665603ull;
    auto mix = [&](float v) { key = (key ^ std::bit_cast<uint32_t>(v)) * 1099511628211ull; };
    mix(x0);
    mix(z0);
    mix(level);
    // What stands in the water: its bounds reach across the surface.
    std::vector<const Item*> standing;
    for (const Item& item : opaque) {
        if (item.renderer->surface == engine::Surface::Water) continue;
        if (item.low.y > level + 0.05f || item.high.y < level - 0.05f) continue;
        standing.push_back(&item);
        for (float v : item.model.m) mix(v);
        key = (key ^ item.buffers->version ^ static_cast<uint64_t>(item.buffers->vertexArray)) *
              1099511628211ull;
    }
    coverageRect_[0] = x0;
    coverageRect_[1] = z0;
    coverageRect_[2] = coverageRect_[3] = 1.0f / kCoverageExtent;
    coverage_ = true;
    if (recording_) record_.coverage = true;
    if (key == coverageKey_ && coverageMap_.size() == kCoverageSize) return;
    coverageKey_ = key;
    coverageMap_.Begin(kCoverageSize);
    glUseProgram(coverageProgram_.id);
    glUniformMatrix4fv(coverageProgram_.viewProjection, 1, GL_TRUE, top.m);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    for (const Item* item : standing) {
        glUniformMatrix4fv(coverageProgram_.model, 1, GL_TRUE, item->model.m);
        DrawMesh(*item, false);
    }
    glBindVertexArray(0);
    coverageMap_.Finish();
}

void GlRenderer::SetLighting(const Program& p) const {
    const Lighting& l = lighting_;
    glUniformMatrix4fv(p.viewProjection, 1, GL_TRUE, view_.viewProjection.m);
    Uniform3(p.sunDirection, l.towardsSun);
    Uniform3(p.sunColor, l.sunColor);
    Uniform3(p.skyLight, l.skyLight);
    Uniform3(p.groundLight, l.groundLight);
    Uniform3(p.cameraPosition, view_.cameraPosition);
    Uniform3(p.zenith, l.zenith);
    Uniform3(p.horizon, l.horizon);
    glUniform2f(p.fog, l.fogStart, l.fogEnd);
    glUniformMatrix4fv(p.shadowMatrix, 1, GL_TRUE, shadowMatrix_.m);
    glUniform1f(p.shadowOffset, shadowOffset_);
}

void GlRenderer::DrawItems(const std::vector<Item>& items, bool sea, const engine::QualityPreset& preset) {
    const Program& p = sea ? water_ : lit_;
    glUseProgram(p.id);
    SetLighting(p);
    if (sea) {
        const engine::SeaLook look = environment_ ? environment_->sea : engine::SeaLook{};
        const int detail = std::clamp(preset.seaDetail, 0, 2);
        Uniform3(p.deep, Linear(look.deep));
        Uniform3(p.shallow, Linear(look.shallow));
        Uniform3(p.foam, Linear(look.foam));
        const bool mapped = coverage_ && detail >= 1;
        glUniform4f(p.sea, mapped ? std::clamp(look.foamWidth, 0.0f, 1.0f) : 0.0f,
                    detail >= 1 ? std::max(0.0f, look.specular) : 0.0f, std::clamp(look.glow, 0.0f, 1.0f),
                    mapped ? 1.0f : 0.0f);
        glUniform4fv(p.coverageRect, 1, coverageRect_);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, coverage_ ? coverageMap_.texture() : 0);
    }
    glActiveTexture(GL_TEXTURE1);
    // A sea that takes no shadows reads no map: a software rasteriser would sample it for every
    // pixel of the water all the same, only to weigh it by nothing.
    const bool seaShadowed = !sea || preset.seaDetail >= 2;
    bool mapBound = shadows_ && seaShadowed;
    glBindTexture(GL_TEXTURE_2D, mapBound ? shadowMap_.texture() : 0);
    glActiveTexture(GL_TEXTURE0);
    for (const Item& item : items) {
        if ((item.renderer->surface == engine::Surface::Water) != sea) continue;
        // What is out of sight costs nothing.
        if (!InSight(frustum_, item.low, item.high)) continue;
        const Matrix4x4 normalMatrix = item.model.inverse().transpose();
        const float normal3[9] = {normalMatrix(0, 0), normalMatrix(0, 1), normalMatrix(0, 2),
                                  normalMatrix(1, 0), normalMatrix(1, 1), normalMatrix(1, 2),
                                  normalMatrix(2, 0), normalMatrix(2, 1), normalMatrix(2, 2)};
        glUniformMatrix4fv(p.model, 1, GL_TRUE, item.model.m);
        glUniformMatrix3fv(p.normalMatrix, 1, GL_TRUE, normal3);
        const engine::Color tint = item.renderer->color.saturated();
        glUniform4f(p.tint, tint.r, tint.g, tint.b, tint.a);
        glUniform1f(p.glow, item.renderer->surface == engine::Surface::Glow ? 1.0f : 0.0f);
        const bool receives = shadows_ && item.renderer->receiveShadows && (!sea || preset.seaDetail >= 2) &&
                              InShadowOfACaster(item);
        glUniform1f(p.shadowStrength, receives ? (environment_ ? 0.72f : 0.6f) : 0.0f);
        // Nor does what no caster's shadow can reach: its pixels would all read the map as lit.
        if (receives != mapBound) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, receives ? shadowMap_.texture() : 0);
            glActiveTexture(GL_TEXTURE0);
            mapBound = receives;
        }
        // A mirrored object turns its triangles round.
        glFrontFace(Determinant3(item.model) < 0 ? GL_CCW : GL_CW);
        DrawMesh(item, true);
        if (recording_)
            record_.objects.push_back(DescribeDrawn(
                *item.renderer, item.low, item.high,
                std::find(casters_.begin(), casters_.end(), item.renderer) != casters_.end(), view_));
    }
    glBindVertexArray(0);
}

void GlRenderer::DrawClouds(const engine::Environment& environment, engine::Camera& camera) {
    const int count = std::clamp(environment.clouds, 0, 24);
    if (count == 0) return;
    const MeshCache::Buffers* buffers = meshes_.Prepare(cloudMesh_, true, frame_);
    if (!buffers) return;
    glUseProgram(lit_.id);
    SetLighting(lit_);
    const float distance = std::clamp(camera.farClipPlane * 0.7f, 50.0f, 600.0f);
    glUniform2f(lit_.fog, distance * 0.75f, distance * 2.4f);
    const engine::Color c = environment.cloudColor.saturated();
    glUniform4f(lit_.tint, c.r, c.g, c.b, 1.0f);
    glUniform1f(lit_.glow, 0.0f);
    glUniform1f(lit_.shadowStrength, 0.0f);
    glFrontFace(GL_CW);
    glBindVertexArray(buffers->vertexArray);
    // They drift slowly round the sky with game time.
    const float drift = static_cast<float>(std::fmod(engine::Time::timeAsDouble() * 0.15, 360.0));
    for (int i = 0; i < count; ++i) {
        const float azimuth = static_cast<float>(i) * 137.5f + drift + 20.0f;
        const float elevation = 4.0f + static_cast<float>((i * 7) % 5) * 3.0f;
        const float size = distance * (0.1f + 0.03f * static_cast<float>((i * 3) % 4));
        const engine::Quaternion turn = engine::Quaternion::Euler(0, azimuth, 0);
        const Vector3 direction = engine::Quaternion::Euler(-elevation, azimuth, 0) * Vector3::forward();
        const Matrix4x4 model = Matrix4x4::TRS(view_.cameraPosition + direction * distance, turn,
                                               Vector3{size, size * 0.8f, size * 0.7f});
        const Matrix4x4 normalMatrix = model.inverse().transpose();
        const float normal3[9] = {normalMatrix(0, 0), normalMatrix(0, 1), normalMatrix(0, 2),
                                  normalMatrix(1, 0), normalMatrix(1, 1), normalMatrix(1, 2),
                                  normalMatrix(2, 0), normalMatrix(2, 1), normalMatrix(2, 2)};
        glUniformMatrix4fv(lit_.model, 1, GL_TRUE, model.m);
        glUniformMatrix3fv(lit_.normalMatrix, 1, GL_TRUE, normal3);
        glDrawArrays(GL_TRIANGLES, 0, buffers->count);
    }
    glBindVertexArray(0);
    if (recording_) record_.clouds = count;
}

bool GlRenderer::SeaFillsTheView(const std::vector<Item>& opaque) const {
    const Item* sea = nullptr;
    for (const Item& item : opaque)
        if (item.renderer->surface == engine::Surface::Water) sea = &item;
    if (!sea || !view_.valid || sea->buffers->parts.empty()) return false;
    // The sea is one unbroken sheet over its bounds: only one that lies square to the world's axes
    // fills the box its bounds make.
    const Matrix4x4& m = sea->model;
    for (const auto& [row, column] : {std::pair{0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}})
        if (std::abs(m(row, column)) > 1e-5f) return false;
    if (m(0, 0) <= 0 || m(1, 1) <= 0 || m(2, 2) <= 0) return false;
    // Its heights as they were last uploaded, waves and all.
    Vector3 localLow = sea->buffers->parts.front().low, localHigh = sea->buffers->parts.front().high;
    for (const MeshCache::Part& part : sea->buffers->parts) {
        localLow = Vector3::Min(localLow, part.low);
        localHigh = Vector3::Max(localHigh, part.high);
    }
    Vector3 low, high;
    WorldBounds(engine::Bounds((localLow + localHigh) * 0.5f, localHigh - localLow), m, low, high);
    // Every corner of the view runs from above the highest wave at the near plane to below the
    // lowest at the far plane, and crosses that layer inside the sea's bounds: then so does every
    // line of sight between them, and each meets the sheet.
    const float insetX = (high.x - low.x) * 1e-3f, insetZ = (high.z - low.z) * 1e-3f;
    const Matrix4x4 inverse = view_.viewProjection.inverse();
    for (const auto& [x, y] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
        const Vector3 near = inverse.MultiplyPoint({x, y, -1.0f}), far = inverse.MultiplyPoint({x, y, 1.0f});
        if (!(near.y > high.y) || !(far.y < low.y)) return false;
        for (float level : {high.y, low.y}) {
            const Vector3 p = near + (far - near) * ((near.y - level) / (near.y - far.y));
            if (!(p.x > low.x + insetX && p.x < high.x - insetX && p.z > low.z + insetZ &&
                  p.z < high.z - insetZ))
                return false;
        }
    }
    return true;
}

void GlRenderer::DrawSky(const engine::Environment& environment, engine::Camera& camera, bool gradient) {
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    if (gradient) {
        glUseProgram(sky_.id);
        Uniform3(sky_.zenith, lighting_.zenith);
        Uniform3(sky_.horizon, lighting_.horizon);
        Uniform3(sky_.sunDirection, lighting_.towardsSun);
        Uniform3(sky_.sunColor, lighting_.sunColor);
        glUniform1f(sky_.sunDisc, environment.sunDisc ? 1.0f : 0.0f);
        const Matrix4x4 inverse = view_.viewProjection.inverse();
        glUniformMatrix4fv(sky_.inverseViewProjection, 1, GL_TRUE, inverse.m);
        glBindVertexArray(emptyVertexArray_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        if (recording_) record_.sky = true;
    }

    const int stars = std::clamp(environment.stars, 0, 4000);
    if (stars > 0) {
        if (stars != starCount_) {
            if (!starsArray_) {
                glGenVertexArrays(1, &starsArray_);
                glGenBuffers(1, &starsBuffer_);
                glBindVertexArray(starsArray_);
                glBindBuffer(GL_ARRAY_BUFFER, starsBuffer_);
                glEnableVertexAttribArray(0);
                glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
            }
            const std::vector<float> data = MakeStars(stars);
            glBindBuffer(GL_ARRAY_BUFFER, starsBuffer_);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                         GL_STATIC_DRAW);
            starCount_ = stars;
        }
        stars_.Ensure();
        glUseProgram(stars_.id);
        glUniformMatrix4fv(stars_.viewProjection, 1, GL_TRUE, view_.viewProjection.m);
        Uniform3(stars_.cameraPosition, view_.cameraPosition);
        glUniform1f(stars_.distance, std::clamp(camera.farClipPlane * 0.9f, 10.0f, 900.0f));
        glUniform1f(stars_.pointScale, std::max(1.0f, static_cast<float>(target_.height()) / 540.0f));
#ifndef __EMSCRIPTEN__
        // (OpenGL ES always takes the size a point's shader gives it.)
        glEnable(GL_PROGRAM_POINT_SIZE);
#endif
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glBindVertexArray(starsArray_);
        glDrawArrays(GL_POINTS, 0, starCount_);
        glDisable(GL_BLEND);
#ifndef __EMSCRIPTEN__
        glDisable(GL_PROGRAM_POINT_SIZE);
#endif
        if (recording_) record_.stars = starCount_;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void GlRenderer::DrawScene(engine::Camera* camera, const engine::QualityPreset& preset,
                           engine::PixelSize scene, const std::vector<engine::ParticleSystem*>& systems) {
    environment_ = FindEnvironment();
    const engine::Environment* env = environment_;
    const engine::Color background =
        camera ? camera->backgroundColor.saturated() : engine::Color{0.05f, 0.1f, 0.2f, 1};

    // The first enabled light is the sun; without one, a soft light from above the camera.
    Lighting& l = lighting_;
    l.towardsSun = Vector3{0.3f, 0.8f, -0.5f}.normalized();
    Vector3 sun{0.6f, 0.6f, 0.6f};
    bool haveSun = false;
    for (engine::Light* light : engine::FindObjectsOfType<engine::Light>()) {
        if (!light->enabled()) continue;
        l.towardsSun = (light->transform().forward() * -1.0f).normalized();
        sun = Linear(light->color) * (std::max(0.0f, light->intensity) * (env ? 0.85f : 0.75f));
        haveSun = true;
        break;
    }
    l.sunColor = sun;
    if (env) {
        l.zenith = Linear(env->zenith);
        l.horizon = Linear(env->horizon);
        l.skyLight = Linear(env->skyLight);
        l.groundLight = Linear(env->groundLight);
        l.fogStart = std::max(0.0f, env->fogStart);
        l.fogEnd = std::max(l.fogStart + 1.0f, env->fogEnd);
    } else {
        l.zenith = l.horizon = Linear(background);
        l.skyLight = l.groundLight = Vector3{0.16f, 0.16f, 0.17f} + Linear(background) * 0.05f;
        // Far water fades into the background instead of ending at a hard edge.
        const float farPlane = camera ? std::max(camera->farClipPlane, 1.0f) : 1000.0f;
        l.fogStart = std::min(70.0f, farPlane * 0.5f);
        l.fogEnd = std::min(160.0f, farPlane);
    }

    std::vector<Item> opaque, transparent;
    // The widgets of the last frame may have left their clipping on.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (camera && view_.valid) {
        Collect(opaque, transparent);
        // The maps are drawn before the frame's own picture, each into a target of its own.
        const int shadowSize = haveSun || env ? std::clamp(preset.shadowMapSize, 0, 4096) : 0;
        if (shadowSize > 0)
            DrawShadowMap(opaque, shadowSize, preset.seaDetail >= 2);
        else
            shadows_ = false;
        if (preset.seaDetail >= 1)
            DrawCoverage(opaque);
        else
            coverage_ = false;
    }

    const int width = window_.drawableWidth(), height = window_.drawableHeight();
    target_.Begin(width, height, scene, SamplesFor(preset.antiAliasing));
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const Vector3 clear = env ? l.horizon : Linear(background);
    const auto screen = [](float v) { return std::sqrt(std::max(v, 0.0f)); };
    glClearColor(screen(clear.x), screen(clear.y), screen(clear.z), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera && view_.valid) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        DrawItems(opaque, false, preset);
        DrawItems(opaque, true, preset);
        if (env) {
            // Where every line of sight ends on the sea, the sky and its clouds (all above the
            // camera) cannot show: they are left out. The stars are drawn all the same, since some
            // lie a little below the horizon.
            const bool skyInView = !SeaFillsTheView(opaque);
            if (skyInView) DrawClouds(*env, *camera);
            DrawSky(*env, *camera, skyInView);
        }
        if (!transparent.empty()) {
            glEnable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            DrawItems(transparent, false, preset);
            DrawItems(transparent, true, preset);
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
        if (!systems.empty()) {
            const int n =
                particles_.Gather(systems, false, camera->transform().right(), camera->transform().up());
            if (recording_) {
                record_.particleSystems = static_cast<int>(systems.size());
                record_.particles = n;
            }
            if (n > 0) {
                particleProgram_.Ensure();
                glUseProgram(particleProgram_.id);
                SetLighting(particleProgram_);
                glUniform1f(particleProgram_.overlay, 0.0f);
                // Soft particles take the light of the scene: snow at night is not white.
                Uniform3(particleProgram_.particleLight, lighting_.skyLight + lighting_.sunColor * 0.6f);
                particles_.Draw(particleProgram_.glowing);
            }
        }
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    target_.Finish();
}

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
    for (int y = 0; y < height / 2; ++y) {
        unsigned char* a = pixels.data() + static_cast<size_t>(y) * row;
        unsigned char* b = pixels.data() + static_cast<size_t>(height - 1 - y) * row;
        std::copy(a, a + row, swap.data());
        std::copy(b, b + row, a);
        std::copy(swap.data(), swap.data() + row, b);
    }
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return pixels;
}

}  // namespace desktop
