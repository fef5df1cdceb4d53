// Where the 3D scene is drawn before it reaches the window: an offscreen image of the size
// RenderResolution::Scene gives and the preset's sample count, resolved and scaled into the window.
// At the window's own size without multisampling the scene goes straight into the window.
#pragma once

#include "engine/Rendering.h"

namespace desktop {

class RenderTarget {
  public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Binds the target for a frame of the window's size drawn at `scene` pixels with `samples`
    // samples a pixel (0: none); (re)creates the images when that changed.
    void Begin(int windowWidth, int windowHeight, engine::PixelSize scene, int samples);
    // Copies the drawn scene into the window (framebuffer 0), which stays bound.
    void Finish();

    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }
    bool offscreen() const { return offscreen_; }

  private:
    void Release();

    unsigned drawFramebuffer_ = 0, drawColor_ = 0, drawDepth_ = 0;
    unsigned resolveFramebuffer_ = 0, resolveColor_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
    int windowWidth_ = 0, windowHeight_ = 0;
    bool offscreen_ = false;
};

}  // namespace desktop
