// The game's window on the web: the page's canvas (id "canvas") with a WebGL 2 context, through
// SDL2's Emscripten backend. The page's style sizes the canvas; SDL follows it (and the screen's
// pixel density) whenever the browser's window changes size.
#include "backend/desktop/Window.h"

#include <SDL.h>
#include <emscripten/html5.h>

#include <stdexcept>
#include <string>

namespace desktop {

Window::Window(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("The game's canvas cannot open: ") + SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    double cssWidth = options.width, cssHeight = options.height;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    window_ =
        SDL_CreateWindow(options.title.c_str(), 0, 0, static_cast<int>(cssWidth), static_cast<int>(cssHeight),
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        const std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("The game's canvas cannot open: " + error);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        const std::string error = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("The game needs WebGL 2, which this browser does not offer: " + error);
    }
    SDL_GL_MakeCurrent(window_, context_);
    // The browser shows a frame when the page's animation callback returns: the swap never waits.
    vsync_ = true;
    fullscreen_ = false;
    UpdateSize();
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::UpdateSize() {
    int dw = 0, dh = 0, w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    SDL_GetWindowSize(window_, &w, &h);
    const bool changed = dw != drawableWidth_ || dh != drawableHeight_ || w != width_ || h != height_;
    drawableWidth_ = dw;
    drawableHeight_ = dh;
    width_ = w;
    height_ = h;
    EmscriptenFullscreenChangeEvent state{};
    if (emscripten_get_fullscreen_status(&state) == EMSCRIPTEN_RESULT_SUCCESS)
        fullscreen_ = state.isFullscreen;
    return changed;
}

void Window::SetFullscreen(bool on) {
    // Browsers allow full screen only from the player's own touch or key press; the page asks for it
    // there (web/shell.html). From the game a request waits for the next such press.
    if (on) {
        EmscriptenFullscreenStrategy strategy{};
        strategy.scaleMode = EMSCRIPTEN_FULLSCREEN_SCALE_STRETCH;
        strategy.canvasResolutionScaleMode = EMSCRIPTEN_FULLSCREEN_CANVAS_SCALE_HIDEF;
        strategy.filteringMode = EMSCRIPTEN_FULLSCREEN_FILTERING_DEFAULT;
        emscripten_request_fullscreen_strategy("#canvas", 1, &strategy);
    } else {
        emscripten_exit_fullscreen();
    }
    UpdateSize();
}

bool Window::minimized() const {
    EmscriptenVisibilityChangeEvent state{};
    return emscripten_get_visibility_status(&state) == EMSCRIPTEN_RESULT_SUCCESS && state.hidden;
}

void Window::Swap() {}

}  // namespace desktop
