// What the painter drew in a frame, widget by widget: what tests look at instead of guessing from the
// widget models. Rectangles are in the window's drawable pixels with the origin at the top-left, as in
// a screenshot and as mouse events give positions.
#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"

namespace desktop {

struct DrawnWidget {
    // Row: a widget the focus can be on with no face of its own (a row of a list).
    enum class Kind { Panel, Picture, Text, Button, Slider, Toggle, Field, ScrollView, Label3D, Row };
    std::string object;  // the scene object's name
    std::string path;    // its names from the canvas down, "Canvas/MainMenu/PlayBtn"
    Kind kind = Kind::Panel;
    int order = 0;         // place in the drawing order; later ones lie on top
    engine::Rect rect;     // where it is drawn, after clipping
    bool clipped = false;  // part of it is cut off by a scroll view
    engine::Color color;   // as drawn: the fill of a panel or control (state shading included), a text's ink
    float alpha = 1;       // the opacity it is drawn with (its colour's and its groups')
    float scale = 1;       // an animation's scale on it (1: at rest)
    bool takesPresses = false;  // a press here stops at it (a control, or a visible panel or picture)
    bool usable = false;        // a control that does something when pressed
    bool reachable = false;     // a control whose middle a press reaches
    bool focused = false;       // the keys' focus is on it, and shown
    // Pictures: the sprite's name, and whether the game gave it a drawing.
    std::string sprite;
    bool hasPicture = true;
    // Texts: what is shown, the box its lines take, the size and the rim round the glyphs.
    std::string text;
    engine::Rect ink;
    float fontPixels = 0;
    engine::Color outline;
    float outlinePixels = 0;
    bool brokenWord = false;  // a word wider than the box, cut in the middle onto the next line
    int missingGlyphs = 0;    // letters the font has no glyph for, drawn as its replacement sign
    // Sliders that can be moved: the knob as drawn (empty otherwise).
    engine::Rect knob;
    // The nearest panel or picture it sits on (its parent or further up), as an index into the record;
    // -1 for none.
    int panel = -1;
};

struct FrameRecord {
    int width = 0, height = 0;              // the drawable
    int windowWidth = 0, windowHeight = 0;  // the window in its own units (CSS pixels on the web)
    std::vector<DrawnWidget> widgets;
    // The whole window is covered by an opaque panel: the world behind is not drawn.
    bool covered = false;
    // The frame counter, over everything, when the player has it on (empty text: not drawn).
    struct Counter {
        std::string text;
        engine::Rect rect;  // its plate
        engine::Rect ink;   // its text
        float fontPixels = 0;
    } counter;
};

// The record as a JSON object, for the browser tests: {width, height, windowWidth, windowHeight,
// covered, widgets: [{object, path, kind ("button", "text", "row", ...), order, rect: [x, y, w, h], clipped,
// alpha, scale, takesPresses, usable, reachable, sprite, text, ink, fontPixels, missingGlyphs, knob,
// panel}], counter: {text, rect}} (the frame counter; an empty text while it is off), the rectangles in
// drawable pixels as above.
std::string FrameRecordJson(const FrameRecord& record);

}  // namespace desktop
