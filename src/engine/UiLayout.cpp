/*
 * Flattens the widget trees of the canvases into one list of pixel rectangles in drawing order,
 * then answers press and focus questions by searching that list. Layout builds it; HitTest reads
 * it from the end, reachability is a hit test at a widget's middle, and the focus functions build
 * on reachability. The focused widget is the state kept here between calls. Nodes hold plain
 * object pointers, and an index means something only in the list it came from, so pass the same
 * list through one operation and build a new one after widgets change.
 */
#include "engine/UiLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/UI.h"

namespace engine::ui {

namespace {

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that don't overlap give a size of 0, not a negative one: spans 0 to 10 and 20 to
    // 30 give x0 = 20, x1 = 10 and width 0. HitTest and IsReachable then reject the area as under
    // one pixel.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Vector2 Centre(const Rect& r) {
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// Maps canvas units to pixels (origin bottom-left): p' = scale * p + offset on each axis.
struct Placement {
    float sx = 1, sy = 1, tx = 0, ty = 0;
    Rect clip;
    bool clipped = false;
    bool raycasts = true;
    Vector2 Apply(Vector2 p) const { return {sx * p.x + tx, sy * p.y + ty}; }
};

void Collect(GameObject& object, const Placement& parent, int depth, int canvas, std::vector<Node>& out) {
    // Returning here drops the whole subtree, not just this object. The depth limit bounds the
    // recursion.
    if (!object.activeInHierarchy() || object.destroyQueued() || depth > 64) return;
    Placement self = parent;
    // The flag is only ever cleared on the way down, so a group further below can't switch
    // raycasts back on.
    if (const auto* group = object.GetComponent<CanvasGroup>(); group && !group->blocksRaycasts)
        self.raycasts = false;
    if (const auto* rt = object.GetComponent<RectTransform>()) {
        const Rect r = rt->CanvasRect();
        // The transform's scale (pop-ins, a growing countdown) scales the widget about its pivot, and
        // everything below it with it.
        const Vector3 s = object.transform().localScale();
        const Vector2 pivot{r.x + rt->pivot.x * r.width, r.y + rt->pivot.y * r.height};
        // The offset keeps the pivot on the pixel where the parent's mapping puts it. With
        // parent.sx = 2, parent.tx = 0, a pivot at 100 and s.x = 0.5, tx is 2 * (100 - 50) = 100
        // and sx is 1, so the pivot lands on 200, as it would unscaled.
        self.tx = parent.sx * (pivot.x - pivot.x * s.x) + parent.tx;
        self.ty = parent.sy * (pivot.y - pivot.y * s.y) + parent.ty;
        self.sx = parent.sx * s.x;
        self.sy = parent.sy * s.y;
        const Vector2 a = self.Apply({r.x, r.y}), b = self.Apply({r.x + r.width, r.y + r.height});
        Node node;
        node.object = &object;
        // A negative scale swaps the corners; taking the minimum and the absolute difference keeps
        // the size positive.
        node.rect = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
        node.textScale = std::abs(self.sy);
        // A scroll view's own node gets the clip from above it; its own rectangle clips only what
        // lies below it, narrowed further by each nested scroll view.
        node.clip = parent.clip;
        node.clipped = parent.clipped;
        node.raycasts = self.raycasts;
        node.canvas = canvas;
        out.push_back(node);
        if (object.GetComponent<ScrollView>()) {
            self.clip = parent.clipped ? Intersect(parent.clip, node.rect) : node.rect;
            self.clipped = true;
        }
    }
    // The parent is already in the list, so children come after it and are drawn on top. An object
    // without a RectTransform passes its parent's placement on unchanged.
    for (Transform* child : object.transform().children())
        Collect(child->gameObject(), self, depth + 1, canvas, out);
}

Ref<Selectable>& FocusRef() {
    static Ref<Selectable> focus;
    return focus;
}
ResetOnShutdown resetFocus{[] { FocusRef().reset(); }};

int IndexOf(const std::vector<Node>& nodes, const GameObject* object) {
    for (size_t i = nodes.size(); i-- > 0;)
        if (nodes[i].object == object) return static_cast<int>(i);
    return -1;
}

}  // namespace

Rect Node::Visible() const {
    return clipped ? Intersect(rect, clip) : rect;
}

std::vector<Node> Layout() {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : FindObjectsOfType<Canvas>()) {
        if (!canvas->isActiveAndEnabled()) continue;
        // A canvas inside another one is laid out as part of it.
        bool nested = false;
        for (const Transform* up = canvas->transform().parent(); up && !nested; up = up->parent())
            nested = up->gameObject().GetComponent<Canvas>() != nullptr;
        if (!nested) canvases.push_back(canvas);
    }
    // Stable, so canvases with equal sortingOrder keep the order in which they were found.
    // Node::canvas is the index after this sort.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<Node> nodes;
    Placement placement;
    placement.sx = placement.sy = CanvasScale();
    for (size_t i = 0; i < canvases.size(); ++i)
        Collect(canvases[i]->gameObject(), placement, 0, static_cast<int>(i), nodes);
    return nodes;
}

