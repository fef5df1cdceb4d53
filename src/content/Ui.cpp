#include "content/Ui.h"

namespace content::ui {

using engine::RectTransform;

namespace {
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

engine::Text& MakeText(GameObject& parent, const std::string& name, const std::string& text, const Place& place,
                       float fontSize, Color color) {
    GameObject& o = GameObject::Create(name, &parent);
    o.SetLayer(5);
    Placed(o, place);
    auto& t = o.AddComponent<engine::Text>();
    t.SetText(text);
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

engine::Button& MakeButton(GameObject& parent, const std::string& name, const std::string& label, const Place& place,
                           std::function<void()> onClick) {
    GameObject& o = MakePanel(parent, name, place, Color{0.12f, 0.36f, 0.6f, 0.95f});
    auto& b = o.AddComponent<engine::Button>();
    if (onClick) b.onClick.AddListener(std::move(onClick));
    auto& text = MakeText(o, name + "Txt", label, {{0.5f, 0.5f}, {0, 0}, place.size}, place.size.y * 0.45f);
    text.raycastTarget = false;
    return b;
}

engine::Slider& MakeSlider(GameObject& parent, const std::string& name, const Place& place) {
    GameObject& o = MakePanel(parent, name, place, Color{0.1f, 0.2f, 0.3f, 0.8f});
    return o.AddComponent<engine::Slider>();
}

engine::Toggle& MakeToggle(GameObject& parent, const std::string& name, const std::string& label, const Place& place) {
    GameObject& o = MakePanel(parent, name, place, Color{0.1f, 0.2f, 0.3f, 0.6f});
    auto& toggle = o.AddComponent<engine::Toggle>();
    MakeText(o, name + "Txt", label, {{0.5f, 0.5f}, {0, 0}, place.size}, place.size.y * 0.4f);
    return toggle;
}

engine::InputField& MakeInputField(GameObject& parent, const std::string& name, const std::string& placeholder,
                                   const Place& place, int characterLimit) {
    GameObject& o = MakePanel(parent, name, place, Color{1, 1, 1, 0.9f});
    auto& field = o.AddComponent<engine::InputField>();
    field.characterLimit = characterLimit;
    auto& hint = MakeText(o, name + "Placeholder", placeholder, {{0.5f, 0.5f}, {0, 0}, place.size}, place.size.y * 0.4f,
                          Color{0.4f, 0.4f, 0.45f, 1});
    auto& display = MakeText(o, name + "Txt", "", {{0.5f, 0.5f}, {0, 0}, place.size}, place.size.y * 0.4f,
                             Color{0.05f, 0.05f, 0.1f, 1});
    field.placeholder = &hint;
    field.textComponent = &display;
    return field;
}

}  // namespace content::ui
