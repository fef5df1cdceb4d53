/*
 * Places interface elements and runs the controls on them, in canvas units with y pointing up;
 * CanvasScale turns units into pixels. RectTransform::CanvasRect works a rectangle out from its
 * parents at each call and caches nothing, so the scroll view and the layout group can write a
 * placement and read the result back at once. Controls store their new state before invoking their
 * callbacks, so a handler sees the current value.
 */
#include "engine/UI.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineInternals.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/TextEdit.h"
#include "engine/Trace.h"

namespace engine {

// The first scale fits the reference canvas whole on the screen. On a small screen it may rise to
// the finger-based scale, but not past the one at which the compact canvas still fits; the max
// keeps it from falling below the first.
float CanvasScaleFor(float width, float height, float density) {
    float scale = std::min(width / CanvasReferenceWidth, height / CanvasReferenceHeight);
    if (density > 0 && height / density < SmallScreenHeight) {
        const float finger = density * FingerWidth / FingerUnits;
        scale = std::max(scale, std::min({finger, width / CompactCanvasWidth, height / CompactCanvasHeight}));
    }
    // Callers divide by the result, so a screen of no size gives 1 instead of 0.
    return scale > 1e-6f ? scale : 1.0f;
}

float CanvasScale() {
    return CanvasScaleFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()),
                          Screen::density());
}

bool CanvasIsCompact() {
    const float scale = CanvasScale();
    // Half a unit of slack: the reference fits whole on a screen of its own shape.
    return static_cast<float>(Screen::width()) / scale < CanvasReferenceWidth - 0.5f ||
           static_cast<float>(Screen::height()) / scale < CanvasReferenceHeight - 0.5f;
}

namespace {
Rect WholeCanvas() {
    const float scale = CanvasScale();
    return {0, 0, static_cast<float>(Screen::width()) / scale, static_cast<float>(Screen::height()) / scale};
}

}  // namespace

// --- placement -------------------------------------------------------------------------------------

Rect RectTransform::CanvasRect() const {
    // The whole canvas serves as the parent for an object with a Canvas, for one at the top, and
    // for one whose direct parent has no RectTransform.
    Rect parentRect = WholeCanvas();
    if (!GetComponent<Canvas>()) {
        if (const Transform* parent = transform().parent())
            if (const auto* parentRt = parent->gameObject().GetComponent<RectTransform>())
                parentRect = parentRt->CanvasRect();
    }
    // The transform's local position is added on top of the anchored placement; ScrollView moves
    // its content through it.
    const Vector3 moved = transform().localPosition();
    // The compact placement replaces all five values together, none of them mixed with the
    // ordinary ones.
    const Placement p = compact && CanvasIsCompact()
                            ? *compact
                            : Placement{anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta};
    // The point between the anchors that the pivot picks. With a parent 800 wide, anchors 0 and 1,
    // pivot 0.5 and sizeDelta -20, it lies at 400; the width is 780 and the left edge 400 - 390 =
    // 10.
    const Vector2 ref{
        parentRect.x + parentRect.width * (p.anchorMin.x + (p.anchorMax.x - p.anchorMin.x) * p.pivot.x),
        parentRect.y + parentRect.height * (p.anchorMin.y + (p.anchorMax.y - p.anchorMin.y) * p.pivot.y)};
    const Vector2 size{parentRect.width * (p.anchorMax.x - p.anchorMin.x) + p.sizeDelta.x,
                       parentRect.height * (p.anchorMax.y - p.anchorMin.y) + p.sizeDelta.y};
    return {ref.x + p.anchoredPosition.x + moved.x - size.x * p.pivot.x,
            ref.y + p.anchoredPosition.y + moved.y - size.y * p.pivot.y, size.x, size.y};
}

Rect RectTransform::ScreenRect() const {
    const Rect r = CanvasRect();
    const float scale = CanvasScale();
    return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}

