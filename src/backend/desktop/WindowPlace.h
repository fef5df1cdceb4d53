// Where the game's window opens on the desktop: a size that fits the display the player sees it on,
// centred there, or the size and place the player last left it at, where that still fits the
// displays there are now. Lengths are screen units, on the desktop that spans every display.
#pragma once

#include <vector>

#include "backend/gl/WindowArea.h"

namespace desktop {

// A display: all of it, and what the desktop leaves to windows (without its panels and docks).
struct DisplayArea {
    WindowArea bounds, usable;
};

// The least window the game opens (SDL keeps it from being made smaller).
inline constexpr int kMinWindowWidth = 320, kMinWindowHeight = 240;
// How much of a display's usable area a new window takes at most, each way.
inline constexpr double kFittingShare = 0.9;
// How much of a remembered window must still lie on a display for its place to be kept: enough of
// its top edge to grab it by.
inline constexpr int kGrabWidth = 96, kGrabHeight = 48;

// The window for a display that it has not been on: at most kFittingShare of its usable area each
// way, 16:9 (the menus' own shape) unless that would make it smaller than kMinWindow..., never
// larger than the display, centred on the usable area.
WindowArea FittingWindow(const DisplayArea& display);

// The window for this run. A remembered corner whose window would leave too little of itself on every
// display is dropped (the window is centred on the first display); a remembered size larger than the
// usable area of the display it comes to is cut to it, and the window moved onto that area. Without
// a remembered size the window fits its display. `displays` holds at least one.
WindowArea PlaceWindow(const RememberedPlace& remembered, const std::vector<DisplayArea>& displays);

// The displays there are (SDL's video must be running); none if SDL gives none.
std::vector<DisplayArea> Displays();

}  // namespace desktop
