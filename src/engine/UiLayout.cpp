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
// A window that has no size yet counts as one unit (one pixel) across.
float Positive(float v) {
    return v > 0 ? v : 1.0f;
}
}  // namespace

Vector2 Surface::ToPixel(Vector2 p) const {
    const Vector2 perUnit{pixelWidth / Positive(width), pixelHeight / Positive(height)};
    return {p.x * perUnit.x, pixelHeight - p.y * perUnit.y};
}

Vector2 Surface::ShareToPixel(Vector2 share) const {
    return {share.x * pixelWidth, (1.0f - share.y) * pixelHeight};
}

Vector2 Surface::UnitsPerPixel() const {
    return {width / Positive(pixelWidth), height / Positive(pixelHeight)};
}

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

namespace {

// Whether a panel (a visible picture that takes presses, no control) lies under `point` below node i:
// widgets on a panel are a menu's; the buttons of a level's HUD over the world are not.
bool OnPanel(const std::vector<Node>& nodes, size_t i, Vector2 point) {
    for (size_t j = 0; j < i; ++j)
        if (!IsControl(*nodes[j].object) && TakesPresses(nodes[j]) && nodes[j].Visible().Contains(point))
            return true;
    return false;
}

bool IsBelow(const GameObject& object, const GameObject& ancestor) {
    for (const Transform* t = object.transform().parent(); t; t = t->parent())
        if (&t->gameObject() == &ancestor) return true;
    return false;
}

// The node of the scroll view whose content holds node i, or -1.
int ListOf(const std::vector<Node>& nodes, int i) {
    if (i < 0) return -1;
    for (const Transform* t = nodes[static_cast<size_t>(i)].object->transform().parent(); t;
         t = t->parent()) {
        const auto* scroll = t->gameObject().GetComponent<ScrollView>();
        if (scroll && scroll->isActiveAndEnabled()) return IndexOf(nodes, &t->gameObject());
    }
    return -1;
}

// Whether a press in the middle of the list lands on it or on one of its rows, on a panel.
bool ListOnScreen(const std::vector<Node>& nodes, int list) {
    if (list < 0) return false;
    const Node& node = nodes[static_cast<size_t>(list)];
    const Rect area = node.Visible();
    if (area.width < 1 || area.height < 1) return false;
    const Vector2 middle = Centre(area);
    const Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    const int hit = HitTest(nodes, middle);
    return screen.Contains(middle) && hit >= 0 &&
           (hit == list || IsBelow(*nodes[static_cast<size_t>(hit)].object, *node.object)) &&
           OnPanel(nodes, static_cast<size_t>(list), middle);
}

float SpanGap(float a, float aLength, float b, float bLength) {
    return std::max(0.0f, std::max(a, b) - std::min(a + aLength, b + bLength));
}

bool Usable(const Node& node) {
    const auto* widget = node.object->GetComponent<Selectable>();
    return widget && widget->IsInteractable();
}

// Where a widget's group stands in reading order: a list's rows stand together where the list is.
Rect GroupRect(const std::vector<Node>& nodes, int i) {
    const int list = ListOf(nodes, i);
    return list >= 0 ? nodes[static_cast<size_t>(list)].Visible() : nodes[static_cast<size_t>(i)].rect;
}

// Reading order: rows from the top of the screen, left to right within a row.
bool ReadsBefore(const Rect& ra, const Rect& rb) {
    const float ta = ra.y + ra.height, tb = rb.y + rb.height;
    const float row = std::min(ra.height, rb.height) * 0.5f;
    if (std::abs(ta - tb) > row) return ta > tb;
    return ra.x < rb.x;
}

std::vector<int> ReadingOrder(const std::vector<Node>& nodes, std::vector<int> navigable) {
    std::stable_sort(navigable.begin(), navigable.end(), [&](int a, int b) {
        const int la = ListOf(nodes, a), lb = ListOf(nodes, b);
        if (la != lb) {
            const Rect ga = GroupRect(nodes, a), gb = GroupRect(nodes, b);
            if (ReadsBefore(ga, gb) || ReadsBefore(gb, ga)) return ReadsBefore(ga, gb);
        }
        return ReadsBefore(nodes[static_cast<size_t>(a)].rect, nodes[static_cast<size_t>(b)].rect);
    });
    return navigable;
}

// The rows of a list that the focus can walk along, whether in view or scrolled out, top first.
std::vector<int> RowsOf(const std::vector<Node>& nodes, int list) {
    std::vector<int> rows;
    if (list < 0) return rows;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (Usable(nodes[i]) && ListOf(nodes, static_cast<int>(i)) == list)
            rows.push_back(static_cast<int>(i));
    return ReadingOrder(nodes, rows);
}

// Where the focus may go from node `from`: the navigable widgets, and the rows of the list it is in
// that are scrolled out of view (the list scrolls to them). A list is entered at a row in view.
std::vector<int> Targets(const std::vector<Node>& nodes, int from) {
    std::vector<int> targets = Navigable(nodes);
    const int list = ListOf(nodes, from);
    if (!ListOnScreen(nodes, list)) return targets;
    for (int row : RowsOf(nodes, list))
        if (std::find(targets.begin(), targets.end(), row) == targets.end()) targets.push_back(row);
    return targets;
}

// Moves the content of the list by `pixels` (up) and the laid out rectangles of what it holds with
// it, so that a second key in the same frame finds them where they now are.
float MoveList(std::vector<Node>& nodes, int list, float pixels) {
    const Node& node = nodes[static_cast<size_t>(list)];
    auto* scroll = node.object->GetComponent<ScrollView>();
    const auto* rt = node.object->GetComponent<RectTransform>();
    GameObject* content = scroll ? scroll->content.get() : nullptr;
    if (!content || !rt || rt->CanvasRect().height <= 0 || node.rect.height <= 0) return 0;
    const float perUnit = node.rect.height / rt->CanvasRect().height;
    const float moved = scroll->MoveContent({0, pixels / perUnit}).y * perUnit;
    for (Node& n : nodes)
        if (n.object == content || IsBelow(*n.object, *content)) n.rect.y += moved;
    return moved;
}

// Scrolls the focused row's list so that the row is in view; its first and last rows take the list to
// its ends, so that the headings and the space before and after them show too.
void KeepInView(std::vector<Node>& nodes, int index) {
    const int list = ListOf(nodes, index);
    if (list < 0) return;
    const std::vector<int> rows = RowsOf(nodes, list);
    const Rect view = nodes[static_cast<size_t>(list)].Visible();
    const Rect row = nodes[static_cast<size_t>(index)].rect;
    const float big = 1e6f;
    float pixels = 0;
    if (!rows.empty() && index == rows.front())
        pixels = -big;
    else if (!rows.empty() && index == rows.back())
        pixels = big;
    else if (row.y + row.height > view.y + view.height || row.height > view.height)
        pixels = (view.y + view.height) - (row.y + row.height);
    else if (row.y < view.y)
        pixels = view.y - row.y;
    if (pixels != 0) MoveList(nodes, list, pixels);
}

void Focus(std::vector<Node>& nodes, int index) {
    SetFocus(nodes[static_cast<size_t>(index)].object->GetComponent<Selectable>());
    KeepInView(nodes, index);
}

// The list the scrolling keys move: the one holding the focus, else the largest on show that scrolls.
int ListOnShow(const std::vector<Node>& nodes) {
    if (const int held = ListOf(nodes, CheckFocus(nodes)); held >= 0) return held;
    int best = -1;
    float bestArea = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const auto* scroll = nodes[i].object->GetComponent<ScrollView>();
        if (!scroll || !scroll->isActiveAndEnabled() || scroll->Overflow().y <= 0) continue;
        if (!ListOnScreen(nodes, static_cast<int>(i))) continue;
        const Rect r = nodes[i].Visible();
        if (r.width * r.height > bestArea) {
            bestArea = r.width * r.height;
            best = static_cast<int>(i);
        }
    }
    return best;
}

}  // namespace

