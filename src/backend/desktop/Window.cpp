#include "backend/desktop/Window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace desktop {

namespace {

// The window icon, painted in code like the rest of the game's pictures: a walrus head on an ice
// floe in a round patch of sea.
void SetIcon(SDL_Window* window) {
    constexpr int size = 64;
    std::vector<uint32_t> pixels(size * size, 0);
    auto blend = [](uint32_t under, float r, float g, float b, float a) {
        const float ur = static_cast<float>(under & 0xFF) / 255.0f,
                    ug = static_cast<float>((under >> 8) & 0xFF) / 255.0f;
        const float ub = static_cast<float>((under >> 16) & 0xFF) / 255.0f,
                    ua = static_cast<float>(under >> 24) / 255.0f;
        const float oa = a + ua * (1 - a);
        auto mix = [&](float top, float bottom) {
            return oa > 0 ? (top * a + bottom * ua * (1 - a)) / oa : 0.0f;
        };
        auto byte = [](float v) {
            return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        return byte(mix(r, ur)) | byte(mix(g, ug)) << 8 | byte(mix(b, ub)) << 16 | byte(oa) << 24;
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            uint32_t& p = pixels[static_cast<size_t>(y * size + x)];
            auto cover = [](float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); };
            p = blend(p, 0.10f, 0.38f, 0.62f, cover(std::hypot(px - 32, py - 32) - 30));
            p = blend(p, 0.93f, 0.97f, 1.0f, cover((std::hypot((px - 32) / 24, (py - 46) / 8) - 1) * 8));
            p = blend(p, 0.48f, 0.33f, 0.24f, cover(std::hypot(px - 32, py - 30) - 14));
            p = blend(p, 0.1f, 0.08f, 0.07f, cover(std::hypot(px - 27, py - 26) - 2));
            p = blend(p, 0.1f, 0.08f, 0.07f, cover(std::hypot(px - 37, py - 26) - 2));
            const bool tusk = py > 34 && py < 46 && (std::abs(px - 29) < 1.5f || std::abs(px - 35) < 1.5f);
            if (tusk) p = blend(p, 1, 1, 0.95f, 1);
        }
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

// In sanitizer builds: the graphics driver that the context loaded stays loaded to the end, so
// that the leak report at exit can name the library its remaining blocks belong to (the report's
// suppressions go by library; an unloaded one has no name).
void KeepLoadedLibraries() {
#if defined(__SANITIZE_ADDRESS__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0])
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

// True where the window lives on an X display that no window manager runs on (a virtual display, a
// bare X session): nothing would then carry out a request for full screen, which SDL leaves to the
// window manager. A running manager owns the WM_Sn selection of its screen.
bool WithoutWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    char selection[32];
    std::snprintf(selection, sizeof selection, "WM_S%d", DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, selection, False)) == None;
#else
    (void)window;
    return false;
#endif
}

}  // namespace

Window::Window(const WindowOptions& options) {
#ifndef __EMSCRIPTEN__
    // Mesa's software rasteriser starts a thread for every processor. Past eight the game's frames
    // gain nothing from more (measured at 1280x720, on a machine shared with other work they came
    // out slower), while waking each of them costs the game's own thread time at every picture. Only
    // that rasteriser reads the setting, before its graphics start; a player's own is kept.
    if (std::thread::hardware_concurrency() > kSoftwareThreads)
        setenv("LP_NUM_THREADS", std::to_string(kSoftwareThreads).c_str(), 0);
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("The game's window cannot open (no display?): ") +
                                 SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The scene is drawn straight into the window when no multisampling or render scale is asked for.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    // A window that starts on the whole screen opens as a window first and is then switched the way
    // F11 switches it: where no window manager runs, asking for full screen at creation reports the
    // display's size while the window stays as large as it was made.
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // A size asked for (the command line's) is kept; without one the window fits its display.
    const bool sized = options.width > 0 && options.height > 0;
    const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    WindowArea area{centred, centred, sized ? std::max(kMinWindowWidth, options.width) : 1280,
                    sized ? std::max(kMinWindowHeight, options.height) : 720};
    if (!sized) {
        const std::vector<DisplayArea> displays = Displays();
        if (!displays.empty()) area = PlaceWindow(options.remembered, displays);
    }
    window_ = SDL_CreateWindow(options.title.c_str(), area.x, area.y, area.width, area.height, flags);
    if (!window_) {
        const std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("The game's window cannot open: " + error);
    }
    SDL_SetWindowMinimumSize(window_, kMinWindowWidth, kMinWindowHeight);
    openedAt_ = place();
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        const std::string error = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("The game needs OpenGL 3.3, which this system does not offer: " + error);
    }
    SDL_GL_MakeCurrent(window_, context_);
    KeepLoadedLibraries();
    SetVSync(options.vsync);
    fullscreen_ = false;
    SetIcon(window_);
    if (options.fullscreen) SetFullscreen(true);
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
    return changed;
}

void Window::SetFullscreen(bool on) {
    if (on == fullscreen_) return;
    if (on) {
        SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    }
    if (WithoutWindowManager(window_)) {
        // Nobody to ask: the window itself covers its display, without a frame, and comes back.
        SDL_Rect display{};
        if (on && SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0)
            return;
        SDL_SetWindowBordered(window_, on ? SDL_FALSE : SDL_TRUE);
        if (on) {
            SDL_SetWindowPosition(window_, display.x, display.y);
            SDL_SetWindowSize(window_, display.w, display.h);
        } else {
            SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
            SDL_SetWindowPosition(window_, windowedX_, windowedY_);
        }
    } else if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        return;
    }
    fullscreen_ = on;
}

void Window::SetVSync(bool on) {
    vsyncAsked_ = on;
    // Adaptive sync where the driver has it, plain sync otherwise.
    vsync_ = on && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (!on) SDL_GL_SetSwapInterval(0);
}

bool Window::minimized() const {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace desktop