// Groups multiply, the object's own included: a colour alpha of 0.8 under two groups of 0.5 shows
// at 0.2.
float Graphic::EffectiveAlpha() const {
    float alpha = color.a;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (const auto* group = t->gameObject().GetComponent<CanvasGroup>()) alpha *= group->alpha;
    return alpha;
}

void Canvas::SetWorldCamera(Camera* camera) {
    worldCamera = camera;
}

float Text::ShownFontSize() const {
    return compactFontSize > 0 && CanvasIsCompact() ? compactFontSize : fontSize;
}

void Text::SetText(std::string value) {
    if (value == text_) return;
    text_ = std::move(value);
    // Reported once the scene is loaded, so texts set while it is being built stay out of the
    // trace.
    if (auto* o = trace::observer(); o && gameObject().scene().isLoaded())
        o->OnText(gameObject().name(), text_);
}

void Image::SetSprite(std::string name) {
    if (name == sprite) return;
    sprite = std::move(name);
    if (auto* o = trace::observer(); o && gameObject().scene().isLoaded())
        o->OnImage(gameObject().name(), sprite);
}

void Text3D::SetText(std::string value) {
    if (value == text_) return;
    text_ = std::move(value);
    if (auto* o = trace::observer(); o && gameObject().scene().isLoaded())
        o->OnText(gameObject().name(), text_);
}

// --- controls --------------------------------------------------------------------------------------

bool Selectable::IsInteractable() const {
    if (!interactable_ || !isActiveAndEnabled()) return false;
    // One group that isn't interactable, on this object or anywhere above it, blocks the control,
    // whatever the groups nearer to it say.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (const auto* group = t->gameObject().GetComponent<CanvasGroup>())
            if (!group->interactable) return false;
    return true;
}

void Button::Click() {
    if (!IsInteractable() || !EngineInternals::ClickAllowed(gameObject(), forWatcher)) return;
    // Noted before the handlers run, so the click comes ahead of whatever they cause.
    EngineInternals::NoteClick(gameObject());
    onClick.Invoke();
}

float Slider::Clamp(float v) const {
    // Sorted because std::clamp needs its lower bound first, and minValue may be the larger one.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN would pass through std::clamp unchanged and never compare equal to the stored value.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    v = Clamp(v);
    // Compares the clamped value, so pushing further against an end notifies nobody.
    if (v == value_) return;
    value_ = v;
    onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamp(v);
}

float Slider::normalizedValue() const {
    // Works for a reversed range as well: from 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75.
    // Equal ends give 0 instead of a division by zero.
    return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.Invoke(isOn_);
}

void InputField::Apply(const std::string& value) {
    size_t count = 0;
    text_ = CleanUtf8(value, characterLimit > 0 ? static_cast<size_t>(characterLimit) : 0, &count);
    // The count is in code points, so a password shows one star for a letter of several bytes.
    if (Text* display = textComponent.get())
        display->SetText(contentType == ContentType::Password ? std::string(count, '*') : text_);
}

