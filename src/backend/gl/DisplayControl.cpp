/*
 * Passes each display choice on to the window, the painter or the renderer, and InForce reads the
 * choices back from those same objects, so no copy here can fall out of step with them.
 */
#include "backend/gl/DisplayControl.h"

#include "backend/gl/GlRenderer.h"
#include "backend/gl/UiPainter.h"
#include "backend/gl/Window.h"

namespace desktop {

engine::DisplayOptions DisplayControl::InForce() const {
    engine::DisplayOptions o;
    o.fullScreen = window_.fullscreen();
    // The player's wish, which stays on even where the driver refused every swap interval.
    o.vSync = window_.vsyncAsked();
    o.frameCounter = painter_.frameCounter();
    o.renderScale = renderer_.renderScale();
    return o;
}

void DisplayControl::SetFullScreen(bool on) {
    window_.SetFullscreen(on);
    renderer_.Invalidate();
}

void DisplayControl::SetVSync(bool on) {
    window_.SetVSync(on);
}

void DisplayControl::SetFrameCounter(bool on) {
    painter_.SetFrameCounter(on);
    renderer_.Invalidate();
}

void DisplayControl::SetRenderScale(int percent) {
    renderer_.SetRenderScale(percent);
}

bool DisplayControl::offersFullScreen() const {
    return window_.offersFullScreen();
}

bool DisplayControl::offersVSync() const {
    return window_.offersVSync();
}

}  // namespace desktop
