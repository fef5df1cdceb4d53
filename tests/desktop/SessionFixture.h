// A desktop session on the virtual display with an engine on it: a small window, no sound card,
// settings kept in memory. Events are handed to the session as the window would deliver them.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "VirtualDisplay.h"
#include "WindowEvents.h"
#include "backend/desktop/DesktopSession.h"
#include "engine/Audio.h"
#include "engine/Engine.h"

namespace desktop_testing {

class SessionTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;

    void SetUp() override {
        if (const std::string why = UseVirtualDisplay(); !why.empty()) SKIP_TEST_BECAUSE(why);
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        desktop::WindowOptions options;
        options.title = "Icefloe test";
        options.width = kWidth;
        options.height = kHeight;
        options.vsync = false;
        options.fullscreen = startFullscreen_;
        session_ = std::make_unique<desktop::DesktopSession>(options, rendererOptions_,
                                                             std::make_unique<engine::SilentAudioDevice>());
        engine::EngineConfig config;
        config.platform = session_->platform();
        config.logToStderr = false;
        engine_ = std::make_unique<engine::Engine>(std::move(config));
        // Whatever the window system sent while the window opened is not part of a test.
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }

    void TearDown() override {
        engine_.reset();
        session_.reset();
        SDL_Quit();
    }

    bool startFullscreen_ = false;  // a fixture may open its window on the whole screen

    engine::Engine& engine() { return *engine_; }
    desktop::DesktopSession& session() { return *session_; }

    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) session_->Frame(*engine_, 1.0f / 60.0f);
    }

  public:
    // The window's pixels as last drawn, RGBA, top row first.
    struct Picture {
        std::vector<unsigned char> pixels;
        int width = 0, height = 0;
        // (x, y) in pixels from the top-left corner.
        const unsigned char* At(int x, int y) const {
            return pixels.data() +
                   (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        }
    };

  protected:
    Picture Read() {
        Picture p;
        p.pixels = session_->renderer().ReadPixels(p.width, p.height);
        return p;
    }

    // Window events, in window coordinates (origin top-left).
    void Move(int x, int y) {
        session_->HandleEvent(MouseMotion(session_->window().handle(), x, y), *engine_);
    }
    void Button(int x, int y, bool down) {
        session_->HandleEvent(MouseButton(session_->window().handle(), x, y, down), *engine_);
    }
    void Key(SDL_Keycode key, SDL_Scancode code, bool down) {
        session_->HandleEvent(KeyEvent(session_->window().handle(), key, code, down), *engine_);
    }
    void Type(const char* text) {
        session_->HandleEvent(TextInput(session_->window().handle(), text), *engine_);
    }
    void WindowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(session_->window().handle());
        e.window.event = static_cast<Uint8>(id);
        session_->HandleEvent(e, *engine_);
    }

    desktop::RendererOptions rendererOptions_;
    std::unique_ptr<desktop::DesktopSession> session_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace desktop_testing
