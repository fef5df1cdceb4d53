// The game's window on the web: the page's canvas (id "canvas") with a WebGL 2 context, through
// SDL2's Emscripten backend. The page's style sizes the canvas (the window's units are its CSS
// pixels); its drawing buffer follows that size and the screen's pixel density up to the canvas's
// pixel cap, and the browser scales it up to the page.
#include "backend/gl/Window.h"

#include <SDL.h>
#include <emscripten/html5.h>

#include <stdexcept>
#include <string>

#include "engine/Rendering.h"

namespace desktop {

namespace {

constexpr const char* kCanvas = "#canvas";

// At most one and a half pixels a CSS pixel and a full-HD screen's pixels in all. Measured on a phone
// held sideways at three pixels a point (844 x 390 CSS pixels), headless Chromium drawing with a
// software rasteriser on two cores: at the screen's full density (2532 x 1170) a level drew 7-8
// frames a second at Medium; with the buffer at two pixels a point (1688 x 780) only the lowest
// preset reached 30 (Low 22, Medium 15); at one and a half (1266 x 585) Low, with its shadows,
// drew 33 and the lowest 43, and the widgets, scaled up by the browser, still read cleanly.
constexpr engine::PixelCap kCanvasCap{1.5f, 1920L * 1080L};

}  // namespace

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
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    // Without SDL's own high density: it would size the buffer at the screen's full density. The
    // buffer's size is set in UpdateSize instead.
    window_ = SDL_CreateWindow(options.title.c_str(), 0, 0, static_cast<int>(cssWidth),
                               static_cast<int>(cssHeight), SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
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
    vsync_ = vsyncAsked_ = true;
    fullscreen_ = false;
    UpdateSize();
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::UpdateSize() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    double cssWidth = w, cssHeight = h;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const engine::PixelSize buffer = engine::RenderResolution::Buffer(
        cssWidth, cssHeight, emscripten_get_device_pixel_ratio(), kCanvasCap);
    int dw = 0, dh = 0;
    emscripten_get_canvas_element_size(kCanvas, &dw, &dh);
    // SDL sets the buffer to the page's size whenever the page changes size; it is set back here,
    // before anything is drawn at that size.
    if (dw != buffer.width || dh != buffer.height) {
        emscripten_set_canvas_element_size(kCanvas, buffer.width, buffer.height);
        dw = buffer.width;
        dh = buffer.height;
    }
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
        // The buffer keeps its cap (UpdateSize); the browser stretches it over the screen.
        strategy.canvasResolutionScaleMode = EMSCRIPTEN_FULLSCREEN_CANVAS_SCALE_NONE;
        strategy.filteringMode = EMSCRIPTEN_FULLSCREEN_FILTERING_DEFAULT;
        emscripten_request_fullscreen_strategy(kCanvas, 1, &strategy);
    } else {
        emscripten_exit_fullscreen();
    }
    UpdateSize();
}

// The browser paces the frames; there is nothing to ask.
void Window::SetVSync(bool) {}

bool Window::minimized() const {
    EmscriptenVisibilityChangeEvent state{};
    return emscripten_get_visibility_status(&state) == EMSCRIPTEN_RESULT_SUCCESS && state.hidden;
}

// A page goes full screen with the player's own touch (the page asks for it then), and the browser
// shows its frames when it will.
bool Window::offersFullScreen() const {
    return false;
}

bool Window::offersVSync() const {
    return false;
}

void Window::Swap() {}

}  // namespace desktop
