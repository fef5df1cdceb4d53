// Draws a frame with OpenGL 3.3: the meshes the main camera sees, flat-shaded with their vertex
// colours under the scene's directional light, then the widgets and 3D texts through the painter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backend/desktop/MeshCache.h"
#include "backend/desktop/RenderTarget.h"
#include "backend/desktop/SceneView.h"
#include "engine/Platform.h"

namespace engine {
class Camera;
}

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
    // Whether the last DrawFrame drew anything (an unchanged screen of widgets is left as it is);
    // only then is there something to show.
    bool drawn() const { return drawn_; }
    // The window's contents were lost or changed size: the next frames are drawn in full.
    void Invalidate() { redraws_ = 2; }

    // The window's pixels as last drawn, RGBA, top row first.
    std::vector<unsigned char> ReadPixels(int& width, int& height) const;

    const std::string& deviceName() const { return deviceName_; }
    bool software() const { return software_; }
    int maxSamples() const { return maxSamples_; }
    // Samples a pixel and render scale that the current quality preset gets on this device.
    int SamplesFor(int presetSamples) const;
    const RenderTarget& target() const { return target_; }
    const MeshCache& meshes() const { return meshes_; }
    const SceneView& view() const { return view_; }
    uint64_t frames() const { return frame_; }

  private:
    // Where the camera looks from this frame (no camera: nothing is drawn in 3D).
    void Look(engine::Camera* camera, float aspect);
    void DrawScene(engine::Camera* camera);

    Window& window_;
    UiPainter& painter_;
    RendererOptions options_;
    MeshCache meshes_;
    RenderTarget target_;
    SceneView view_;
    unsigned program_ = 0;
    int uModel_ = -1, uViewProjection_ = -1, uNormalMatrix_ = -1, uTint_ = -1, uLightDirection_ = -1,
        uLightColor_ = -1, uAmbient_ = -1, uCameraPosition_ = -1, uFogColor_ = -1, uFog_ = -1;
    std::string deviceName_;
    bool software_ = false;
    int maxSamples_ = 0;
    uint64_t frame_ = 0;
    uint64_t lastFingerprint_ = 0;
    int redraws_ = 2;  // both buffers of the window
    bool drawn_ = false;
};

}  // namespace desktop
