// A window's place and size in screen units, and what was remembered of it from an earlier run.
#pragma once

#include <optional>

namespace desktop {

struct WindowArea {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WindowArea&) const = default;
};

// What was remembered of the window: its frame's top-left corner and the size of what it shows.
// Either may be missing.
struct RememberedPlace {
    struct Point {
        int x = 0, y = 0;
    };
    struct Size {
        int width = 0, height = 0;
    };
    std::optional<Point> corner;
    std::optional<Size> size;
};

}  // namespace desktop