void InputField::SetText(const std::string& value) {
    // The comparison is made with the cleaned text: input that differs only in characters
    // CleanUtf8 drops or cuts off raises no event.
    const std::string before = text_;
    Apply(value);
    if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::EndEdit() {
    // Cleared before the handlers run, so one that gives the field the focus again isn't undone.
    isFocused = false;
    onEndEdit.Invoke(text_);
}

void ScrollView::OnBeginDrag(Vector2) {}

void ScrollView::OnDrag(Vector2 screenDelta) {
    // The content follows the pointer: dragging up shows what lies further down.
    const Vector2 over = Overflow();
    const float scale = CanvasScale();
    Vector2 p = normalizedPosition;
    // Pixels become units, then a share of the overflow. Dragging up 100 pixels at scale 2 with
    // 200 units of overflow takes 50 / 200 = 0.25 off the position, and the content rises by 50
    // units. Without overflow there is nothing to divide by and the axis stays.
    if (vertical && over.y > 0) p.y -= screenDelta.y / scale / over.y;
    if (horizontal && over.x > 0) p.x -= screenDelta.x / scale / over.x;
    SetNormalizedPosition(p);
}

void ScrollView::OnEndDrag(Vector2) {}

// The delta is a share of the scrollable range, not a distance, and goes to both axes where both
// are enabled.
void ScrollView::Scroll(float delta) {
    Vector2 p = normalizedPosition;
    if (vertical) p.y += delta;
    if (horizontal) p.x += delta;
    SetNormalizedPosition(p);
}

void ScrollView::SetNormalizedPosition(Vector2 position) {
    normalizedPosition = {std::clamp(position.x, 0.0f, 1.0f), std::clamp(position.y, 0.0f, 1.0f)};
    PlaceContent();
}

// Returns how far the content really moved, in canvas units. Asked for 50 with 30 left before the
// end, the clamped position lets it move 30.
Vector2 ScrollView::MoveContent(Vector2 units) {
    GameObject* moving = content.get();
    if (!moving) return {};
    const Vector3 before = moving->transform().localPosition();
    const Vector2 over = Overflow();
    Vector2 p = normalizedPosition;
    if (vertical && over.y > 0) p.y -= units.y / over.y;
    if (horizontal && over.x > 0) p.x -= units.x / over.x;
    SetNormalizedPosition(p);
    const Vector3 after = moving->transform().localPosition();
    return {after.x - before.x, after.y - before.y};
}

Vector2 ScrollView::Overflow() const {
    const GameObject* moving = content.get();
    const auto* viewRect = GetComponent<RectTransform>();
    const auto* contentRect = moving ? moving->GetComponent<RectTransform>() : nullptr;
    if (!viewRect || !contentRect) return {};
    const Rect v = viewRect->CanvasRect(), c = contentRect->CanvasRect();
    return {std::max(0.0f, c.width - v.width), std::max(0.0f, c.height - v.height)};
}

void ScrollView::PlaceContent() {
    GameObject* moving = content.get();
    const auto* viewRect = GetComponent<RectTransform>();
    if (!moving || !viewRect || !moving->GetComponent<RectTransform>()) return;
    // The content's top (vertical) or left edge (horizontal) lines up with the view's at 1 (or 0), and
    // its far edge with the view's far edge at the other end.
    const Rect v = viewRect->CanvasRect();
    // The content is shifted by the gap between its present edge and the wanted one, so its own
    // anchors and pivot don't matter.
    const Vector3 at = moving->transform().localPosition();
    const Rect c = moving->GetComponent<RectTransform>()->CanvasRect();
    const Vector2 over = Overflow();
    Vector3 next = at;
    // With a view 100 high at y 0 and content 300 high the overflow is 200: at 1 the content's top
    // lies at 100, at 0 it lies at 300 and its bottom meets the view's.
    if (vertical) next.y += (v.y + v.height + (1.0f - normalizedPosition.y) * over.y) - (c.y + c.height);
    if (horizontal) next.x += (v.x - normalizedPosition.x * over.x) - c.x;
    moving->transform().SetLocalPosition(next);
}

void LayoutGroup::LateUpdate() {
    Arrange();
}

// Runs from LateUpdate and rewrites anchors, pivot and anchored position of active children, so
// values set on them elsewhere don't last. The order of the children is the order of placement.
void LayoutGroup::Arrange() {
    const bool compactCanvas = CanvasIsCompact();
    float offset = padding;
    for (Transform* child : transform().children()) {
        GameObject& o = child->gameObject();
        // A switched-off child takes no room, and those after it move up.
        if (!o.activeSelf()) continue;
        auto* rt = o.GetComponent<RectTransform>();
        if (!rt) continue;
        // A child with a compact placement keeps its own size there; the group places it alike.
        Vector2 compactSize = rt->compact ? rt->compact->sizeDelta : Vector2{};
        if (verticalLayout) {
            rt->anchorMin = {expandChildren ? 0.0f : 0.5f, 1.0f};
            rt->anchorMax = {expandChildren ? 1.0f : 0.5f, 1.0f};
            rt->pivot = {0.5f, 1.0f};
            rt->anchoredPosition = {0, -offset};
            // The anchors span the parent here, so sizeDelta is a difference: in a group 300 wide
            // with padding 10, -20 leaves 280.
            if (expandChildren) rt->sizeDelta.x = compactSize.x = -2.0f * padding;
            // Advances by the size of the placement in use on this canvas. Along this axis the
            // anchors coincide, so sizeDelta is the real length.
            offset += (rt->compact && compactCanvas ? compactSize.y : rt->sizeDelta.y) + spacing;
        } else {
            rt->anchorMin = {0.0f, expandChildren ? 0.0f : 0.5f};
            rt->anchorMax = {0.0f, expandChildren ? 1.0f : 0.5f};
            rt->pivot = {0.0f, 0.5f};
            rt->anchoredPosition = {offset, 0};
            if (expandChildren) rt->sizeDelta.y = compactSize.y = -2.0f * padding;
            offset += (rt->compact && compactCanvas ? compactSize.x : rt->sizeDelta.x) + spacing;
        }
        if (rt->compact)
            *rt->compact = {rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, compactSize};
    }
    if (!fitContent) return;
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    // Takes off the spacing added after the last child and adds the far padding. Two children of
    // 40 with spacing 5 and padding 10 bring the offset to 100, and the length is 105. With no
    // child and a wide spacing it could fall below 0, hence the max.
    const float length = std::max(0.0f, offset - spacing + padding);
    const Rect before = self->CanvasRect();
    if (verticalLayout) {
        // Keep the top edge: grow downwards from it.
        self->sizeDelta.y += length - before.height;
        const Rect after = self->CanvasRect();
        self->anchoredPosition.y += (before.y + before.height) - (after.y + after.height);
    } else {
        self->sizeDelta.x += length - before.width;
        const Rect after = self->CanvasRect();
        self->anchoredPosition.x += before.x - after.x;
    }
}

void Joystick::Update() {
    const auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const Rect r = rt->ScreenRect();
    const Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    // At least one pixel, since the touch's distance is divided by it.
    const float radius = std::max(1.0f, std::min(r.width, r.height) * 0.5f);
    const int count = Input::touchCount();
    if (finger_ < 0) {
        for (int i = 0; i < count; ++i) {
            const Touch t = Input::GetTouch(i);
            // A finger is taken when it goes down inside the stick; one that slides in from
            // outside is not. Once taken, it is followed by its id even beyond the edge.
            if (t.phase == TouchPhase::Began && r.Contains(t.position)) {
                finger_ = t.fingerId;
                break;
            }
        }
    }
    if (finger_ < 0) return;
    for (int i = 0; i < count; ++i) {
        const Touch t = Input::GetTouch(i);
        if (t.fingerId != finger_) continue;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) break;
        Vector2 v = (t.position - centre) / radius;
        const float m = v.magnitude();
        // Shortened to length 1 with its direction kept: at radius 100, a touch 150 pixels to the
        // right gives (1, 0) and one at 50 gives (0.5, 0).
        input_ = m > 1.0f ? v / m : v;
        PlaceHandle();
        return;
    }
    // Reached when the finger was lifted or cancelled, and also when it is no longer among the
    // touches, so the stick can't stay pushed.
    finger_ = -1;
    input_ = {};
    PlaceHandle();
}

void Joystick::OnDisable() {
    // Forgets the finger, so that a stick disabled in mid-push doesn't keep its last input or hold
    // on to an old id.
    finger_ = -1;
    input_ = {};
    PlaceHandle();
}

void Joystick::PlaceHandle() {
    RectTransform* knob = handle.get();
    const auto* rt = GetComponent<RectTransform>();
    if (!knob || !rt) return;
    const Rect r = rt->CanvasRect();
    // Full input moves the knob 60% of half the shorter side: 60 units on a stick 200 across. This
    // is in canvas units, while Update measures in pixels; input_ has no unit and serves both.
    knob->anchoredPosition = input_ * (std::min(r.width, r.height) * 0.5f * 0.6f);
}

}  // namespace engine
