// Everything the game needs of the desktop, opened together and closed in the right order: the
// window, the renderer with its widget painter, the input, the sound card and the system shell.
// It also knows what the window's own events mean: quitting, full screen, pausing a game that the
// player has left, where the player put the window, and the screenshot key.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "backend/desktop/DesktopShell.h"
#include "backend/desktop/DisplayControl.h"
#include "backend/desktop/FramePacer.h"
#include "backend/desktop/GlRenderer.h"
#include "backend/desktop/ScreenshotKey.h"
#include "backend/desktop/SdlInput.h"
#include "backend/desktop/UiPainter.h"
#include "backend/desktop/Window.h"
#include "engine/Platform.h"

union SDL_Event;

namespace engine {
class AudioDevice;
class Engine;
}  // namespace engine

namespace desktop {

class DesktopSession {
  public:
    // Throws std::runtime_error with a message for the player if the window cannot open.
    // Without `audio` the sound card is opened (or a silent device stands in).
    explicit DesktopSession(const WindowOptions& options, RendererOptions rendererOptions = {},
                            std::unique_ptr<engine::AudioDevice> audio = nullptr);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // The seams for an engine that runs on this desktop.
    engine::Platform platform();

    // Takes every waiting window event.
    void PumpEvents(engine::Engine& engine);
    void HandleEvent(const SDL_Event& event, engine::Engine& engine);
    // One frame of `seconds` real time: what the player did to the widgets, the engine's frame, and
    // the new picture on the screen, shown no earlier than `presentAt` (when given; see Present), so
    // that pictures reach the screen at an even pace however long each took to make, as a display's
    // refresh would pace them. Nothing is swapped when nothing was drawn.
    PresentTiming Frame(engine::Engine& engine, float seconds,
                        std::chrono::steady_clock::time_point presentAt = {});
    // Draws the frame as it stands and saves it as a PNG picture; false with `error` set on failure.
    bool SaveScreenshot(engine::Engine& engine, const std::string& path, std::string& error);

    Window& window() { return *window_; }
    UiPainter& painter() { return *painter_; }
    GlRenderer& renderer() { return *renderer_; }
    SdlInput& input() { return *input_; }
    engine::AudioDevice& audio() { return *audio_; }

    // What the game does when the player leaves its window (it loses the focus or is minimised), carried
    // out between frames: a game pauses itself.
    std::function<void()> onLeft;

    // What the game does with the window's place (Window::place) once the player has moved or resized
    // the window and left it so for kPlaceSettles seconds: once for a whole drag. Not told while the
    // window is on the whole screen, minimised or maximised, nor of the place the window opened at
    // (where a window manager, framing it, moves it there again) before the player first leaves it.
    std::function<void(const WindowArea&)> onPlaced;
    static constexpr double kPlaceSettles = 0.75;
    // Tells onPlaced now of a move or resize that has not settled yet (at quit).
    void SettlePlace();

    // F12 (see ScreenshotKey); it does nothing until given a folder.
    ScreenshotKey& screenshots() { return screenshots_; }
    // Files the game exports (see FileExport); nothing is exported until given a folder.
    FileExport& exports() { return shell_.exports(); }

  private:
    std::unique_ptr<Window> window_;
    std::unique_ptr<UiPainter> painter_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<SdlInput> input_;
    std::unique_ptr<engine::AudioDevice> audio_;
    DesktopShell shell_;
    std::unique_ptr<DisplayControl> display_;
    bool hadFocus_ = false;
    bool placeLeft_ = false;  // the player has moved the window from where it opened
    bool placeMoved_ = false;
    std::chrono::steady_clock::time_point placeMovedAt_{};
    ScreenshotKey screenshots_;
};

}  // namespace desktop
