// Draws a frame with OpenGL 3.3: the sun's shadow map and the sea's coverage map first, then what the
// main camera sees (flat-shaded meshes in the sun and the sky's light, the sea, clouds, the sky and
// its stars, the haze far away), the particles of the effects, then the widgets and 3D texts through
// the painter, the particles drawn over the widgets, and the painter's notice over everything.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/gl/DrawnFrame.h"
#include "backend/gl/GlRendererMaps.h"
#include "backend/gl/GlRendererParticles.h"
#include "backend/gl/GlRendererShaders.h"
#include "backend/gl/MeshCache.h"
#include "backend/gl/RenderTarget.h"
#include "backend/gl/SceneView.h"
#include "engine/Math.h"
#include "engine/Platform.h"
#include "engine/Rendering.h"

namespace engine {
class Camera;
class Environment;
class Mesh;
class MeshRenderer;
class ParticleSystem;
}  // namespace engine

namespace desktop {

class Window;
class UiPainter;

struct RendererOptions {
    // Multisampling on a software rasteriser costs the processor and memory as many times over as
    // there are samples, for edges that are hardly seen at its frame rates: off unless asked for.
    bool multisampleInSoftware = false;
};

class GlRenderer final : public engine::Renderer {
  public:
    GlRenderer(Window& window, UiPainter& painter, RendererOptions options = {});
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void DrawFrame(engine::Engine& engine) override;
    void SetQuality(const engine::QualityPreset& preset, bool applyExpensiveChanges) override;
    // The preset drawn at: the one last pushed, with an earlier one's multisampling and shadow map
    // where that push held them back.
    const engine::QualityPreset& quality() const { return preset_; }
    // Whether the last DrawFrame drew anything (an unchanged screen of widgets is left as it is);
    // only then is there something to show.
    bool drawn() const { return drawn_; }
    // Hands what has been drawn to the driver now; a software rasteriser also finishes it.
    void Flush();
    // The window's contents were lost or changed size: the next frames are drawn in full.
    void Invalidate() { redraws_ = 2; }

    // The window's pixels as last drawn, RGBA, top row first.
    std::vector<unsigned char> ReadPixels(int& width, int& height) const;

    const std::string& deviceName() const { return deviceName_; }
    bool software() const { return software_; }
    int maxSamples() const { return maxSamples_; }
    // Samples a pixel and render scale that the current quality preset gets on this device.
    int SamplesFor(int presetSamples) const;
    // The player's render scale, in percent of the drawing buffer (0: automatic).
    void SetRenderScale(int percent) {
        renderScale_ = percent;
        Invalidate();
    }
    int renderScale() const { return renderScale_; }
    const RenderTarget& target() const { return target_; }
    const MeshCache& meshes() const { return meshes_; }
    const SceneView& view() const { return view_; }
    uint64_t frames() const { return frame_; }
    // How often the sun's shadow map has been drawn (it is kept while nothing in it moves).
    uint64_t shadowDraws() const { return shadowDraws_; }
    // Keeps a record of what each frame drew (off by default: it costs a little every frame).
    void RecordFrames(bool on) { recording_ = on; }
    const DrawnFrame& lastFrame() const { return record_; }

    // One of the renderer's programs, linked in the given dialect (a check that both compile here).
    static unsigned LinkProgram(ShaderKind kind, ShaderDialect dialect) { return LinkShader(kind, dialect); }

    // The uniforms of a program that this renderer sets.
    struct Program {
        unsigned id = 0;
        int model = -1, viewProjection = -1, normalMatrix = -1, tint = -1, glow = -1;
        int sunDirection = -1, sunColor = -1, skyLight = -1, groundLight = -1, cameraPosition = -1, fog = -1;
        int zenith = -1, horizon = -1, shadowMatrix = -1, shadowOffset = -1, shadowMap = -1,
            shadowStrength = -1;
        int coverage = -1, coverageRect = -1, deep = -1, shallow = -1, foam = -1, sea = -1;
        int inverseViewProjection = -1, sunDisc = -1, distance = -1, pointScale = -1, overlay = -1,
            glowing = -1;
        int particleLight = -1;
        ShaderKind kind = ShaderKind::Lit;
        void Load(ShaderKind kind);
        // Compiled when first drawn with, if that comes before its turn after the first frame.
        void Ensure() {
            if (!id) Load(kind);
        }
    };
    // What is drawn of one mesh this frame.
    struct Item {
        engine::MeshRenderer* renderer;
        const MeshCache::Buffers* buffers;
        engine::Matrix4x4 model;
        engine::Vector3 low, high;  // its bounds in the world
        float distance;
    };
    // The scene's light and air this frame, in linear light.
    struct Lighting {
        engine::Vector3 towardsSun;
        engine::Vector3 sunColor, skyLight, groundLight, zenith, horizon;
        float fogStart = 70, fogEnd = 160;
    };

