/*
 * Projects points through cameras, maintains mesh data and decides the graphics quality and the
 * sizes that pictures are drawn at. Quality and screen settings live in the engine's device
 * record, which the static methods read and write. A change of level goes through Push, which
 * hands the preset to the particle share and to the renderer if there is one. The scene's size
 * takes two steps: a scale from the preset, the player's choice or the software limit, then whole
 * pixels from the drawing buffer.
 */
#include "engine/Rendering.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineInternals.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ParticleShare.h"
#include "engine/Platform.h"
#include "engine/ResetOnShutdown.h"

namespace engine {

// Searches the objects anew on each call and keeps no result, so a camera that is disabled,
// untagged or queued for destruction drops out at once.
Camera* Camera::main() {
    for (GameObject* o : AllObjects()) {
        if (!o->activeInHierarchy() || o->destroyQueued() || !o->CompareTag("MainCamera")) continue;
        if (auto* c = o->GetComponent<Camera>(); c && c->enabled()) return c;
    }
    return nullptr;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 q = transform().InverseTransformPoint(world);
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Keeps the division below away from zero; z is still passed on so that the caller can tell
    // the point is not in front.
    if (q.z <= 1e-6f || w <= 0 || h <= 0) return {0, 0, q.z};
    const float slope = std::tan(fieldOfView * 0.5f * mathf::Deg2Rad);
    const float aspect = w / h;
    // The slope is half the view's height at distance 1. With a field of view of 90 degrees it is
    // 1, so a point at y = 5, z = 10 lands at h * 0.5 * 1.5, three quarters of the way up.
    return {w * 0.5f * (1.0f + q.x / (q.z * slope * aspect)), h * 0.5f * (1.0f + q.y / (q.z * slope)), q.z};
}

void Mesh::SetTriangles(std::vector<int> triangles, int subMesh) {
    if (subMesh < 0) return;
    if (static_cast<size_t>(subMesh) >= subMeshes_.size())
        subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
    subMeshes_[static_cast<size_t>(subMesh)] = std::move(triangles);
    const std::vector<int>& only = subMeshes_.front();
    // Worked out afresh on each call, since RecalculateNormals trusts it to skip the index lists.
    // The sub-mesh list never shrinks here, so a mesh that once had a second sub-mesh stays on the
    // general path.
    sequential_ = subMeshes_.size() == 1 && only.size() % 3 == 0;
    for (size_t i = 0; sequential_ && i < only.size(); ++i) sequential_ = only[i] == static_cast<int>(i);
    MarkChanged();
}

const std::vector<int>& Mesh::triangles(int subMesh) const {
    static const std::vector<int> none;
    return subMesh >= 0 && static_cast<size_t>(subMesh) < subMeshes_.size()
               ? subMeshes_[static_cast<size_t>(subMesh)]
               : none;
}

void Mesh::RecalculateNormals() {
    normals.resize(vertices.size());
    // Flat-shaded meshes (one sub-mesh, every triangle with corners of its own, in order: the sea) take
    // their face normals directly; the general sum below gives the same normals at several times the work.
    if (sequential_ && subMeshes_.front().size() == vertices.size()) {
        // sequential_ guarantees a multiple of three indices, and there are as many vertices, so i
        // + 2 stays in range.
        for (size_t i = 0; i < vertices.size(); i += 3) {
            const Vector3 n = Vector3::Cross(vertices[i + 1] - vertices[i], vertices[i + 2] - vertices[i]);
            const float length = std::sqrt(n.sqrMagnitude());
            // A triangle without area gets a zero normal instead of a division by zero.
            const Vector3 unit = length > 1e-5f ? n * (1.0f / length) : Vector3{};
            normals[i] = normals[i + 1] = normals[i + 2] = unit;
        }
        MarkChanged();
        return;
    }
    // The sums must start from zero, or the previous normals would be mixed in.
    normals.assign(vertices.size(), Vector3{});
    for (const auto& tris : subMeshes_) {
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            const auto a = static_cast<size_t>(tris[i]), b = static_cast<size_t>(tris[i + 1]),
                       c = static_cast<size_t>(tris[i + 2]);
            // A negative index turns into a huge size_t, so this one test catches both ends.
            if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
            // Clockwise triangles seen from the front, as the renderer draws them.
            const Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
            // The cross product is added at its full length, twice the triangle's area, so larger
            // triangles pull a shared normal further their way.
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    }
    for (auto& n : normals) n = n.normalized();
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = Bounds{};
        return;
    }
    // Starts at a vertex and not at an empty default box, which could draw the origin into the
    // bounds of a mesh far from it.
    Bounds b(vertices.front(), {});
    for (const auto& v : vertices) b.Encapsulate(v);
    bounds_ = b;
}

