// The settings screen's graphics page: full screen, the quality (automatic or a preset held), the render
// scale, waiting for the screen's refresh and the frame counter. It shows what is in force (the command
// line's choices for the run, the full-screen key's too) and hands each change to GraphicsSettings.
#pragma once

#include "engine/Chooser.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/UI.h"

namespace icefloe {

class GraphicsMenu : public engine::Component {
  public:
    engine::Ref<engine::Toggle> FullScreenToggle;
    engine::Ref<engine::Toggle> VSyncToggle;
    engine::Ref<engine::Toggle> FrameCounterToggle;
    // "Automatic", then the presets from Very Low to Ultra.
    engine::Ref<engine::Chooser> QualityChooser;
    // "Automatic", then the render scales of engine::Display::renderScales.
    engine::Ref<engine::Chooser> RenderScaleChooser;

    // The choosers' lists, and each control's change handed on.
    void Wire();
    void OnEnable() override;
    // What is in force can change while the page is up (the full-screen key).
    void Update() override;

  private:
    void Show();
};

}  // namespace icefloe
