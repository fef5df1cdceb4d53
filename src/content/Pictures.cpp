/*
 * Builds the small interface pictures as lists of vector shapes and registers each under a sprite
 * name. Coordinates are fractions of the picture, from 0 to 1 with y up. RegisterPictures is the
 * one entry point: it calls the builders, which assemble their shapes with Shape, Disc, Rounded
 * and the corner helpers, and hands each finished Picture to engine::Pictures. The order of the
 * shapes matters, since bodies and backgrounds go in before the rims and details that lie on them.
 * The builders share no mutable state, so the pictures can be changed one at a time.
 */
#include "content/Pictures.h"

#include <cmath>
#include <vector>

#include "content/Logo.h"
#include "engine/Pictures.h"

namespace content {

using engine::Color;
using engine::Picture;
using engine::PictureShape;
using engine::Vector2;
using Kind = engine::PictureShape::Kind;

namespace {

constexpr float kPi = 3.14159265f;

// How `points` is read depends on `kind`: one centre for a Circle, two opposite corners for a Box,
// a path for a Line, three points a piece for Triangles, an outline for a Polygon. Radius, line
// width and `closed` keep the struct's defaults until the caller sets them.
PictureShape Shape(Kind kind, std::vector<Vector2> points, Color color, bool tinted = true) {
    PictureShape s;
    s.kind = kind;
    s.points = std::move(points);
    s.color = color;
    s.tinted = tinted;
    return s;
}

// A `lineWidth` of 0 is used for filled discs, a positive one for rings such as the clock's face.
PictureShape Disc(Vector2 centre, float radius, Color color, bool tinted = true, float lineWidth = 0) {
    PictureShape s = Shape(Kind::Circle, {centre}, color, tinted);
    s.radius = radius;
    s.lineWidth = lineWidth;
    return s;
}

PictureShape Rounded(Vector2 from, Vector2 to, float radius, Color color, bool tinted = true,
                     float lineWidth = 0) {
    PictureShape s = Shape(Kind::Box, {from, to}, color, tinted);
    s.radius = radius;
    s.lineWidth = lineWidth;
    return s;
}

// The corners of a five-pointed star round `c`, tips at radius r, the inner corners at 0.45 r,
// first tip up; `squash` scales x (the star's box is square, so 1).
std::vector<Vector2> StarCorners(Vector2 c, float r) {
    std::vector<Vector2> corners;
    for (int i = 0; i < 10; ++i) {
        const float a = kPi / 2 + static_cast<float>(i) * kPi / 5;
        const float rr = i % 2 == 0 ? r : r * 0.45f;
        corners.push_back({c.x + rr * std::cos(a), c.y + rr * std::sin(a)});
    }
    return corners;
}

// A filled star: a triangle for each tip round the inner pentagon.
std::vector<PictureShape> FilledStar(Vector2 c, float r, Color color, bool tinted) {
    const std::vector<Vector2> k = StarCorners(c, r);
    std::vector<Vector2> tips;
    for (int i = 0; i < 10; i += 2) {
        tips.push_back(k[static_cast<size_t>(i)]);
        tips.push_back(k[static_cast<size_t>((i + 1) % 10)]);
        // i + 9 is i - 1 modulo 10 without going negative: tip 0 takes corners 1 and 9, tip 2
        // takes 3 and 1.
        tips.push_back(k[static_cast<size_t>((i + 9) % 10)]);
    }
    std::vector<Vector2> inner;
    for (int i = 1; i < 10; i += 2) inner.push_back(k[static_cast<size_t>(i)]);
    // The triangles are drawn unsmoothed; a thin line round the outline smooths the edge.
    PictureShape edge = Shape(Kind::Line, k, color, tinted);
    edge.closed = true;
    edge.lineWidth = 0.012f;
    return {Shape(Kind::Triangles, tips, color, tinted), Shape(Kind::Polygon, inner, color, tinted), edge};
}

// Appends in the given order, so a group added later lies over the earlier ones.
void Add(Picture& p, std::vector<PictureShape> shapes) {
    for (auto& s : shapes) p.shapes.push_back(std::move(s));
}

Picture StarPicture() {
    Picture p;
    p.aspect = 1;
    // A dark rim, then the warm white body: it reads on the grey of an empty slot and on the orange
    // of an earned one.
    Add(p, FilledStar({0.5f, 0.48f}, 0.43f, Color{0.42f, 0.22f, 0.0f, 1}, false));
    Add(p, FilledStar({0.5f, 0.48f}, 0.36f, Color{1.0f, 0.96f, 0.78f, 1}, true));
    Add(p, FilledStar({0.5f, 0.51f}, 0.16f, Color{1, 1, 1, 0.7f}, false));
    return p;
}

Picture StarSlotPicture() {
    Picture p;
    p.aspect = 1;
    p.shapes.push_back(Disc({0.5f, 0.5f}, 0.5f, Color::white()));
    p.shapes.push_back(Disc({0.5f, 0.5f}, 0.46f, Color{0, 0, 0, 0.28f}, false, 0.05f));
    // The engraved outline of the star that belongs here.
    PictureShape outline = Shape(Kind::Line, StarCorners({0.5f, 0.48f}, 0.36f), Color{1, 1, 1, 0.38f}, false);
    outline.closed = true;
    outline.lineWidth = 0.035f;
    p.shapes.push_back(outline);
    return p;
}

Picture LockPicture() {
    Picture p;
    p.aspect = 0.8f;
    // The shackle: half a ring over the body.
    std::vector<Vector2> arc;
    // The 17 points run from the right end (0.77, 0.55) over the top (0.5, 0.8) to the left end
    // (0.23, 0.55).
    for (int i = 0; i <= 16; ++i) {
        const float a = static_cast<float>(i) * kPi / 16;
        arc.push_back({0.5f + 0.27f * std::cos(a), 0.55f + 0.25f * std::sin(a)});
    }
    // The legs go down to y = 0.45, below the body's top edge at 0.56, so the body, added
    // afterwards, hides the open ends of the line. The right leg goes in front because the arc
    // starts on the right.
    arc.insert(arc.begin(), Vector2{0.77f, 0.45f});
    arc.push_back({0.23f, 0.45f});
    PictureShape shackle = Shape(Kind::Line, arc, Color{0.85f, 0.88f, 0.92f, 1});
    shackle.lineWidth = 0.09f;
    p.shapes.push_back(shackle);
    p.shapes.push_back(Rounded({0.08f, 0.04f}, {0.92f, 0.56f}, 0.08f, Color{0.98f, 0.78f, 0.25f, 1}));
    // The same rectangle again, now as a rim over the fill; resize both together.
    p.shapes.push_back(
        Rounded({0.08f, 0.04f}, {0.92f, 0.56f}, 0.08f, Color{0.45f, 0.3f, 0.05f, 1}, false, 0.025f));
    p.shapes.push_back(Disc({0.5f, 0.34f}, 0.07f, Color{0.25f, 0.16f, 0.02f, 1}, false));
    // The slot starts at y = 0.32, inside the disc above it, so that the two dark shapes join into
    // one keyhole.
    p.shapes.push_back(Shape(Kind::Polygon, {{0.46f, 0.32f}, {0.54f, 0.32f}, {0.56f, 0.15f}, {0.44f, 0.15f}},
                             Color{0.25f, 0.16f, 0.02f, 1}, false));
    return p;
}

Picture HeartPicture() {
    Picture p;
    p.aspect = 1.1f;
    const Color body = Color::white();
    // Two discs and a triangle overlap in one colour to form the heart, so their joins do not
    // show.
    p.shapes.push_back(Disc({0.29f, 0.62f}, 0.26f, body));
    p.shapes.push_back(Disc({0.71f, 0.62f}, 0.26f, body));
    p.shapes.push_back(Shape(Kind::Polygon, {{0.05f, 0.58f}, {0.95f, 0.58f}, {0.5f, 0.04f}}, body));
    p.shapes.push_back(Disc({0.26f, 0.7f}, 0.07f, Color{1, 1, 1, 0.55f}, false));
    return p;
}

Picture HighlightRowPicture() {
    Picture p;
    // An amber bar with a gold rim: the row's white texts stay readable on it.
    p.shapes.push_back(Rounded({0, 0}, {1, 1}, 0.25f, Color{0.56f, 0.31f, 0.03f, 1}, false));
    p.shapes.push_back(Rounded({0, 0.5f}, {1, 1}, 0.25f, Color{0.64f, 0.37f, 0.05f, 1}, false));
    // This colour is halfway between the two ambers in each channel, and softens the step at y =
    // 0.5 where the lighter upper half begins.
    p.shapes.push_back(Rounded({0, 0.3f}, {1, 0.7f}, 0, Color{0.60f, 0.34f, 0.04f, 1}, false));
    p.shapes.push_back(Rounded({0, 0}, {1, 1}, 0.25f, Color{1.0f, 0.82f, 0.32f, 1}, false, 0.06f));
    return p;
}

Picture PoofPicture() {
    Picture p;
    p.aspect = 1;
    // Neighbouring puffs have centres about 0.23 apart, just under their width of 0.24, so the
    // ring closes; the middle disc reaches 0.22 and overlaps puffs that begin at 0.18.
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * kPi / 4;
        p.shapes.push_back(
            Disc({0.5f + 0.3f * std::cos(a), 0.5f + 0.3f * std::sin(a)}, 0.12f, Color{1, 1, 1, 0.8f}));
    }
    p.shapes.push_back(Disc({0.5f, 0.5f}, 0.22f, Color{1, 1, 1, 0.6f}));
    return p;
}

Picture TrophyPicture() {
    Picture p;
    p.aspect = 1;
    const Color gold{1.0f, 0.8f, 0.2f, 1}, dark{0.6f, 0.4f, 0.05f, 1};
    PictureShape handles =
        Shape(Kind::Line, {{0.28f, 0.85f}, {0.1f, 0.85f}, {0.12f, 0.66f}, {0.3f, 0.56f}}, gold);
    handles.lineWidth = 0.07f;
    p.shapes.push_back(handles);
    // push_back copied the left handle, so the shape can be reused: only the points change,
    // mirrored as 1 - x, while colour and width carry over.
    handles.points = {{0.72f, 0.85f}, {0.9f, 0.85f}, {0.88f, 0.66f}, {0.7f, 0.56f}};
    p.shapes.push_back(handles);
    // Comes after the handles to cover their upper ends, which start inside the cup.
    p.shapes.push_back(
        Shape(Kind::Polygon,
              {{0.22f, 0.92f}, {0.78f, 0.92f}, {0.72f, 0.6f}, {0.58f, 0.46f}, {0.42f, 0.46f}, {0.28f, 0.6f}},
              gold));
    p.shapes.push_back(Rounded({0.44f, 0.26f}, {0.56f, 0.48f}, 0, dark));
    p.shapes.push_back(Rounded({0.26f, 0.06f}, {0.74f, 0.26f}, 0.04f, gold));
    return p;
}

Picture PausePicture() {
    Picture p;
    p.aspect = 1;
    p.shapes.push_back(Rounded({0.26f, 0.2f}, {0.42f, 0.8f}, 0.05f, Color::white()));
    p.shapes.push_back(Rounded({0.58f, 0.2f}, {0.74f, 0.8f}, 0.05f, Color::white()));
    return p;
}

Picture JoystickBasePicture() {
    Picture p;
    p.aspect = 1;
    p.shapes.push_back(Disc({0.5f, 0.5f}, 0.5f, Color{1, 1, 1, 0.18f}));
    p.shapes.push_back(Disc({0.5f, 0.5f}, 0.48f, Color{1, 1, 1, 0.6f}, true, 0.03f));
    return p;
}

Picture JoystickKnobPicture() {
    Picture p;
    p.aspect = 1;
    // A shadow 0.04 lower and 0.04 larger than the knob: both tops meet at y = 0.96, so it shows
    // at the sides and below but not above.
    p.shapes.push_back(Disc({0.5f, 0.46f}, 0.5f, Color{0, 0, 0.05f, 0.3f}, false));
    p.shapes.push_back(Disc({0.5f, 0.5f}, 0.46f, Color{0.92f, 0.97f, 1, 0.9f}));
    return p;
}

Picture ArrowPicture(bool up) {
    Picture p;
    p.aspect = 1;
    // The down arrow is the up arrow mirrored about y = 0.5, which also reverses the order in
    // which its corners go round.
    const float tip = up ? 0.78f : 0.22f, base = up ? 0.3f : 0.7f;
    p.shapes.push_back(Shape(Kind::Polygon, {{0.5f, tip}, {0.82f, base}, {0.18f, base}}, Color::white()));
    return p;
}

Picture CardPicture() {
    Picture p;
    p.shapes.push_back(Rounded({0, 0}, {1, 1}, 0.045f, Color::white()));
    p.shapes.push_back(Rounded({0, 0}, {1, 1}, 0.045f, Color{0.6f, 0.8f, 1.0f, 0.55f}, false, 0.007f));
    return p;
}

// The corners of an ellipse round `c` (radii rx, ry), turned by `turn` radians.
std::vector<Vector2> Ellipse(Vector2 c, float rx, float ry, int corners = 28, float turn = 0) {
    std::vector<Vector2> points;
    for (int i = 0; i < corners; ++i) {
        const float a = static_cast<float>(i) * 2 * kPi / static_cast<float>(corners);
        const float x = rx * std::cos(a), y = ry * std::sin(a);
        points.push_back(
            {c.x + x * std::cos(turn) - y * std::sin(turn), c.y + x * std::sin(turn) + y * std::cos(turn)});
    }
    return points;
}

Picture ClockPicture() {
    Picture p;
    p.aspect = 1;
    const Color white = Color::white();
    p.shapes.push_back(Rounded({0.42f, 0.86f}, {0.58f, 0.98f}, 0.03f, white));
    p.shapes.push_back(Disc({0.5f, 0.46f}, 0.4f, white, true, 0.09f));
    // Both hands are one line bent at the face's centre (0.5, 0.46), so they meet without a gap.
    PictureShape hands = Shape(Kind::Line, {{0.5f, 0.72f}, {0.5f, 0.46f}, {0.68f, 0.36f}}, white);
    hands.lineWidth = 0.08f;
    p.shapes.push_back(hands);
    return p;
}

Picture FishPicture() {
    Picture p;
    p.aspect = 1.4f;
    const Color body{0.55f, 0.8f, 1.0f, 1};
    // The tail's point at x = 0.62 lies inside the body, which reaches x = 0.76, so the two join;
    // the fish faces left.
    p.shapes.push_back(Shape(Kind::Polygon, {{0.62f, 0.5f}, {0.97f, 0.85f}, {0.97f, 0.15f}}, body));
    p.shapes.push_back(Shape(Kind::Polygon, Ellipse({0.4f, 0.5f}, 0.36f, 0.3f), body));
    p.shapes.push_back(Disc({0.2f, 0.56f}, 0.06f, Color{0.05f, 0.1f, 0.2f, 1}, false));
    return p;
}

Picture TiltPicture() {
    Picture p;
    p.aspect = 1;
    const Color white = Color::white();
    // A phone held at a slant, with an arrow round it.
    const float turn = -0.35f;
    std::vector<Vector2> phone;
    for (const Vector2 corner :
         {Vector2{-0.17f, -0.3f}, Vector2{0.17f, -0.3f}, Vector2{0.17f, 0.3f}, Vector2{-0.17f, 0.3f}})
        phone.push_back({0.5f + corner.x * std::cos(turn) - corner.y * std::sin(turn),
                         0.5f + corner.x * std::sin(turn) + corner.y * std::cos(turn)});
    PictureShape outline = Shape(Kind::Line, phone, white);
    outline.closed = true;
    outline.lineWidth = 0.08f;
    p.shapes.push_back(outline);
    std::vector<Vector2> arc;
    for (int i = 0; i <= 12; ++i) {
        // Sweeps from 63 to 117 degrees, an arc centred over the middle of the picture.
        const float a = 0.35f * kPi + static_cast<float>(i) * 0.3f * kPi / 12;
        arc.push_back({0.5f + 0.45f * std::cos(a), 0.45f + 0.45f * std::sin(a)});
    }
    PictureShape arrow = Shape(Kind::Line, arc, white);
    arrow.lineWidth = 0.06f;
    p.shapes.push_back(arrow);
    p.shapes.push_back(Shape(Kind::Polygon, {{0.08f, 0.72f}, {0.26f, 0.8f}, {0.14f, 0.9f}}, white));
    return p;
}

}  // namespace

