#include "backend/desktop/DesktopSession.h"

#include <SDL.h>

#include <chrono>
#include <string>

#include "backend/desktop/OpenAlDevice.h"
#include "backend/desktop/Screenshot.h"
#include "engine/Audio.h"
#include "engine/Display.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/UI.h"
#include "engine/UiLayout.h"

namespace desktop {

DesktopSession::DesktopSession(const WindowOptions& options, RendererOptions rendererOptions,
                               std::unique_ptr<engine::AudioDevice> audio) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) throw std::runtime_error(SDL_GetError());
    window_ = std::make_unique<Window>(options);
    painter_ = std::make_unique<UiPainter>(*window_);
    renderer_ = std::make_unique<GlRenderer>(*window_, *painter_, rendererOptions);
    UiPainter* painter = painter_.get();
    input_ = std::make_unique<SdlInput>(
        *window_, SdlInput::Gate{[painter](engine::Vector2 p) { return painter->CapturesPoint(p); },
                                 [painter] { return painter->WantsKeyboard(); },
                                 [painter] { return painter->Navigating(); }});
    audio_ = audio ? std::move(audio) : OpenAudioDevice();
    display_ = std::make_unique<DisplayControl>(*window_, *renderer_, *painter_);
}

DesktopSession::~DesktopSession() {
    display_.reset();
    audio_.reset();
    input_.reset();
    renderer_.reset();
    painter_.reset();
    window_.reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

engine::Platform DesktopSession::platform() {
    engine::Platform p;
    p.input = input_.get();
    p.audio = audio_.get();
    p.renderer = renderer_.get();
    p.shell = &shell_;
    p.screenWidth = window_->drawableWidth();
    p.screenHeight = window_->drawableHeight();
    p.screenDensity = window_->density();
    p.drawnInSoftware = renderer_->software();
    p.tiltSensor = input_->hasSensor();
    p.display = display_.get();
    return p;
}

void DesktopSession::PumpEvents(engine::Engine& engine) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event, engine);
    if (placeMoved_ &&
        std::chrono::steady_clock::now() - placeMovedAt_ >= std::chrono::duration<double>(kPlaceSettles))
        SettlePlace();
    // Whatever changed the window's size (the player, full screen, the window manager or none), the
    // game lays itself out for the size it has.
    window_->UpdateSize();
    if (engine::Screen::width() != window_->drawableWidth() ||
        engine::Screen::height() != window_->drawableHeight() ||
        engine::Screen::density() != window_->density()) {
        engine::Screen::SetSize(window_->drawableWidth(), window_->drawableHeight(), window_->density());
        renderer_->Invalidate();
    }
}

void DesktopSession::HandleEvent(const SDL_Event& event, engine::Engine& engine) {
    painter_->ProcessEvent(event);
    input_->ProcessEvent(event);
    if (event.type == SDL_QUIT) engine.RequestQuit();
    if (event.type == SDL_KEYDOWN && !event.key.repeat &&
        (event.key.keysym.sym == SDLK_F11 ||
         (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)))) {
        window_->ToggleFullscreen();
        renderer_->Invalidate();
        // The player's full-screen setting follows the key.
        engine::Display::FullScreenChanged(window_->fullscreen());
    }
    if (event.type == SDL_KEYDOWN && !event.key.repeat && event.key.keysym.sym == SDLK_F12)
        screenshots_.Press(*renderer_);
    if (event.type != SDL_WINDOWEVENT) return;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            renderer_->Invalidate();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            hadFocus_ = true;
            break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_RESIZED:
            // The player's doing (or the window manager's): SDL tells of the game's own changes only
            // as SIZE_CHANGED. Remembered once the drag is over.
            if (!window_->fullscreen()) {
                placeMoved_ = true;
                placeMovedAt_ = std::chrono::steady_clock::now();
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            // A game left alone pauses, as the back key would. (A focus lost before the window ever
            // had it is no leaving.)
            if (!hadFocus_ && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) break;
            hadFocus_ = false;
            input_->ReleaseAll();
            if (onLeft) painter_->QueueAction(onLeft);
            break;
        default:
            break;
    }
}

PresentTiming DesktopSession::Frame(engine::Engine& engine, float seconds,
                                    std::chrono::steady_clock::time_point presentAt) {
    const auto begin = std::chrono::steady_clock::now();
    painter_->RunActions();
    screenshots_.BeforeFrame(*painter_);
    engine.Frame(seconds);
    screenshots_.AfterFrame(*renderer_, *painter_);
    if (shell_.exports().AfterFrame(*painter_)) renderer_->Invalidate();
    PresentTiming timing;
    if (renderer_->drawn())
        timing = Present(
            presentAt, [this] { renderer_->Flush(); }, [this] { window_->Swap(); });
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    painter_->CountFrame(seconds, took - timing.waited);
    return timing;
}

void DesktopSession::SettlePlace() {
    if (!placeMoved_) return;
    placeMoved_ = false;
    if (!onPlaced || window_->fullscreen() || window_->minimized() || window_->maximized()) return;
    const WindowArea place = window_->place();
    if (!placeLeft_ && place == window_->openedAt()) return;
    placeLeft_ = true;
    onPlaced(place);
}

bool DesktopSession::SaveScreenshot(engine::Engine& engine, const std::string& path, std::string& error) {
    renderer_->Invalidate();
    painter_->SetNoticeHidden(true);
    renderer_->DrawFrame(engine);
    painter_->SetNoticeHidden(false);
    int width = 0, height = 0;
    const std::vector<unsigned char> pixels = renderer_->ReadPixels(width, height);
    return WritePng(path, pixels, width, height, error);
}

}  // namespace desktop
