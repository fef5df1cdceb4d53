// Helpers for the scene builders: canvases, panels, texts, buttons, sliders, toggles and input fields.
#pragma once

#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/UI.h"

namespace content::ui {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// Placement inside the parent: anchor point (0-1), position from it and size, in canvas units.
struct Place {
    Vector2 anchor{0.5f, 0.5f};
    Vector2 position;
    Vector2 size{200, 80};
};

GameObject& MakeCanvas(const std::string& name, int sortingOrder = 0);
GameObject& MakePanel(GameObject& parent, const std::string& name, const Place& place, Color color);
// A panel that covers its parent.
GameObject& MakeFullPanel(GameObject& parent, const std::string& name, Color color);
engine::Text& MakeText(GameObject& parent, const std::string& name, const std::string& text, const Place& place,
                       float fontSize = 40.0f, Color color = Color::white());
// A button with a label object named name + "Txt".
engine::Button& MakeButton(GameObject& parent, const std::string& name, const std::string& label, const Place& place,
                           std::function<void()> onClick);
engine::Slider& MakeSlider(GameObject& parent, const std::string& name, const Place& place);
engine::Toggle& MakeToggle(GameObject& parent, const std::string& name, const std::string& label, const Place& place);
// An input field with its display text (name + "Txt") and a placeholder.
engine::InputField& MakeInputField(GameObject& parent, const std::string& name, const std::string& placeholder,
                                   const Place& place, int characterLimit);

}  // namespace content::ui
