// The named pictures that images show (Image::sprite): each is a few shapes that the game's content
// registers once and the backend draws into the image's rectangle. A sprite name without a picture
// draws as a plain panel of the image's colour, and the painter reports it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

// One shape of a picture. Points run from (0, 0) at the bottom-left to (1, 1) at the top-right of the
// picture's box; radii, roundings and line widths are in units of the box's height.
struct PictureShape {
    enum class Kind {
        Polygon,    // a convex polygon through `points`
        Triangles,  // filled triangles, three points each (for shapes that are not convex)
        Circle,     // a disc (or a ring, with a line width) round `points[0]` with `radius`
        Box,        // the rectangle from `points[0]` to `points[1]`, corners rounded by `radius`
        Gradient,   // the rectangle from `points[0]` to `points[1]`, `color` at the bottom, `top` at the top
        Line,       // a stroke through `points` (closed when `closed`)
    };
    Kind kind = Kind::Polygon;
    std::vector<Vector2> points;
    float radius = 0;
    float lineWidth = 0;  // 0: filled
    bool closed = false;
    Color color = Color::white();
    Color top = Color::white();  // the upper colour of a gradient
    // Multiplied by the image's colour (a tint, such as the orange of an earned star's slot); shapes
    // that keep their own colours say false.
    bool tinted = true;
};

struct Picture {
    std::vector<PictureShape> shapes;
    // Width over height to keep (the picture is centred in its image); 0: stretched over the image.
    float aspect = 0;
};

class Pictures {
  public:
    static void Register(std::string name, Picture picture);
    static const Picture* Find(std::string_view name);
    static std::vector<std::string> Names();
};

}  // namespace engine