  private:
    // Where the camera looks from this frame (no camera: nothing is drawn in 3D).
    void Look(engine::Camera* camera, float aspect);
    void DrawScene(engine::Camera* camera, const engine::QualityPreset& preset, engine::PixelSize scene,
                   const std::vector<engine::ParticleSystem*>& systems);
    void Collect(std::vector<Item>& opaque, std::vector<Item>& transparent);
    void DrawShadowMap(const std::vector<Item>& opaque, int size, bool onTheSea);
    void DrawCasters(const std::vector<const Item*>& casting, const engine::Matrix4x4& light);
    // Whether a caster's shadow can fall on the item (their squares in the sun's map meet).
    bool InShadowOfACaster(const Item& item) const;
    void DrawCoverage(const std::vector<Item>& opaque);
    void SetLighting(const Program& p) const;
    // Compiles the next program that was left for after the first frame.
    void CompileLater();
    // Draws the mesh of an item; with `cull`, only its parts in the camera's sight.
    void DrawMesh(const Item& item, bool cull);
    void DrawItems(const std::vector<Item>& items, bool sea, const engine::QualityPreset& preset);
    // Whether the sea fills every line of sight, below the camera and before the far plane.
    bool SeaFillsTheView(const std::vector<Item>& opaque) const;
    // The sky's gradient (and its sun) where `gradient`, then the stars.
    void DrawSky(const engine::Environment& environment, engine::Camera& camera, bool gradient);
    void DrawClouds(const engine::Environment& environment, engine::Camera& camera);

    Window& window_;
    UiPainter& painter_;
    RendererOptions options_;
    MeshCache meshes_;
    RenderTarget target_;
    SceneView view_;
    Program lit_, water_, depth_, coverageProgram_, sky_, stars_, particleProgram_;
    DepthMap shadowMap_;
    CoverageMap coverageMap_;
    ParticleBatch particles_;
    unsigned emptyVertexArray_ = 0, starsArray_ = 0, starsBuffer_ = 0;
    int starCount_ = 0;
    std::shared_ptr<engine::Mesh> cloudMesh_;
    Lighting lighting_;
    std::array<std::array<float, 4>, 6> frustum_{};
    engine::Matrix4x4 shadowMatrix_;
    float shadowOffset_ = 0;
    bool shadows_ = false;
    uint64_t shadowKey_ = 0;  // what the shadow map was last drawn for
    uint64_t shadowDraws_ = 0;
    uint64_t shadowFrame_ = 0;    // the frame it was last drawn in
    uint64_t shadowCasters_ = 0;  // and which casters it holds
    std::vector<const Item*> castingScratch_;
    engine::Matrix4x4 shadowLight_;                    // the sun's view of the map
    std::vector<std::array<float, 4>> casterSquares_;  // what each caster covers of it
    float coverageRect_[4] = {0, 0, 1, 1};
    bool coverage_ = false;
    uint64_t coverageKey_ = 0;
    const engine::Environment* environment_ = nullptr;
    bool recording_ = false;
    DrawnFrame record_;
    std::vector<const engine::MeshRenderer*> casters_;
    std::string deviceName_;
    bool software_ = false;
    int maxSamples_ = 0;
    int renderScale_ = 0;
    // Until the engine pushes its own: the middle preset, the engine's starting one.
    engine::QualityPreset preset_ = engine::QualitySettings::presets()[2];
    uint64_t frame_ = 0;
    uint64_t lastFingerprint_ = 0;
    int redraws_ = 2;  // both buffers of the window
    bool drawn_ = false;
};

}  // namespace desktop
