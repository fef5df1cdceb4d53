#include "content/Logo.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Math.h"

namespace content {

using engine::Color;
using engine::Picture;
using engine::PictureShape;
using engine::Vector2;
using Polygon = std::vector<Vector2>;

namespace {

// The picture's width over its height; shapes are laid out in units of its height.
constexpr float kAspect = 1000.0f / 280.0f;
// Letters are drawn in units of their own height: strokes this thick, corners cut this far.
constexpr float kStroke = 0.25f;
constexpr float kHalf = kStroke / 2;
constexpr float kCut = 0.22f;
constexpr float kGap = 0.13f;

const Color kRim{0.03f, 0.11f, 0.24f, 1};
const Color kShadow{0.1f, 0.24f, 0.42f, 1};
const Color kIceLow{0.42f, 0.74f, 0.93f, 1};
const Color kIceHigh{0.8f, 0.94f, 1.0f, 1};
const Color kSnow{1, 1, 1, 1};
const Color kFloeTop{0.9f, 0.96f, 1.0f, 1};
const Color kFloeSide{0.36f, 0.63f, 0.84f, 1};

Vector2 Perpendicular(Vector2 d) {
    return {-d.y, d.x};
}

// A stroke of the letters' thickness along `points`, as one four-cornered piece per segment, mitred
// where two segments meet so that the pieces tile without gaps; square and flush at open ends.
std::vector<Polygon> Stroke(const std::vector<Vector2>& points, bool closed) {
    const size_t n = points.size();
    std::vector<Vector2> left(n), right(n);
    for (size_t i = 0; i < n; ++i) {
        const bool first = i == 0 && !closed, last = i + 1 == n && !closed;
        const Vector2 p = points[i];
        const Vector2 before = points[(i + n - 1) % n], after = points[(i + 1) % n];
        const Vector2 in = Perpendicular((first ? after - p : p - before).normalized());
        const Vector2 out = Perpendicular((last ? p - before : after - p).normalized());
        const Vector2 miter = (in + out).normalized();
        const float length = kHalf / std::max(0.3f, miter.x * in.x + miter.y * in.y);
        left[i] = p + miter * length;
        right[i] = p - miter * length;
    }
    std::vector<Polygon> pieces;
    for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
        const size_t j = (i + 1) % n;
        pieces.push_back({left[i], left[j], right[j], right[i]});
    }
    return pieces;
}

// The strokes of one letter, `width` wide and 1 high, from its bottom-left corner.
struct Letter {
    float width;
    std::vector<Polygon> pieces;
};

Letter MakeLetter(char c) {
    const float h = kHalf, k = kCut;
    Letter l;
    auto add = [&l](const std::vector<Vector2>& points, bool closed = false) {
        for (Polygon& p : Stroke(points, closed)) l.pieces.push_back(std::move(p));
    };
    switch (c) {
        case 'I':
            l.width = kStroke;
            add({{h, 0}, {h, 1}});
            break;
        case 'C':
            l.width = 0.7f;
            add({{l.width, 1 - h}, {h + k, 1 - h}, {h, 1 - h - k}, {h, h + k}, {h + k, h}, {l.width, h}});
            break;
        case 'E':
            l.width = 0.6f;
            add({{l.width, 1 - h}, {h, 1 - h}, {h, h}, {l.width, h}});
            add({{h, 0.5f}, {l.width * 0.86f, 0.5f}});
            break;
        case 'F':
            l.width = 0.58f;
            add({{l.width, 1 - h}, {h, 1 - h}, {h, 0}});
            add({{h, 0.52f}, {l.width * 0.84f, 0.52f}});
            break;
        case 'L':
            l.width = 0.56f;
            add({{h, 1}, {h, h}, {l.width, h}});
            break;
        case 'O':
        default: {
            l.width = 0.8f;
            const float w = l.width;
            add({{h + k, 1 - h},
                 {w - h - k, 1 - h},
                 {w - h, 1 - h - k},
                 {w - h, h + k},
                 {w - h - k, h},
                 {h + k, h},
                 {h, h + k},
                 {h, 1 - h - k}},
                true);
            break;
        }
    }
    return l;
}

// The part of a convex polygon above (or below) the height `y`.
Polygon Clip(const Polygon& p, float y, bool above) {
    Polygon out;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2 a = p[i], b = p[(i + 1) % p.size()];
        const bool ina = above ? a.y >= y : a.y <= y, inb = above ? b.y >= y : b.y <= y;
        if (ina) out.push_back(a);
        if (ina != inb) {
            const float t = (y - a.y) / (b.y - a.y);
            out.push_back({a.x + (b.x - a.x) * t, y});
        }
    }
    return out;
}

