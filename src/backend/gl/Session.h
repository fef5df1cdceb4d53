// What the game needs of the machine it runs on, opened together and closed in the right order: the
// window, the renderer with its widget painter, the input, the sound and the player's display
// choices. It knows what the window's own events mean in every build: quitting, full screen, pausing a
// game that the player has left. A platform's session adds its own (backend/desktop/DesktopSession.h).
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "backend/gl/DisplayControl.h"
#include "backend/gl/FramePacer.h"
#include "backend/gl/GlRenderer.h"
#include "backend/gl/SdlInput.h"
#include "backend/gl/UiPainter.h"
#include "backend/gl/Window.h"
#include "engine/Platform.h"

union SDL_Event;

namespace engine {
class AudioDevice;
class Engine;
}  // namespace engine

namespace desktop {

class Session {
  public:
    // Throws std::runtime_error with a message for the player if the window cannot open.
    // Without `audio` the sound card is opened (or a silent device stands in). `shell` is the
    // platform's system around the game (web pages), if it has one to give.
    explicit Session(const WindowOptions& options, RendererOptions rendererOptions = {},
                     std::unique_ptr<engine::AudioDevice> audio = nullptr,
                     engine::SystemShell* shell = nullptr);
    virtual ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The seams for an engine that runs here.
    engine::Platform platform();

    // Takes every waiting window event.
    void PumpEvents(engine::Engine& engine);
    virtual void HandleEvent(const SDL_Event& event, engine::Engine& engine);
    // One frame of `seconds` real time: what the player did to the widgets, the engine's frame, and
    // the new picture on the screen, shown no earlier than `presentAt` (when given; see Present), so
    // that pictures reach the screen at an even pace however long each took to make, as a display's
    // refresh would pace them. Nothing is swapped when nothing was drawn.
    PresentTiming Frame(engine::Engine& engine, float seconds,
                        std::chrono::steady_clock::time_point presentAt = {});

    Window& window() { return *window_; }
    UiPainter& painter() { return *painter_; }
    GlRenderer& renderer() { return *renderer_; }
    SdlInput& input() { return *input_; }
    engine::AudioDevice& audio() { return *audio_; }

    // What the game does when the player leaves its window (it loses the focus or is minimised), carried
    // out between frames: a game pauses itself.
    std::function<void()> onLeft;

  protected:
    // After the waiting events, before the game is laid out for the window's size.
    virtual void AfterEvents() {}
    // Just before and after the engine's frame.
    virtual void BeforeEngineFrame() {}
    virtual void AfterEngineFrame() {}

  private:
    std::unique_ptr<Window> window_;
    std::unique_ptr<UiPainter> painter_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<SdlInput> input_;
    std::unique_ptr<engine::AudioDevice> audio_;
    engine::SystemShell* shell_ = nullptr;
    std::unique_ptr<DisplayControl> display_;
    bool hadFocus_ = false;
};

}  // namespace desktop
