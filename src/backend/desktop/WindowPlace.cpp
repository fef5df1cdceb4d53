/*
 * Works out where the window opens and how large it is. Displays asks SDL what screens there are;
 * PlaceWindow takes that list with the remembered place and does pure arithmetic, so it needs no
 * video. It first looks for a display that still holds the remembered corner, then settles the
 * size, and goes to the first display of the list when none qualifies. FittingWindow supplies the
 * size whenever none was remembered.
 */
#include "backend/desktop/WindowPlace.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

// The overlap of two areas, empty (0 x 0) where they do not meet.
WindowArea Overlap(const WindowArea& a, const WindowArea& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Areas that only share an edge count as apart: one ending at x 1920 and one starting there
    // give an empty result.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

long long AreaOf(const WindowArea& a) {
    // Widened before multiplying, so that the product is not limited to the range of int.
    return static_cast<long long>(a.width) * a.height;
}

// A size no larger than the display and, where the display allows, no smaller than the least window.
RememberedPlace::Size Bounded(RememberedPlace::Size size, const DisplayArea& display) {
    // The display's limit is applied last and wins over the least window: on a display 300 wide
    // the result is 300, not 320.
    size.width = std::min(std::max(size.width, kMinWindowWidth), std::max(1, display.bounds.width));
    size.height = std::min(std::max(size.height, kMinWindowHeight), std::max(1, display.bounds.height));
    return size;
}

WindowArea CentredOn(const WindowArea& usable, RememberedPlace::Size size) {
    return {usable.x + (usable.width - size.width) / 2, usable.y + (usable.height - size.height) / 2,
            size.width, size.height};
}

}  // namespace

WindowArea FittingWindow(const DisplayArea& display) {
    const WindowArea& usable = display.usable;
    int width = static_cast<int>(std::floor(usable.width * kFittingShare));
    int height = static_cast<int>(std::floor(usable.height * kFittingShare));
    // The widest 16:9 that fits.
    const int wide = std::min(width, height * 16 / 9), high = wide * 9 / 16;
    // On a usable area of 1920 x 1040 the shares are 1728 x 936, and the widest 16:9 within them
    // is 1664 x 936. Where 16:9 would fall below the least window, the plain shares are kept and
    // Bounded raises them as needed.
    if (wide >= kMinWindowWidth && high >= kMinWindowHeight) {
        width = wide;
        height = high;
    }
    return CentredOn(usable, Bounded({width, height}, display));
}

WindowArea PlaceWindow(const RememberedPlace& remembered, const std::vector<DisplayArea>& displays) {
    if (displays.empty()) return {0, 0, 1280, 720};
    // The display the window was left on, if enough of its top edge is still on one.
    const DisplayArea* on = nullptr;
    if (remembered.corner) {
        const int width = remembered.size ? remembered.size->width : kGrabWidth;
        const int height = remembered.size ? remembered.size->height : kGrabHeight;
        const WindowArea window{remembered.corner->x, remembered.corner->y, width, height};
        const WindowArea top{window.x, window.y, width, std::min(height, kGrabHeight)};
        long long best = -1;
        for (const DisplayArea& display : displays) {
            const WindowArea grip = Overlap(top, display.usable);
            // A window smaller than the grab size needs only its own width or height showing, or
            // it could never qualify.
            if (grip.width < std::min(width, kGrabWidth) || grip.height < std::min(height, kGrabHeight))
                continue;
            const long long shown = AreaOf(Overlap(window, display.usable));
            // Strictly greater, so the earlier display in the list wins a tie.
            if (shown > best) {
                best = shown;
                on = &display;
            }
        }
    }
    const DisplayArea& display = on ? *on : displays.front();
    if (!remembered.size) {
        if (!on) return FittingWindow(display);
        const WindowArea fitting = FittingWindow(display);
        return {remembered.corner->x, remembered.corner->y, fitting.width, fitting.height};
    }
    // Cut to the usable area first; Bounded may then raise the size to the least window again,
    // even past the usable area.
    const RememberedPlace::Size size = Bounded({std::min(remembered.size->width, display.usable.width),
                                                std::min(remembered.size->height, display.usable.height)},
                                               display);
    if (!on) return CentredOn(display.usable, size);
    WindowArea place{remembered.corner->x, remembered.corner->y, size.width, size.height};
    if (size.width < remembered.size->width || size.height < remembered.size->height) {
        // Cut to the display: moved wholly onto it too.
        const WindowArea& usable = display.usable;
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // requires, when the size exceeds the usable area.
        place.x = std::clamp(place.x, usable.x, std::max(usable.x, usable.x + usable.width - size.width));
        place.y = std::clamp(place.y, usable.y, std::max(usable.y, usable.y + usable.height - size.height));
    }
    return place;
}

std::vector<DisplayArea> Displays() {
    std::vector<DisplayArea> displays;
    // A negative count, SDL's sign of failure, skips the loop and leaves the list empty.
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect bounds{}, usable{};
        if (SDL_GetDisplayBounds(i, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) continue;
        if (SDL_GetDisplayUsableBounds(i, &usable) != 0 || usable.w <= 0 || usable.h <= 0) usable = bounds;
        displays.push_back(
            {{bounds.x, bounds.y, bounds.w, bounds.h}, {usable.x, usable.y, usable.w, usable.h}});
    }
    return displays;
}

}  // namespace desktop
