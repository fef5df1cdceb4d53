/*
 * Builds widgets as small trees of GameObjects, where each Make function returns the object or
 * component a scene builder goes on to set up. A panel or text first gets its rectangle from
 * Placed. Buttons, toggles and input fields then hang texts on their panel, and Inside replaces
 * each text's first rectangle with margins from the panel's edges. Compact stores a second
 * rectangle on a widget that already exists.
 */
#include "content/Ui.h"

#include "content/Pictures.h"

namespace content::ui {

using engine::RectTransform;

namespace {
// One point serves as both anchors and as the pivot, so the position runs from a point of the
// parent to the same point of the widget: anchor {1, 1} with {-24, -20} puts the top right corner
// 24 units in and 20 down.
RectTransform& Placed(GameObject& o, const Place& p) {
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = p.anchor;
    rt.pivot = p.anchor;
    rt.anchoredPosition = p.position;
    rt.sizeDelta = p.size;
    return rt;
}

// Covers the parent's height and its width but for `left` and `right` units, so that it follows the
// parent's size (the compact one too).
void Inside(GameObject& o, float left, float right) {
    auto& rt = *o.GetComponent<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    // Centred where both margins are the same, as the box always was.
    rt.pivot = {left == right ? 0.5f : 0.0f, 0.5f};
    rt.anchoredPosition = {left == right ? 0.0f : left, 0};
    // With stretched anchors sizeDelta adds to the parent's size: margins of 80 and 16 in a parent
    // 400 wide give -96, a box 304 wide that starts at 80.
    rt.sizeDelta = {-(left + right), 0};
}
}  // namespace

void Compact(GameObject& widget, const Place& place) {
    // A widget without a RectTransform is left as it is. The anchor also fills the pivot, as in
    // Placed, so that a Place means the same on both canvases.
    if (auto* rt = widget.GetComponent<RectTransform>())
        rt->compact =
            RectTransform::Placement{place.anchor, place.anchor, place.anchor, place.position, place.size};
}

void Compact(engine::Text& text, const Place& place, float fontSize) {
    Compact(text.gameObject(), place);
    text.compactFontSize = fontSize;
}

Place CompactTitle() {
    return {{0.5f, 1}, {0, -20}, {800, 110}};
}

Place CompactCorner(Vector2 anchor, Vector2 size) {
    // The sign turns the 24 units inwards from either side; the -20 always goes down, so anchor.y
    // has to be 1.
    return {anchor, {anchor.x < 0.5f ? 24.0f : -24.0f, -20}, size};
}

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
    auto& image = *MakePanel(parent, name, place, tint).GetComponent<engine::Image>();
    image.sprite = sprite;
    image.raycastTarget = false;
    return image;
}

GameObject& MakePopup(GameObject& parent, const std::string& name, Vector2 size, Vector2 position) {
    GameObject& scrim = MakeFullPanel(parent, name, palette::Scrim);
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
    // An empty function is not added, so a caller may pass none and add its listener later.
    if (onClick) b.onClick.AddListener(std::move(onClick));
    // The empty Place is only a start, which Inside overwrites. The font grows with the button up
    // to 54, reached at a height of 120.
    auto& text = MakeText(o, name + "Txt", label, {}, std::min(place.size.y * 0.45f, 54.0f));
    Inside(text.gameObject(), 8, 8);
    return b;
}

Place SliderArea(const Place& bar) {
    // The bar's middle stays where it is, whatever the anchor.
    const float height = std::max(bar.size.y, engine::FingerUnits);
    // The pivot lies at the anchor, so a taller box alone would move the bar's middle. For a bar
    // 20 high at y -100 under a top anchor, an area 80 high goes to y -70, and both middles are at
    // -110.
    return {bar.anchor,
            {bar.position.x, bar.position.y + (bar.size.y - height) * (0.5f - bar.anchor.y)},
            {bar.size.x, height}};
}

engine::Slider& MakeSlider(GameObject& parent, const std::string& name, const Place& bar) {
    GameObject& o = MakePanel(parent, name, SliderArea(bar), palette::Control);
    auto& slider = o.AddComponent<engine::Slider>();
    // The panel is as tall as the press area, so the slider is told the bar's own height apart
    // from it.
    slider.barHeight = bar.size.y;
    return slider;
}

engine::Toggle& MakeToggle(GameObject& parent, const std::string& name, const std::string& label,
                           const Place& place) {
    GameObject& o = MakePanel(parent, name, place, palette::Control);
    auto& toggle = o.AddComponent<engine::Toggle>();
    // The box is drawn at the left end; the label follows it.
    const float h = place.size.y;
    auto& text = MakeText(o, name + "Txt", label, {}, h * 0.42f);
    Inside(text.gameObject(), h, h * 0.2f);
    text.alignment = engine::TextAlignment::Left;
    return toggle;
}

engine::InputField& MakeInputField(GameObject& parent, const std::string& name,
                                   const std::string& placeholder, const Place& place, int characterLimit) {
    GameObject& o = MakePanel(parent, name, place, palette::Field);
    auto& field = o.AddComponent<engine::InputField>();
    field.characterLimit = characterLimit;
    auto& hint = MakeText(o, name + "Placeholder", placeholder, {}, place.size.y * 0.42f, palette::Hint);
    Inside(hint.gameObject(), 20, 20);
    // Hint and display share the same margins and font size, so typed text stands where the hint
    // stood.
    auto& display = MakeText(o, name + "Txt", "", {}, place.size.y * 0.42f, palette::Ink);
    Inside(display.gameObject(), 20, 20);
    display.overflow = engine::TextOverflow::Ellipsis;
    field.placeholder = &hint;
    field.textComponent = &display;
    return field;
}

}  // namespace content::ui