// The smallest convex polygon round `points` (counter-clockwise).
Polygon Hull(std::vector<Vector2> points) {
    std::sort(points.begin(), points.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](Vector2 o, Vector2 a, Vector2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    Polygon hull(points.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) --k;
        hull[k++] = points[i - 1];
    }
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

// A shape of the picture from a polygon in height units: smoothed at its edges, or (for the pieces
// that lie edge to edge inside a letter) as plain triangles, whose seams do not show.
PictureShape Shape(const Polygon& p, Color color, bool seamless = false) {
    PictureShape s;
    s.kind = seamless ? engine::PictureShape::Kind::Triangles : engine::PictureShape::Kind::Polygon;
    auto at = [](Vector2 v) { return Vector2{v.x / kAspect, v.y}; };
    if (seamless) {
        for (size_t i = 1; i + 1 < p.size(); ++i)
            for (const Vector2 v : {p[0], p[i], p[i + 1]}) s.points.push_back(at(v));
    } else {
        for (const Vector2 v : p) s.points.push_back(at(v));
    }
    s.color = color;
    s.tinted = false;
    return s;
}

// A convex polygon grown by `by` all round, its corners cut off square (no spikes at sharp corners).
Polygon Grown(const Polygon& p, float by) {
    // The winding decides which side is out.
    float area = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2 a = p[i], b = p[(i + 1) % p.size()];
        area += a.x * b.y - b.x * a.y;
    }
    const float out = area > 0 ? -1.0f : 1.0f;
    std::vector<Vector2> points;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2 a = p[i], b = p[(i + 1) % p.size()];
        const Vector2 n = Perpendicular((b - a).normalized()) * (out * by);
        points.push_back(a + n);
        points.push_back(b + n);
    }
    return Hull(points);
}

}  // namespace

Picture LogoPicture() {
    Picture picture;
    picture.aspect = kAspect;

    // The letters, `size` high on the baseline, leaning forwards a little.
    const float size = 0.56f, baseline = 0.3f, lean = 0.14f;
    std::vector<Letter> letters;
    float width = -kGap;
    for (const char c : {'I', 'C', 'E', 'F', 'L', 'O', 'E'}) {
        letters.push_back(MakeLetter(c));
        width += letters.back().width + kGap;
    }
    float x = (kAspect / size - width - lean) / 2;
    std::vector<Polygon> pieces;
    for (const Letter& l : letters) {
        for (const Polygon& p : l.pieces) {
            Polygon placed;
            for (const Vector2 v : p)
                placed.push_back({(x + v.x + lean * v.y) * size, baseline + v.y * size});
            pieces.push_back(std::move(placed));
        }
        x += l.width + kGap;
    }

    // The floe they stand on: its top a flat oval, its side below in the deeper blue of wet ice.
    Polygon top;
    const Vector2 centre{kAspect / 2, baseline - 0.02f};
    for (int i = 0; i < 14; ++i) {
        const float a = 2.0f * engine::mathf::PI * static_cast<float>(i) / 14 + 0.2f;
        const float wobble = 1 + 0.04f * std::sin(static_cast<float>(i) * 2.7f);
        top.push_back({centre.x + std::cos(a) * (width * size / 2 + 0.25f) * wobble,
                       centre.y + std::sin(a) * 0.1f * wobble});
    }
    Polygon block = top;
    for (const Vector2 v : top) block.push_back({v.x, v.y - 0.13f});
    block = Hull(block);
    picture.shapes.push_back(Shape(Grown(block, 0.014f), kRim));
    picture.shapes.push_back(Shape(block, kFloeSide));
    picture.shapes.push_back(Shape(Hull(top), kFloeTop));

    // Their shadow on the floe, their dark rim, the ice in two shades, and the snow on top.
    const Vector2 drop{0.025f, -0.035f};
    for (const Polygon& p : pieces) {
        Polygon shadow;
        for (const Vector2 v : p) shadow.push_back(v + drop);
        picture.shapes.push_back(Shape(Grown(shadow, 0.022f), kShadow));
    }
    for (const Polygon& p : pieces) picture.shapes.push_back(Shape(Grown(p, 0.022f), kRim));
    const float split = baseline + size * 0.45f, snowLine = baseline + size * 0.9f;
    for (const Polygon& p : pieces) {
        const Polygon low = Clip(p, split, false), high = Clip(p, split, true);
        if (low.size() >= 3) picture.shapes.push_back(Shape(low, kIceLow, true));
        if (high.size() >= 3) picture.shapes.push_back(Shape(high, kIceHigh, true));
        const Polygon snow = Clip(p, snowLine, true);
        if (snow.size() >= 3) picture.shapes.push_back(Shape(snow, kSnow, true));
    }
    return picture;
}

}  // namespace content