bool IsControl(const GameObject& o) {
    // Tests enabled, not interactable: a button switched off with SetInteractable(false) still
    // stops presses instead of letting them through to what lies behind.
    if (const auto* s = o.GetComponent<Selectable>(); s && s->isActiveAndEnabled()) return true;
    const auto* scroll = o.GetComponent<ScrollView>();
    return scroll && scroll->isActiveAndEnabled();
}

bool TakesPresses(const Node& node) {
    if (!node.raycasts) return false;
    const GameObject& o = *node.object;
    if (IsControl(o)) return true;
    const auto* image = o.GetComponent<Image>();
    return image && image->isActiveAndEnabled() && image->raycastTarget && image->EffectiveAlpha() > 0.01f;
}

int HitTest(const std::vector<Node>& nodes, Vector2 pixel) {
    // Backwards, because the last node drawn is on top. A button's label takes no presses, so the
    // scan passes over it and finds the button.
    for (size_t i = nodes.size(); i-- > 0;) {
        const Rect area = nodes[i].Visible();
        if (area.width >= 1 && area.height >= 1 && area.Contains(pixel) && TakesPresses(nodes[i]))
            return static_cast<int>(i);
    }
    return -1;
}

bool IsReachable(const std::vector<Node>& nodes, const GameObject& object) {
    const int index = IndexOf(nodes, &object);
    if (index < 0) return false;
    const Rect area = nodes[static_cast<size_t>(index)].Visible();
    if (area.width < 1 || area.height < 1) return false;
    // The middle of the visible part, not of the whole widget: one spanning y 0 to 100 and clipped
    // below 60 is tested at 80. A child that takes presses at that point also makes the widget
    // unreachable.
    const Vector2 middle = Centre(area);
    const Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    return screen.Contains(middle) && HitTest(nodes, middle) == index;
}

bool IsReachable(const Component& widget) {
    return widget.isActiveAndEnabled() && IsReachable(Layout(), widget.gameObject());
}

// --- focus ---------------------------------------------------------------------------------------

Selectable* Focused() {
    return FocusRef().get();
}
void SetFocus(Selectable* widget) {
    FocusRef() = widget;
}

std::vector<int> Navigable(const std::vector<Node>& nodes) {
    std::vector<int> out;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const auto* widget = nodes[i].object->GetComponent<Selectable>();
        if (!widget || !widget->IsInteractable() || !IsReachable(nodes, *nodes[i].object)) continue;
        const Vector2 middle = Centre(nodes[i].Visible());
        bool onPanel = false;
        // Only earlier nodes can lie behind the widget. Controls don't count as panels, so a
        // scroll view alone doesn't make its contents navigable.
        for (size_t j = 0; j < i && !onPanel; ++j)
            onPanel =
                !IsControl(*nodes[j].object) && TakesPresses(nodes[j]) && nodes[j].Visible().Contains(middle);
        if (onPanel) out.push_back(static_cast<int>(i));
    }
    return out;
}

