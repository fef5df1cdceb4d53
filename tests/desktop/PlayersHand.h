// What a window manager does when the player drags a window's edge or its title bar: the window moved
// and resized by another client of the display (X11), not by the game.
#pragma once

#include "backend/desktop/WindowPlace.h"

struct SDL_Window;
struct _XDisplay;

namespace desktop_testing {

class PlayersHand {
  public:
    PlayersHand();  // a connection to the display DISPLAY names
    ~PlayersHand();
    PlayersHand(const PlayersHand&) = delete;
    PlayersHand& operator=(const PlayersHand&) = delete;

    bool ready() const { return display_ != nullptr; }
    // Moves and resizes the window, and waits until the display has done it; false if it cannot.
    bool MoveTo(SDL_Window* window, const desktop::WindowArea& area);
    // What a window manager does as it puts its frame around a window that has just opened: it says
    // how thick the frame is (_NET_FRAME_EXTENTS) and moves the window inside it, the frame's corner
    // where the window's was. False if it cannot.
    bool Frame(SDL_Window* window, int left, int top);

  private:
    _XDisplay* display_;
};

}  // namespace desktop_testing
