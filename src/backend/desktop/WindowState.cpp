// The window's place and state as SDL reports them: the same for the desktop's window and the page's
// canvas (backend/web/Window.cpp), apart from the rest of each.
#include <SDL.h>

#include "backend/desktop/Window.h"

namespace desktop {

WindowArea Window::place() const {
    int x = 0, y = 0, width = 0, height = 0, top = 0, left = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &width, &height);
    // Without a window manager (or one that does not say) there is no frame around the window.
    if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) != 0) top = left = 0;
    return {x - left, y - top, width, height};
}

bool Window::maximized() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0;
}

}  // namespace desktop