namespace {
// Reading order: rows from the top of the screen, left to right within a row.
std::vector<int> ReadingOrder(const std::vector<Node>& nodes, std::vector<int> navigable) {
    std::stable_sort(navigable.begin(), navigable.end(), [&](int a, int b) {
        const Rect ra = nodes[static_cast<size_t>(a)].Visible(), rb = nodes[static_cast<size_t>(b)].Visible();
        const float ta = ra.y + ra.height, tb = rb.y + rb.height;
        const float row = std::min(ra.height, rb.height) * 0.5f;
        // For heights 40 and 60 the tolerance is 20: tops at 500 and 485 compare by x, tops at 500
        // and 470 by height on the screen.
        if (std::abs(ta - tb) > row) return ta > tb;
        return ra.x < rb.x;
    });
    return navigable;
}
}  // namespace

int CheckFocus(const std::vector<Node>& nodes) {
    Selectable* focus = Focused();
    if (!focus) return -1;
    const int index = IndexOf(nodes, &focus->gameObject());
    const std::vector<int> navigable = Navigable(nodes);
    if (index < 0 || std::find(navigable.begin(), navigable.end(), index) == navigable.end()) {
        SetFocus(nullptr);
        return -1;
    }
    return index;
}

bool MoveFocus(const std::vector<Node>& nodes, Direction direction) {
    const std::vector<int> navigable = ReadingOrder(nodes, Navigable(nodes));
    if (navigable.empty()) return false;
    const int from = CheckFocus(nodes);
    if (from < 0) {
        SetFocus(nodes[static_cast<size_t>(navigable.front())].object->GetComponent<Selectable>());
        return true;
    }
    const Vector2 d = direction == Direction::Up     ? Vector2{0, 1}
                      : direction == Direction::Down ? Vector2{0, -1}
                      : direction == Direction::Left ? Vector2{-1, 0}
                                                     : Vector2{1, 0};
    const Rect here = nodes[static_cast<size_t>(from)].Visible();
    const Vector2 c = Centre(here);
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    for (int i : navigable) {
        if (i == from) continue;
        const Rect there = nodes[static_cast<size_t>(i)].Visible();
        const Vector2 v = Centre(there) - c;
        const float along = v.x * d.x + v.y * d.y;
        const float across = std::abs(v.x * d.y - v.y * d.x);
        // Ahead of the focused widget, and not further to the side than ahead (within 45 degrees).
        if (along <= 1.0f || across > along) continue;
        // Sideways distance counts double. Going right, an offset of (100, 30) scores 100 + 2 * 30
        // = 160 and loses to (150, 0) with 150. On a tie the earlier in reading order wins.
        const float score = along + across * 2.0f;
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    if (best < 0) {
        // Nothing straight ahead: down and right go on to the next widget in reading order, up and left
        // back to the one before (from a corner button into the screen's contents and back).
        const auto at = std::find(navigable.begin(), navigable.end(), from);
        const bool forward = direction == Direction::Down || direction == Direction::Right;
        // At either end the focus stays put and the result is false; only CycleFocus wraps.
        if (at == navigable.end() || (forward ? at + 1 == navigable.end() : at == navigable.begin()))
            return false;
        best = forward ? *(at + 1) : *(at - 1);
    }
    SetFocus(nodes[static_cast<size_t>(best)].object->GetComponent<Selectable>());
    return true;
}

bool CycleFocus(const std::vector<Node>& nodes, bool backwards) {
    const std::vector<int> order = ReadingOrder(nodes, Navigable(nodes));
    if (order.empty()) return false;
    const int from = CheckFocus(nodes);
    auto at = std::find(order.begin(), order.end(), from);
    size_t next = 0;
    // With no valid focus, from is -1 and isn't found, so cycling starts at the first widget, or
    // at the last when going backwards.
    if (at == order.end()) {
        next = backwards ? order.size() - 1 : 0;
    } else {
        const size_t k = static_cast<size_t>(at - order.begin());
        // Adding the size before subtracting 1 keeps the unsigned index from wrapping below zero:
        // with three widgets and k = 0, going back gives 2 % 3 = 2.
        next = backwards ? (k + order.size() - 1) % order.size() : (k + 1) % order.size();
    }
    SetFocus(nodes[static_cast<size_t>(order[next])].object->GetComponent<Selectable>());
    return true;
}

}  // namespace engine::ui
