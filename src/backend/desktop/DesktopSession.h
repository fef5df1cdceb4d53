// The game's session on the desktop: what every build has (backend/gl/Session.h), with the
// desktop's system shell, where the player put the window, and the screenshot key.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backend/desktop/DesktopShell.h"
#include "backend/desktop/ScreenshotKey.h"
#include "backend/gl/Session.h"

namespace desktop {

class DesktopSession final : public Session {
  public:
    // Throws std::runtime_error with a message for the player if the window cannot open.
    // Without `audio` the sound card is opened (or a silent device stands in).
    explicit DesktopSession(const WindowOptions& options, RendererOptions rendererOptions = {},
                            std::unique_ptr<engine::AudioDevice> audio = nullptr);

    void HandleEvent(const SDL_Event& event, engine::Engine& engine) override;
    // Draws the frame as it stands and saves it as a PNG picture; false with `error` set on failure.
    bool SaveScreenshot(engine::Engine& engine, const std::string& path, std::string& error);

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
    void AfterEvents() override;
    void BeforeEngineFrame() override;
    void AfterEngineFrame() override;

    DesktopShell shell_;
    bool placeLeft_ = false;  // the player has moved the window from where it opened
    bool placeMoved_ = false;
    std::chrono::steady_clock::time_point placeMovedAt_{};
    ScreenshotKey screenshots_;
};

}  // namespace desktop