// The builders above are in the unnamed namespace, so a new picture can only be reached by name
// once it has a line here. Each call builds all the pictures afresh.
void RegisterPictures() {
    engine::Pictures::Register(sprites::Clock, ClockPicture());
    engine::Pictures::Register(sprites::Fish, FishPicture());
    engine::Pictures::Register(sprites::Tilt, TiltPicture());
    engine::Pictures::Register(sprites::Card, CardPicture());
    engine::Pictures::Register(sprites::ArrowUp, ArrowPicture(true));
    engine::Pictures::Register(sprites::ArrowDown, ArrowPicture(false));
    engine::Pictures::Register(sprites::Star, StarPicture());
    engine::Pictures::Register(sprites::StarSlot, StarSlotPicture());
    engine::Pictures::Register(sprites::Lock, LockPicture());
    engine::Pictures::Register(sprites::Heart, HeartPicture());
    engine::Pictures::Register(sprites::HighlightRow, HighlightRowPicture());
    engine::Pictures::Register(sprites::Poof, PoofPicture());
    engine::Pictures::Register(sprites::Trophy, TrophyPicture());
    engine::Pictures::Register(sprites::Pause, PausePicture());
    engine::Pictures::Register(sprites::JoystickBase, JoystickBasePicture());
    engine::Pictures::Register(sprites::JoystickKnob, JoystickKnobPicture());
    engine::Pictures::Register(LogoSprite, LogoPicture());
}

}  // namespace content
