/*
 * Moves and resizes an SDL window over an X11 connection of its own, separate from the game's.
 * Both requests take the window's X11 id from SDL, return false without a display or an X11
 * window, and end in XSync, so the server has processed them before the caller goes on.
 */
#include "PlayersHand.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>

namespace desktop_testing {

PlayersHand::PlayersHand() : display_(XOpenDisplay(nullptr)) {}

PlayersHand::~PlayersHand() {
    if (display_) XCloseDisplay(display_);
}

namespace {

unsigned long X11Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

}  // namespace

bool PlayersHand::Frame(SDL_Window* window, int left, int top) {
    const unsigned long xwindow = X11Window(window);
    if (!display_ || !xwindow) return false;
    XWindowAttributes at{};
    ::Window child = 0;
    int x = 0, y = 0;
    // Attributes give a position relative to the parent, so the window's origin is translated to
    // root coordinates instead.
    if (!XGetWindowAttributes(display_, xwindow, &at) ||
        !XTranslateCoordinates(display_, xwindow, at.root, 0, 0, &x, &y, &child))
        return false;
    // Left, right, top, bottom.
    const long extents[4] = {left, left, top, left};
    // Format 32 takes an array of long, even where long has 64 bits.
    XChangeProperty(display_, xwindow, XInternAtom(display_, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(extents), 4);
    // With left 4 and top 20, a window at (100, 50) goes to (104, 70).
    XMoveWindow(display_, xwindow, x + left, y + top);
    XSync(display_, False);
    return true;
}

bool PlayersHand::MoveTo(SDL_Window* window, const desktop::WindowArea& area) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!display_ || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XMoveResizeWindow(display_, info.info.x11.window, area.x, area.y, static_cast<unsigned>(area.width),
                      static_cast<unsigned>(area.height));
    XSync(display_, False);
    return true;
}

}  // namespace desktop_testing
