/*
 * Builds the game's UI objects in code. Apart from a canvas, which is a root, a new object is made
 * as a child of the given parent, put on layer 5, given a RectTransform and then its visible or
 * interactive component. Larger controls are put together from smaller ones: buttons, pictures,
 * sliders, toggles and input fields start as a MakePanel, and their captions come from MakeText.
 * The helpers return references, so that callers can go on configuring what was made.
 */
#include "content/Ui.h"

#include "content/Pictures.h"

namespace content::ui {

using engine::RectTransform;

namespace {
// Pivot and anchor are the same point, so p.position is the gap between matching points of child
// and parent. With anchor {0, 0.5} and position {10, 0}, the child's left edge lies 10 units
// inside the parent's left edge, centred vertically.
RectTransform& Placed(GameObject& o, const Place& p) {
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = p.anchor;
    rt.pivot = p.anchor;
    rt.anchoredPosition = p.position;
    rt.sizeDelta = p.size;
    return rt;
}
}  // namespace

GameObject& MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject& o = GameObject::Create(name);
    o.SetLayer(5);
    o.AddComponent<RectTransform>().Stretch();
    o.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
    return o;
}

GameObject& MakePanel(GameObject& parent, const std::string& name, const Place& place, Color color) {
    GameObject& o = GameObject::Create(name, &parent);
    o.SetLayer(5);
    Placed(o, place);
    o.AddComponent<engine::Image>().color = color;
    return o;
}

GameObject& MakeFullPanel(GameObject& parent, const std::string& name, Color color) {
    GameObject& o = GameObject::Create(name, &parent);
    o.SetLayer(5);
    o.AddComponent<RectTransform>().Stretch();
    o.AddComponent<engine::Image>().color = color;
    return o;
}

engine::Image& MakePicture(GameObject& parent, const std::string& name, const std::string& sprite,
                           const Place& place, Color tint) {
    // The pointer needs no check, because MakePanel has just added the Image.
    auto& image = *MakePanel(parent, name, place, tint).GetComponent<engine::Image>();
    image.sprite = sprite;
    image.raycastTarget = false;
    return image;
}

GameObject& MakePopup(GameObject& parent, const std::string& name, Vector2 size, Vector2 position) {
    GameObject& scrim = MakeFullPanel(parent, name, palette::Scrim);
    // The card is a child of the scrim, so that hiding the scrim hides the card too.
    GameObject& card = MakePanel(scrim, name + "Card", {{0.5f, 0.5f}, position, size}, palette::Popup);
    card.GetComponent<engine::Image>()->sprite = sprites::Card;
    return card;
}

engine::Text& MakeText(GameObject& parent, const std::string& name, const std::string& text,
                       const Place& place, float fontSize, Color color) {
    GameObject& o = GameObject::Create(name, &parent);
    o.SetLayer(5);
    Placed(o, place);
    auto& t = o.AddComponent<engine::Text>();
    t.SetText(text);
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

engine::Button& MakeButton(GameObject& parent, const std::string& name, const std::string& label,
                           const Place& place, std::function<void()> onClick) {
    GameObject& o = MakePanel(parent, name, place, palette::Button);
    auto& b = o.AddComponent<engine::Button>();
    // An empty function is not registered, since calling one would throw; such a button can get
    // its listeners later.
    if (onClick) b.onClick.AddListener(std::move(onClick));
    // The label is 16 units narrower than the button, 8 on each side. Its font follows the height
    // up to a cap: a height of 80 gives 36, and from 120 upwards it stays at 54.
    MakeText(o, name + "Txt", label, {{0.5f, 0.5f}, {0, 0}, {place.size.x - 16, place.size.y}},
             std::min(place.size.y * 0.45f, 54.0f));
    return b;
}

engine::Slider& MakeSlider(GameObject& parent, const std::string& name, const Place& place) {
    GameObject& o = MakePanel(parent, name, place, palette::Control);
    return o.AddComponent<engine::Slider>();
}

engine::Toggle& MakeToggle(GameObject& parent, const std::string& name, const std::string& label,
                           const Place& place) {
    GameObject& o = MakePanel(parent, name, place, palette::Control);
    auto& toggle = o.AddComponent<engine::Toggle>();
    // The box is drawn at the left end; the label follows it.
    const float h = place.size.y;
    // For a toggle of 400 by 80 the label starts at x = 80, right of the square box, and is 400 -
    // 96 = 304 wide, which leaves 16 units free at the right end.
    auto& text =
        MakeText(o, name + "Txt", label, {{0, 0.5f}, {h, 0}, {place.size.x - h * 1.2f, h}}, h * 0.42f);
    text.alignment = engine::TextAlignment::Left;
    return toggle;
}

engine::InputField& MakeInputField(GameObject& parent, const std::string& name,
                                   const std::string& placeholder, const Place& place, int characterLimit) {
    GameObject& o = MakePanel(parent, name, place, palette::Field);
    auto& field = o.AddComponent<engine::InputField>();
    field.characterLimit = characterLimit;
    // Both texts use this one centred rectangle, 20 units in from either side, so the hint and the
    // typed text line up.
    const Vector2 inside{place.size.x - 40, place.size.y};
    auto& hint = MakeText(o, name + "Placeholder", placeholder, {{0.5f, 0.5f}, {0, 0}, inside},
                          place.size.y * 0.42f, palette::Hint);
    auto& display =
        MakeText(o, name + "Txt", "", {{0.5f, 0.5f}, {0, 0}, inside}, place.size.y * 0.42f, palette::Ink);
    display.overflow = engine::TextOverflow::Ellipsis;
    field.placeholder = &hint;
    field.textComponent = &display;
    return field;
}

}  // namespace content::ui
