// Helpers for the scene builders: canvases, screens, cards, popups, texts, pictures, buttons, sliders,
// toggles and input fields, all in the game's one look (the palette and sizes below).
#pragma once

#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/UI.h"

namespace content::ui {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// The game's colours. Texts are white on the blues (each at least 4.5 times as light), dark on the
// white fields.
namespace palette {
inline constexpr Color Screen{0.04f, 0.16f, 0.30f, 1};     // a menu screen
inline constexpr Color Card{0.07f, 0.23f, 0.40f, 1};       // a card or popup on a screen
inline constexpr Color CardDeep{0.03f, 0.11f, 0.21f, 1};   // a box inside a card
inline constexpr Color Popup{0.08f, 0.27f, 0.46f, 1};      // a popup's card, over a scrim
inline constexpr Color Scrim{0.01f, 0.03f, 0.07f, 0.7f};   // dims what lies behind a popup
inline constexpr Color Plate{0.02f, 0.08f, 0.16f, 0.74f};  // a HUD plate over the world
inline constexpr Color Button{0.10f, 0.36f, 0.62f, 1};
inline constexpr Color Control{0.05f, 0.17f, 0.30f, 1};  // the face of sliders and toggles
inline constexpr Color Field{1, 1, 1, 1};
inline constexpr Color Ink{0.05f, 0.05f, 0.10f, 1};   // text in a field
inline constexpr Color Hint{0.36f, 0.38f, 0.44f, 1};  // a field's hint
inline constexpr Color Text{1, 1, 1, 1};
inline constexpr Color SoftText{0.80f, 0.88f, 0.96f, 1};  // captions and second lines
inline constexpr Color Gold{1.0f, 0.84f, 0.25f, 1};
inline constexpr Color Warning{0.55f, 0.08f, 0.08f, 1};
}  // namespace palette

// Placement inside the parent: anchor point (0-1), position from it and size, in canvas units.
struct Place {
    Vector2 anchor{0.5f, 0.5f};
    Vector2 position;
    Vector2 size{200, 80};
};

// Where a widget goes on a compact canvas (a small screen, engine::CanvasIsCompact), which is at
// least 1400 x 720 units; on any other it keeps its own place. A control there is at least
// engine::FingerUnits across. With a font size, a text also takes that size there.
void Compact(GameObject& widget, const Place& place);
void Compact(engine::Text& text, const Place& place, float fontSize = 0);
// The common places there: a screen's title along the top, a button or box in a top corner beside
// it, and the band below them where the screen's contents stand, 560 units high, its middle
// CompactBandY from the canvas's middle.
inline constexpr float CompactBandY = -60;
inline constexpr float CompactBandHeight = 560;
Place CompactTitle();
Place CompactCorner(Vector2 anchor, Vector2 size);

GameObject& MakeCanvas(const std::string& name, int sortingOrder = 0);
GameObject& MakePanel(GameObject& parent, const std::string& name, const Place& place, Color color);
// A panel that covers its parent.
GameObject& MakeFullPanel(GameObject& parent, const std::string& name, Color color);
// A picture from the game's named pictures (content/Pictures.h); decoration, it takes no presses.
engine::Image& MakePicture(GameObject& parent, const std::string& name, const std::string& sprite,
                           const Place& place, Color tint = Color::white());
// A popup: a scrim over the whole of `parent` that takes every press (so nothing behind can be used)
// with an opaque card of `size` in its middle; returns the card. The scrim, named `name`, is what
// shows and hides the popup: it is the card's parent.
GameObject& MakePopup(GameObject& parent, const std::string& name, Vector2 size, Vector2 position = {});
engine::Text& MakeText(GameObject& parent, const std::string& name, const std::string& text,
                       const Place& place, float fontSize = 40.0f, Color color = palette::Text);
// A button with a label object named name + "Txt".
engine::Button& MakeButton(GameObject& parent, const std::string& name, const std::string& label,
                           const Place& place, std::function<void()> onClick);
// A slider whose bar lies at `bar`; the finger presses it anywhere up to half a control's height
// (engine::FingerUnits) from the bar's middle.
engine::Slider& MakeSlider(GameObject& parent, const std::string& name, const Place& bar);
// The area a finger presses of a slider whose bar lies at `bar` (what Compact takes for a slider).
Place SliderArea(const Place& bar);
engine::Toggle& MakeToggle(GameObject& parent, const std::string& name, const std::string& label,
                           const Place& place);
// An input field with its display text (name + "Txt") and a placeholder.
engine::InputField& MakeInputField(GameObject& parent, const std::string& name,
                                   const std::string& placeholder, const Place& place, int characterLimit);

}  // namespace content::ui