std::vector<int> Navigable(const std::vector<Node>& nodes) {
    std::vector<int> out;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!Usable(nodes[i]) || !IsReachable(nodes, *nodes[i].object)) continue;
        if (OnPanel(nodes, i, Centre(nodes[i].Visible()))) out.push_back(static_cast<int>(i));
    }
    return out;
}

int FocusStart(const std::vector<Node>& nodes) {
    const std::vector<int> order = ReadingOrder(nodes, Navigable(nodes));
    for (int i : order)
        for (const Transform* t = &nodes[static_cast<size_t>(i)].object->transform(); t; t = t->parent())
            if (const auto* main = t->gameObject().GetComponent<MainAction>();
                main && main->isActiveAndEnabled())
                return i;
    return order.empty() ? -1 : order.front();
}

int CheckFocus(const std::vector<Node>& nodes) {
    Selectable* focus = Focused();
    if (!focus) return -1;
    const int index = IndexOf(nodes, &focus->gameObject());
    const std::vector<int> targets = Targets(nodes, index);
    if (index < 0 || std::find(targets.begin(), targets.end(), index) == targets.end()) {
        SetFocus(nullptr);
        return -1;
    }
    return index;
}

bool MoveFocus(std::vector<Node>& nodes, Direction direction) {
    const int from = CheckFocus(nodes);
    if (from < 0) {
        const int start = FocusStart(nodes);
        if (start < 0) return false;
        Focus(nodes, start);
        return true;
    }
    const std::vector<int> targets = ReadingOrder(nodes, Targets(nodes, from));
    const Vector2 d = direction == Direction::Up     ? Vector2{0, 1}
                      : direction == Direction::Down ? Vector2{0, -1}
                      : direction == Direction::Left ? Vector2{-1, 0}
                                                     : Vector2{1, 0};
    const Rect here = nodes[static_cast<size_t>(from)].rect;
    const Vector2 c = Centre(here);
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    for (int i : targets) {
        if (i == from) continue;
        const Rect there = nodes[static_cast<size_t>(i)].rect;
        const Vector2 v = Centre(there) - c;
        const float along = v.x * d.x + v.y * d.y;
        const float across = std::abs(v.x * d.y - v.y * d.x);
        // How far the two lie apart across the direction: none where they face each other, as a wide
        // row does every button above it.
        const float gap = d.x == 0 ? SpanGap(here.x, here.width, there.x, there.width)
                                   : SpanGap(here.y, here.height, there.y, there.height);
        // Ahead of the focused widget, and not further to the side than ahead (within 45 degrees).
        if (along <= 1.0f || gap > along) continue;
        const float score = along + gap * 2.0f + across * 0.25f;
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    if (best < 0) {
        // Nothing straight ahead: down and right go on to the next widget in reading order, up and left
        // back to the one before (from a corner button into the screen's contents and back).
        const auto at = std::find(targets.begin(), targets.end(), from);
        const bool forward = direction == Direction::Down || direction == Direction::Right;
        if (at == targets.end() || (forward ? at + 1 == targets.end() : at == targets.begin())) return false;
        best = forward ? *(at + 1) : *(at - 1);
    }
    Focus(nodes, best);
    return true;
}

bool CycleFocus(std::vector<Node>& nodes, bool backwards) {
    const int from = CheckFocus(nodes);
    if (from < 0) {
        const int start = FocusStart(nodes);
        if (start < 0) return false;
        Focus(nodes, start);
        return true;
    }
    const std::vector<int> order = ReadingOrder(nodes, Targets(nodes, from));
    const auto at = std::find(order.begin(), order.end(), from);
    const size_t k = static_cast<size_t>(at - order.begin());
    const size_t next = backwards ? (k + order.size() - 1) % order.size() : (k + 1) % order.size();
    Focus(nodes, order[next]);
    return true;
}

bool ScrollPage(std::vector<Node>& nodes, int pages) {
    const int list = ListOnShow(nodes);
    if (list < 0 || pages == 0) return false;
    const int from = CheckFocus(nodes);
    const bool focusInList = from >= 0 && ListOf(nodes, from) == list;
    const Vector2 was = focusInList ? Centre(nodes[static_cast<size_t>(from)].rect) : Vector2{};
    // A page less a tenth: the row at the edge shows again, for the eye to follow.
    const float page = nodes[static_cast<size_t>(list)].Visible().height * 0.9f;
    const float moved = MoveList(nodes, list, page * static_cast<float>(pages));
    if (!focusInList) return moved != 0;
    // The focus stays where it was on the screen, on the row in view that has come there; at the end
    // of the list it goes to the last row (or the first).
    const std::vector<int> rows = RowsOf(nodes, list);
    int best = pages > 0 ? rows.back() : rows.front();
    if (std::abs(moved) >= 1.0f) {
        const Rect view = nodes[static_cast<size_t>(list)].Visible();
        float nearest = std::numeric_limits<float>::max();
        for (int row : rows) {
            const Rect r = nodes[static_cast<size_t>(row)].rect;
            if (r.y < view.y - 0.5f || r.y + r.height > view.y + view.height + 0.5f) continue;
            const float distance = std::abs(Centre(r).y - was.y);
            if (distance < nearest) {
                nearest = distance;
                best = row;
            }
        }
    }
    Focus(nodes, best);
    return true;
}

bool ScrollStep(std::vector<Node>& nodes, Direction direction) {
    if (direction != Direction::Up && direction != Direction::Down) return false;
    const int list = ListOnShow(nodes);
    if (list < 0) return false;
    const float step = nodes[static_cast<size_t>(list)].Visible().height / 8.0f;
    return MoveList(nodes, list, direction == Direction::Down ? step : -step) != 0;
}

}  // namespace engine::ui