// The copy replaces sharedMesh in this filter alone; others holding the old mesh don't see later
// edits, and this one no longer sees theirs.
Mesh& MeshFilter::mesh() {
    if (!owns_) {
        sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        owns_ = true;
    }
    return *sharedMesh;
}

// Counts as owned at once, so mesh() edits it in place without a copy. A mesh also given to
// another filter would change in both.
void MeshFilter::SetMesh(std::shared_ptr<Mesh> own) {
    sharedMesh = std::move(own);
    owns_ = true;
}

const std::vector<QualityPreset>& QualitySettings::presets() {
    static const std::vector<QualityPreset> list = {
        {"Very Low", 0, 0.5f, false, 0, 0.25f, 0}, {"Low", 0, 0.75f, false, 512, 0.5f, 1},
        {"Medium", 2, 1.0f, true, 1024, 1.0f, 1},  {"High", 4, 1.0f, true, 2048, 1.0f, 2},
        {"Ultra", 8, 1.0f, true, 2048, 1.5f, 2},
    };
    return list;
}

int QualitySettings::GetQualityLevel() {
    return EngineInternals::Device().qualityLevel;
}

namespace {
// Notes whether the costly part was held back, so that SetQualityLevel can let the same level
// through later. Particles get their share even without a renderer.
void Push(bool applyExpensiveChanges) {
    auto& device = EngineInternals::Device();
    const QualityPreset& preset = QualitySettings::current();
    device.qualityExpensiveDeferred = !applyExpensiveChanges;
    SetParticleQualityShare(preset.particleScale);
    if (Renderer* renderer = Engine::Current().platform().renderer)
        renderer->SetQuality(preset, applyExpensiveChanges);
}
}  // namespace

void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
    auto& device = EngineInternals::Device();
    if (device.qualityPinned) return;
    // Stepping past either end clamps to the current level, which then normally returns below
    // without a push.
    level = std::clamp(level, 0, static_cast<int>(presets().size()) - 1);
    // The same level again only brings in what an earlier change left waiting.
    if (level == device.qualityLevel && !(applyExpensiveChanges && device.qualityExpensiveDeferred)) return;
    device.qualityLevel = level;
    Push(applyExpensiveChanges);
}

void QualitySettings::PushInForce() {
    Push(true);
}

// The pin must come off first, because SetQualityLevel ignores calls while it is set, and goes
// back on only after the level has changed.
void QualitySettings::Pin(int level) {
    EngineInternals::Device().qualityPinned = false;
    if (level < 0) return;
    SetQualityLevel(level);
    EngineInternals::Device().qualityPinned = true;
}

bool QualitySettings::pinned() {
    return EngineInternals::Device().qualityPinned;
}

void QualitySettings::IncreaseLevel(bool apply) {
    SetQualityLevel(GetQualityLevel() + 1, apply);
}
void QualitySettings::DecreaseLevel(bool apply) {
    SetQualityLevel(GetQualityLevel() - 1, apply);
}
const QualityPreset& QualitySettings::current() {
    // The index is not checked here; it relies on the stored level having been clamped to the
    // list.
    return presets()[static_cast<size_t>(GetQualityLevel())];
}

PixelSize RenderResolution::Buffer(double width, double height, double density, PixelCap cap) {
    width = std::isfinite(width) ? std::max(width, 1.0) : 1.0;
    height = std::isfinite(height) ? std::max(height, 1.0) : 1.0;
    if (!std::isfinite(density) || density <= 0) density = 1.0;
    if (cap.density > 0) density = std::min(density, static_cast<double>(cap.density));
    // Density counts on both axes, hence the root: a 1000 x 500 window capped at 2,000,000 pixels
    // gets at most sqrt(4) = 2, a buffer of 2000 x 1000.
    if (cap.pixels > 0)
        density = std::min(density, std::sqrt(static_cast<double>(cap.pixels) / (width * height)));
    // Rounded down: a buffer a pixel larger than the cap allows is over it.
    return {std::max(1, static_cast<int>(std::floor(width * density + 1e-6))),
            std::max(1, static_cast<int>(std::floor(height * density + 1e-6)))};
}

