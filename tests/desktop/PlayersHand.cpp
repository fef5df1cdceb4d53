#include "PlayersHand.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace desktop_testing {

PlayersHand::PlayersHand() : display_(XOpenDisplay(nullptr)) {}

PlayersHand::~PlayersHand() {
    if (display_) XCloseDisplay(display_);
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
