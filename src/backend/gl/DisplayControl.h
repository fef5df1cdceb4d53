// The player's display choices carried out on this desktop (or page): the window goes full screen and
// waits for the refresh, the painter shows the frame counter, the renderer draws the 3D scene at the
// chosen render scale.
#pragma once

#include "engine/Display.h"

namespace desktop {

class Window;
class GlRenderer;
class UiPainter;

class DisplayControl final : public engine::DisplayDevice {
  public:
    DisplayControl(Window& window, GlRenderer& renderer, UiPainter& painter)
        : window_(window), renderer_(renderer), painter_(painter) {}

    engine::DisplayOptions InForce() const override;
    void SetFullScreen(bool on) override;
    void SetVSync(bool on) override;
    void SetFrameCounter(bool on) override;
    void SetRenderScale(int percent) override;
    bool offersFullScreen() const override;
    bool offersVSync() const override;

  private:
    Window& window_;
    GlRenderer& renderer_;
    UiPainter& painter_;
};

}  // namespace desktop