PixelSize RenderResolution::Scene(PixelSize buffer, float renderScale) {
    const float scale = std::isfinite(renderScale) ? std::clamp(renderScale, 0.25f, 1.0f) : 1.0f;
    return {std::max(1, static_cast<int>(std::lround(static_cast<float>(buffer.width) * scale))),
            std::max(1, static_cast<int>(std::lround(static_cast<float>(buffer.height) * scale)))};
}

float RenderResolution::Scale(PixelSize buffer, float presetScale, int chosenPercent, bool software) {
    // The player's choice returns before the software limit, so it may exceed that limit.
    if (chosenPercent > 0) return static_cast<float>(std::min(chosenPercent, 100)) / 100.0f;
    float scale = std::isfinite(presetScale) ? std::clamp(presetScale, 0.25f, 1.0f) : 1.0f;
    const double pixels = static_cast<double>(std::max(buffer.width, 1)) * std::max(buffer.height, 1);
    // For a 1920 x 1080 buffer the root of 921,600 / 2,073,600 is two thirds, which gives a scene
    // of 1280 x 720.
    if (software && pixels > static_cast<double>(kSoftwareScenePixels))
        scale = std::min(scale,
                         static_cast<float>(std::sqrt(static_cast<double>(kSoftwareScenePixels) / pixels)));
    return scale;
}

namespace {
// The buffer and scene the automatic scale last said it chose.
struct Announced {
    PixelSize buffer, scene;
};
Announced& LastAnnounced() {
    static Announced announced;
    return announced;
}
// The default sizes are 0 x 0, which no computed scene has, so the first automatic choice after a
// reset is logged again.
ResetOnShutdown resetAnnounced{[] { LastAnnounced() = Announced{}; }};
}  // namespace

PixelSize RenderResolution::SceneFor(PixelSize buffer, const QualityPreset& preset, int chosen) {
    const bool software = Screen::drawnInSoftware();
    const float scale = Scale(buffer, preset.renderScale, chosen, software);
    const PixelSize scene = Scene(buffer, scale);
    Announced& last = LastAnnounced();
    // A scale chosen by the player leaves the record alone; going back to automatic at unchanged
    // sizes logs nothing.
    if (chosen == 0 && (last.buffer != buffer || last.scene != scene)) {
        last = {buffer, scene};
        Log::Info("Render scale automatic: " + std::to_string(std::lround(scale * 100.0f)) + " % of the " +
                  std::to_string(buffer.width) + "x" + std::to_string(buffer.height) +
                  " drawing buffer, the 3D scene at " + std::to_string(scene.width) + "x" +
                  std::to_string(scene.height) +
                  (software ? " (drawn in software)" : " (drawn by the graphics card)"));
    }
    return scene;
}

int Screen::width() {
    return EngineInternals::Device().screenWidth;
}
int Screen::height() {
    return EngineInternals::Device().screenHeight;
}
float Screen::density() {
    return EngineInternals::Device().screenDensity;
}
// Sizes stay at least 1, so aspect ratios can be divided out; a density that is zero, negative or
// not finite becomes 1.
void Screen::SetSize(int w, int h, float density) {
    EngineInternals::Device().screenWidth = std::max(1, w);
    EngineInternals::Device().screenHeight = std::max(1, h);
    EngineInternals::Device().screenDensity = density > 0 && std::isfinite(density) ? density : 1.0f;
}
ScreenOrientation Screen::orientation() {
    return static_cast<ScreenOrientation>(EngineInternals::Device().orientation);
}
void Screen::SetOrientation(ScreenOrientation o) {
    EngineInternals::Device().orientation = static_cast<int>(o);
}
int Screen::sleepTimeout() {
    return EngineInternals::Device().sleepTimeout;
}
void Screen::SetSleepTimeout(int timeout) {
    EngineInternals::Device().sleepTimeout = timeout;
}
bool Screen::drawnInSoftware() {
    return EngineInternals::Device().drawnInSoftware;
}

}  // namespace engine
