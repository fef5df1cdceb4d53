/*
 * Adds to the common session the desktop's screenshots, exports and remembered window place.
 * HandleEvent just notes a move or resize; AfterEvents later lets SettlePlace report it. The two
 * engine frame hooks run around the drawing, where screenshots and export notices are dealt with.
 */
#include "backend/desktop/DesktopSession.h"

#include <SDL.h>

#include <chrono>
#include <string>
#include <vector>

#include "backend/desktop/Screenshot.h"
#include "engine/Audio.h"

namespace desktop {

// The base is constructed before shell_, so Session's constructor may keep this address but must
// not call through it.
DesktopSession::DesktopSession(const WindowOptions& options, RendererOptions rendererOptions,
                               std::unique_ptr<engine::AudioDevice> audio)
    : Session(options, rendererOptions, std::move(audio), &shell_) {}

void DesktopSession::AfterEvents() {
    if (placeMoved_ &&
        std::chrono::steady_clock::now() - placeMovedAt_ >= std::chrono::duration<double>(kPlaceSettles))
        SettlePlace();
}

void DesktopSession::HandleEvent(const SDL_Event& event, engine::Engine& engine) {
    Session::HandleEvent(event, engine);
    if (event.type == SDL_KEYDOWN && !event.key.repeat && event.key.keysym.sym == SDLK_F12)
        screenshots_.Press(renderer());
    if (event.type != SDL_WINDOWEVENT) return;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_RESIZED:
            // The player's doing (or the window manager's): SDL tells of the game's own changes only
            // as SIZE_CHANGED. Remembered once the drag is over.
            if (!window().fullscreen()) {
                placeMoved_ = true;
                // Further events restart the wait: moves at 0.0, 0.3 and 0.6 s are reported
                // together from 1.35 s on.
                placeMovedAt_ = std::chrono::steady_clock::now();
            }
            break;
        default:
            break;
    }
}

void DesktopSession::BeforeEngineFrame() {
    screenshots_.BeforeFrame(painter());
}

void DesktopSession::AfterEngineFrame() {
    screenshots_.AfterFrame(renderer(), painter());
    if (shell_.exports().AfterFrame(painter())) renderer().Invalidate();
}

void DesktopSession::SettlePlace() {
    if (!placeMoved_) return;
    // Cleared before the checks, so a move that ends minimised or full-screen is dropped, not
    // tried again later.
    placeMoved_ = false;
    if (!onPlaced || window().fullscreen() || window().minimized() || window().maximized()) return;
    const WindowArea place = window().place();
    if (!placeLeft_ && place == window().openedAt()) return;
    // From here on even a return to the opening place is reported.
    placeLeft_ = true;
    onPlaced(place);
}

bool DesktopSession::SaveScreenshot(engine::Engine& engine, const std::string& path, std::string& error) {
    // Without this, DrawFrame may skip an unchanged menu and leave ReadPixels no fresh back
    // buffer.
    renderer().Invalidate();
    painter().SetNoticeHidden(true);
    renderer().DrawFrame(engine);
    painter().SetNoticeHidden(false);
    int width = 0, height = 0;
    const std::vector<unsigned char> pixels = renderer().ReadPixels(width, height);
    return WritePng(path, pixels, width, height, error);
}

}  // namespace desktop
