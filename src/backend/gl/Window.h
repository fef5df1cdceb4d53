// The game's window and its OpenGL context, through SDL2: each build has its own (the desktop's window
// with an OpenGL 3.3 core context, backend/desktop/Window.cpp; the page's canvas with WebGL 2,
// backend/web/Window.cpp).
#pragma once

#include <string>

#include "backend/gl/WindowArea.h"
#include "engine/AppDescription.h"

struct SDL_Window;

namespace desktop {

struct WindowOptions {
    std::string title;          // the program's name (AppDescription::name)
    engine::PixelPicture icon;  // the program's icon (AppDescription::icon)
    int width = 1280;           // windowed size in screen units, centred on the display
    int height = 720;
    // Without a size (0 x 0): the window fits the display, or comes back as the player left it.
    RememberedPlace remembered;
    bool fullscreen = false;
    bool vsync = true;
};

class Window {
  public:
    // At most this many threads for a software rasteriser (LP_NUM_THREADS, unless already set).
    static constexpr unsigned kSoftwareThreads = 8;

    // Opens the window; throws std::runtime_error with a message for the player when there is no
    // display or no OpenGL 3.3.
    explicit Window(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window_; }
    void* glContext() const { return context_; }

    // What is drawn, in pixels (more than the window's screen units on a high-density screen).
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    // The window in screen units, the coordinates of mouse events.
    int width() const { return width_; }
    int height() const { return height_; }
    // Drawn pixels per window unit: what the game's sizes for a finger and an eye are measured in.
    // The drawable's own ratio, not the screen's density: the drawing buffer may be kept smaller.
    float density() const {
        return width_ > 0 && height_ > 0 && drawableHeight_ > 0
                   ? static_cast<float>(drawableHeight_) / static_cast<float>(height_)
                   : 1.0f;
    }
    // Reads the sizes again (after the window changed size); true if they changed.
    bool UpdateSize();

    bool fullscreen() const { return fullscreen_; }
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    // Whether the swap waits for the screen's refresh (the driver may still ignore it).
    bool vsync() const { return vsync_; }
    // Asks for the swap to wait for the refresh, or not to; what was last asked.
    void SetVSync(bool on);
    bool vsyncAsked() const { return vsyncAsked_; }
    bool minimized() const;
    // Whether the game can put itself on the whole screen and have the swap wait for the refresh.
    bool offersFullScreen() const;
    bool offersVSync() const;

    void Swap();

    // The desktop's only (a page has no place of its own): where the window is on the desktop, its
    // frame's top-left corner (the window manager's title bar and borders included) and the size of
    // what it shows, in screen units.
    WindowArea place() const;
    // Its place as it opened, before any full screen.
    const WindowArea& openedAt() const { return openedAt_; }
    bool maximized() const;

  private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int drawableWidth_ = 0, drawableHeight_ = 0, width_ = 0, height_ = 0;
    bool fullscreen_ = false;
    bool vsync_ = false;
    bool vsyncAsked_ = false;
    int windowedWidth_ = 0, windowedHeight_ = 0;  // where to go back to from full screen
    int windowedX_ = 0, windowedY_ = 0;
    WindowArea openedAt_;
};

}  // namespace desktop
