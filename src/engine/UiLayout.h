// Where the widgets of the loaded scenes are on the screen this frame, in drawing order, and which of
// them a press at a pixel reaches. The desktop painter draws from this list; the back key, headless
// clicks and keyboard navigation ask it what the player can see and reach.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Component;
class GameObject;
class Selectable;

namespace ui {

struct Node {
    GameObject* object = nullptr;
    Rect rect;  // pixels, origin bottom-left, the transform's scale applied
    Rect clip;  // the scroll views' clipping above it (pixels), when `clipped`
    bool clipped = false;
    float textScale = 1;   // canvas units to pixels for font sizes and outlines
    bool raycasts = true;  // no CanvasGroup above switches raycasts off
    int canvas = 0;        // index of its canvas in drawing order

    // The part of the rectangle left after clipping.
    Rect Visible() const;
};

// The window the widgets are drawn in: its size in its own units (where the system reports a mouse)
// and in drawn pixels (where the layout's rectangles are); more pixels than units on a dense screen.
struct Surface {
    float width = 1, height = 1;            // window units
    float pixelWidth = 1, pixelHeight = 1;  // drawn pixels
    // A point in window units (origin top-left) in drawn pixels (origin bottom-left).
    Vector2 ToPixel(Vector2 windowPoint) const;
    // A point as shares of the window's width and height (origin top-left: a touch screen's finger)
    // in drawn pixels.
    Vector2 ShareToPixel(Vector2 share) const;
    // Window units to a drawn pixel, across and up.
    Vector2 UnitsPerPixel() const;
};

// The widgets of every enabled, active canvas, canvases by sorting order and then each depth first:
// the order in which they are drawn, the later on top.
std::vector<Node> Layout();

// Whether a press on this node stops there: a control the player can use or could use (a button,
// slider, toggle, input field, scroll view), or a visible picture or panel (an image with some opacity
// that is a raycast target). Texts never take presses.
bool TakesPresses(const Node& node);
bool IsControl(const GameObject& object);

// The index of the node that a press at `pixel` reaches (the topmost that takes presses there), or -1
// when the press reaches no widget and belongs to the game.
int HitTest(const std::vector<Node>& nodes, Vector2 pixel);

// Whether the player can see and press the widget right now: it is laid out, its middle is on the
// screen and no other widget that takes presses lies over its middle.
bool IsReachable(const Component& widget);
bool IsReachable(const std::vector<Node>& nodes, const GameObject& object);

// --- keyboard and gamepad focus ------------------------------------------------------------------

enum class Direction { Up, Down, Left, Right };

// The widget that the keys and the gamepad act on; empty until the player first uses them.
Selectable* Focused();
void SetFocus(Selectable* widget);
// The indices of the nodes that keys may focus: usable controls the player can reach that sit on a
// panel (so that the buttons of a level's HUD over the world stay the mouse's and the keys steer).
std::vector<int> Navigable(const std::vector<Node>& nodes);
// Where the focus starts on a screen the keys have not acted on yet: its main action (MainAction)
// where it is navigable, else its first navigable widget in reading order; -1 if there is none.
int FocusStart(const std::vector<Node>& nodes);
// Moves the focus to the nearest navigable widget in that direction (or, with no focus yet, to where
// it starts); false if there is none. Within a list (a scroll view) the focus walks on along its rows,
// in view or not, and the list scrolls to keep the focused row in view; the rectangles of `nodes`
// move with it.
bool MoveFocus(std::vector<Node>& nodes, Direction direction);
// Moves the focus to the next (or previous) navigable widget in reading order, wrapping round (with
// no focus yet, to where it starts); a list's rows come together, where the list stands.
bool CycleFocus(std::vector<Node>& nodes, bool backwards);
// Scrolls the list on show (the one holding the focus, else the largest that scrolls) by `pages` of
// its height, less a tenth (positive: further down); a focused row gives way to the row in view that
// comes to its place, or at the list's end to its last (or first) row. False if nothing moved.
bool ScrollPage(std::vector<Node>& nodes, int pages);
// Scrolls the list on show an eighth of its height up or down: an arrow that the focus cannot follow.
bool ScrollStep(std::vector<Node>& nodes, Direction direction);
// Keeps the focus only while the keys can reach it; returns the focused node's index or -1.
int CheckFocus(const std::vector<Node>& nodes);

}  // namespace ui
}  // namespace engine
