/*
 * Turns pointer, wheel, key and typing input into clicks, drags, focus moves and text edits on the
 * widgets on show. The input calls keep the pointer's state and queue events; Update lays the
 * widgets out afresh, plays the events against that layout, then works out focus, hover and the
 * areas that take presses. Clicks, drags, value and text changes are queued a second time, as
 * actions that wait for RunActions, so their handlers do not run while Update is walking the
 * layout. Between frames, CapturesPoint and FieldAt answer from the areas the last Update left
 * behind.
 */
#include "engine/UiInput.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Chooser.h"
#include "engine/GameObject.h"
#include "engine/UI.h"

namespace engine::ui {

// --- what the player did ---------------------------------------------------------------------------

void WidgetInput::PointerDown(int id, Vector2 pixel, bool) {
    // One pointer is followed at a time: while finger 0 is down, a press, move or lift of finger 1
    // is dropped, so it can neither steal a drag nor end it. A negative id means that no pointer
    // is held.
    if (pointerId_ >= 0 && id != pointerId_) return;
    pointerId_ = id;
    pointer_ = pixel;
    pointerInside_ = true;
    pointerDown_ = true;
    events_.push_back({Event::Kind::Down, pixel});
}

void WidgetInput::PointerMove(int id, Vector2 pixel, bool touch) {
    if (pointerId_ >= 0 && id != pointerId_) return;
    // Set before the test for an unchanged position, so that a pointer coming back at the very
    // pixel where it left counts as inside again.
    pointerInside_ = true;
    if (pixel == pointer_) return;
    pointer_ = pixel;
    events_.push_back({Event::Kind::Move, pixel});
    // A moving mouse takes over from the keys and hides the focus mark; a moving finger leaves it
    // as it is.
    if (!touch) showFocus_ = false;
}

void WidgetInput::PointerUp(int id, Vector2 pixel, bool touch) {
    if (pointerId_ >= 0 && id != pointerId_) return;
    // Frees the slot, so that the next press may come from any pointer.
    pointerId_ = -1;
    pointer_ = pixel;
    // A finger lifted from the screen leaves nothing under it: no button stays lit as if hovered.
    pointerInside_ = !touch;
    pointerDown_ = false;
    events_.push_back({Event::Kind::Up, pixel});
}

// Ends a press without a click. The release is placed far off the window, where it should hit no
// widget: Up then finds a different target from the one pressed, and no button or toggle fires. A
// scroll view being dragged still gets its OnEndDrag. Without a press under way this does nothing.
void WidgetInput::PointerCancel() {
    if (!pointerDown_) return;
    pointerDown_ = false;
    pointerId_ = -1;
    events_.push_back({Event::Kind::Up, {-1e6f, -1e6f}});
}

void WidgetInput::PointerInside(bool inside) {
    pointerInside_ = inside;
}

void WidgetInput::Wheel(float notches) {
    if (notches == 0) return;
    // A wheel event carries no position of its own, so it is aimed at the last known place of the
    // pointer.
    Event e{Event::Kind::Wheel, pointer_};
    e.wheel = notches;
    events_.push_back(e);
}

void WidgetInput::Navigate(NavKey key) {
    const bool anywhere = key == NavKey::Next || key == NavKey::Previous || key == NavKey::Submit;
    // The arrows and the page keys count only if the last Update found something to navigate.
    // Next, Previous and Submit are queued regardless.
    if (!navigating_ && !anywhere) return;
    Event e{Event::Kind::Nav};
    e.nav = key;
    events_.push_back(e);
    showFocus_ = true;
}

void WidgetInput::Type(std::string_view text) {
    Event e{Event::Kind::Type};
    e.text = std::string(text);
    events_.push_back(std::move(e));
}

void WidgetInput::Edit(EditKey key) {
    Event e{Event::Kind::Edit};
    e.edit = key;
    events_.push_back(e);
}

// Returns true if the key was used up, which it is only while a field is being edited; otherwise
// the caller may act on it. The editing itself ends in the next Update, so a second Back before
// then also returns true and finds nothing left to end.
bool WidgetInput::Back() {
    if (!editing_) return false;
    events_.push_back({Event::Kind::Back});
    return true;
}

// Actions run later than the event that caused them, and an earlier action may have destroyed or
// disabled the widget by then. They therefore hold a Ref, not a bare pointer, and look at it again
// when they run.
void WidgetInput::QueueAction(std::function<void()> action) {
    actions_.push_back(std::move(action));
}

void WidgetInput::RunActions() {
    std::vector<std::function<void()>> actions;
    // Taken out before the loop, because a handler may queue further actions: those go into the
    // emptied list and wait for the next call instead of growing the vector being walked.
    actions.swap(actions_);
    for (auto& action : actions) action();
}

bool WidgetInput::CapturesPoint(Vector2 pixel) const {
    return std::any_of(presses_.begin(), presses_.end(),
                       [&](const Press& p) { return p.rect.Contains(pixel); });
}

InputField* WidgetInput::FieldAt(Vector2 pixel) const {
    // Searched from the back, as later entries lie on top. The first area under the point decides:
    // a panel lying over a field gives null, not the field beneath it.
    for (size_t i = presses_.size(); i-- > 0;) {
        if (!presses_[i].rect.Contains(pixel)) continue;
        InputField* field = presses_[i].field.get();
        return field && field->IsInteractable() ? field : nullptr;
    }
    return nullptr;
}

// The index is good only until nodes_ is next rebuilt or trimmed, so keep the object, not the
// index, from one frame to the next. Returns -1 for an object that is not on show, such as one
// hidden under a cover.
int WidgetInput::NodeOf(const GameObject* object) const {
    for (size_t i = nodes_.size(); i-- > 0;)
        if (nodes_[i].object == object) return static_cast<int>(i);
    return -1;
}

// --- each frame --------------------------------------------------------------------------------------

bool WidgetInput::Covers(const Node& node) const {
    const GameObject& o = *node.object;
    const auto* image = o.GetComponent<Image>();
    // Only a plain coloured panel can cover: a picture may have see-through parts, and a clipped
    // panel may not show in full.
    if (!image || !image->enabled() || !image->sprite.empty() || node.clipped) return false;
    if (o.GetComponent<Selectable>()) return false;
    const Color c = image->color.saturated();
    // Both the panel's own alpha and that of the groups above it must be full; a panel fading in
    // at 0.5 still lets what lies below be drawn and pressed.
    if (c.a < 0.999f || image->EffectiveAlpha() < 0.999f) return false;
    // Half a pixel of slack on each side absorbs rounding in the layout. In a window 1920 wide, a
    // panel from 0.4 to 1919.6 covers it; one that ends at 1919 does not.
    return node.rect.x <= 0.5f && node.rect.y <= 0.5f &&
           node.rect.x + node.rect.width >= surface_.pixelWidth - 0.5f &&
           node.rect.y + node.rect.height >= surface_.pixelHeight - 0.5f;
}

// Returns the colour of the covering panel, or nothing if no panel covers the window. The steps
// depend on their order: events need the trimmed layout, and focus, hover and press areas must
// reflect what the events did.
std::optional<Color> WidgetInput::Update(const Surface& surface) {
    surface_ = surface;
    nodes_ = Layout();
    // Whatever lies under the last opaque panel that fills the window is hidden: it is neither drawn
    // nor pressed.
    size_t first = 0;
    std::optional<Color> cover;
    for (size_t i = nodes_.size(); i-- > 0;) {
        if (Covers(nodes_[i])) {
            first = i;
            cover = nodes_[i].object->GetComponent<Image>()->color.saturated();
            break;
        }
    }
    // The cover itself stays, as the new first node. With the cover at index 5 of 12, nodes 0 to 4
    // go and 7 remain.
    if (first > 0) nodes_.erase(nodes_.begin(), nodes_.begin() + static_cast<std::ptrdiff_t>(first));

    std::vector<Event> events;
    // Swapped out, so the queue is empty for the next frame and each event is handled once. Events
    // are judged by this frame's layout, not by the one on screen when they came in.
    events.swap(events_);
    for (const Event& e : events) {
        switch (e.kind) {
            case Event::Kind::Nav:
                HandleNavigation(e.nav);
                break;
            case Event::Kind::Type:
            case Event::Kind::Edit:
            case Event::Kind::Back:
                HandleTyping(e);
                break;
            default:
                HandlePointer(e);
                break;
        }
    }
    // On the keys, a new screen starts with its first widget in focus, so that Enter works at once.
    if (CheckFocus(nodes_) < 0 && showFocus_ && !editing_) MoveFocus(nodes_, Direction::Down);
    // Read by Navigate until the next Update.
    navigating_ = !Navigable(nodes_).empty();
    const int hover = pointerInside_ ? Target(HitTest(nodes_, pointer_)) : -1;
    hovered_ = hover >= 0 ? nodes_[static_cast<size_t>(hover)].object : nullptr;

    presses_.clear();
    for (size_t i = 0; i < nodes_.size(); ++i) {
        if (!TakesPresses(nodes_[i])) continue;
        // A press area keeps its own rectangle but carries the field of the control it belongs to,
        // so that FieldAt finds the field even where its text or placeholder is hit. Target gives
        // back at least the node itself here, so the index is valid.
        const int target = Target(static_cast<int>(i));
        presses_.push_back(
            {nodes_[i].Visible(), nodes_[static_cast<size_t>(target)].object->GetComponent<InputField>()});
    }

    // The field being typed into stops taking the typing once the player can no longer reach it.
    if (InputField* field = editing_.get()) {
        if (NodeOf(&field->gameObject()) < 0 || !field->IsInteractable() ||
            !IsReachable(nodes_, field->gameObject())) {
            StopEditing();
        } else if (entry_) {
            // The system's entry is polled once a frame; its text reaches the field only this way.
            TakeEntry(*field, false);
        }
    }
    return cover;
}

// --- presses -------------------------------------------------------------------------------------------

// A press on a picture or text inside a control belongs to the control.
int WidgetInput::Target(int hit) const {
    if (hit < 0) return -1;
    for (const Transform* t = &nodes_[static_cast<size_t>(hit)].object->transform(); t; t = t->parent()) {
        const GameObject& o = t->gameObject();
        if (!IsControl(o)) continue;
        const int index = NodeOf(&o);
        // A control that is not in the layout or takes no raycasts is passed over and the climb
        // goes on to its parents. If none fits, the press stays with the node that was hit.
        if (index >= 0 && nodes_[static_cast<size_t>(index)].raycasts) return index;
    }
    return hit;
}

void WidgetInput::HandlePointer(const Event& event) {
    const int target = Target(HitTest(nodes_, event.at));
    GameObject* object = target >= 0 ? nodes_[static_cast<size_t>(target)].object : nullptr;
    auto* slider = object ? object->GetComponent<Slider>() : nullptr;
    // Maps the pointer's place along the visible bar to the slider's range. For a bar from x =
    // 100, 200 wide, with a range of 0 to 10, a press at 150 gives 0.25 of the way, so 2.5. Places
    // beyond the ends are held to them, and a bar of no width gives the minimum.
    auto sliderValue = [&](const Slider& s, int index) {
        const Rect r = nodes_[static_cast<size_t>(index)].Visible();
        const float t = r.width > 0 ? std::clamp((event.at.x - r.x) / r.width, 0.0f, 1.0f) : 0.0f;
        return s.minValue + (s.maxValue - s.minValue) * t;
    };
    switch (event.kind) {
        case Event::Kind::Down: {
            // Done before anything else of the new press, so the old field's final text and
            // EndEdit are queued ahead of whatever this press sets off, such as a button that
            // reads the field.
            if (editing_ && (!object || object != &editing_->gameObject())) StopEditing();
            // Remembered even if the widget cannot be used, and cleared by a press on empty space.
            // Move and Up work on this widget, wherever the pointer has gone since.
            pressed_ = object;
            dragFrom_ = pressFrom_ = event.at;
            pressList_ = nullptr;
            listDragged_ = false;
            if (!object) break;
            // A press on a row of a list may become a drag of the list (a finger flicking through it).
            if (!object->GetComponent<ScrollView>() && !slider)
                for (const Transform* t = object->transform().parent(); t && !pressList_; t = t->parent())
                    if (auto* list = t->gameObject().GetComponent<ScrollView>();
                        list && list->isActiveAndEnabled())
                        pressList_ = list;
            if (auto* selectable = object->GetComponent<Selectable>();
                selectable && selectable->IsInteractable())
                SetFocus(selectable);
            if (auto* field = object->GetComponent<InputField>(); field && field->IsInteractable()) {
                StartEditing(*field);
                // The system's entry places its own caret.
                if (!entry_ && placeCaret_)
                    if (const std::optional<int> at = placeCaret_(*field, event.at);
                        at && *at != edit_.caret()) {
                        edit_.SetCaret(*at);
                        Changed();
                    }
            }
            if (slider && slider->IsInteractable())
                QueueAction([ref = Ref<Slider>(slider), v = sliderValue(*slider, target)] {
                    if (auto* s = ref.get(); s && s->IsInteractable()) s->SetValue(v);
                });
            if (auto* scroll = object->GetComponent<ScrollView>())
                QueueAction([ref = Ref<ScrollView>(scroll), at = event.at] {
                    if (auto* s = ref.get()) s->OnBeginDrag(at);
                });
            break;
        }
        case Event::Kind::Move: {
            GameObject* held = pressed_.get();
            // Nothing is held if the press began on empty space or the widget has since been
            // destroyed.
            if (!held) break;
            if (ScrollView* list = pressList_.get()) {
                const Vector2 moved = event.at - pressFrom_;
                // The threshold is kept in canvas units and turned into pixels here, so it feels
                // alike on every screen: at 2 units per pixel it takes half as many pixels as at
                // 1. It is measured from where the press began, so a slow drag adds up too.
                const float far = kListDragUnits / surface_.UnitsPerPixel().y;
                if (!listDragged_ && std::hypot(moved.x, moved.y) >= far) {
                    listDragged_ = true;
                    // Goes back to the start of the press, so the first OnDrag makes up for the
                    // moves made below the threshold. Pressed at y = 100, moved to 104 and then
                    // past the threshold to 120, the list gets 20, not 16, and stays under the
                    // finger.
                    dragFrom_ = pressFrom_;
                    QueueAction([ref = Ref<ScrollView>(list), at = pressFrom_] {
                        if (auto* s = ref.get()) s->OnBeginDrag(at);
                    });
                }
                if (listDragged_) {
                    QueueAction([ref = Ref<ScrollView>(list), delta = event.at - dragFrom_] {
                        if (auto* s = ref.get()) s->OnDrag(delta);
                    });
                    dragFrom_ = event.at;
                    break;
                }
            }
            // The held widget may have left the layout since the press; the index is then -1 and
            // the slider is left alone. While it is there it follows the pointer even outside its
            // rectangle.
            const int index = NodeOf(held);
            if (auto* s = held->GetComponent<Slider>(); s && index >= 0 && s->IsInteractable())
                QueueAction([ref = Ref<Slider>(s), v = sliderValue(*s, index)] {
                    if (auto* live = ref.get(); live && live->IsInteractable()) live->SetValue(v);
                });
            if (auto* scroll = held->GetComponent<ScrollView>()) {
                const Vector2 delta = event.at - dragFrom_;
                QueueAction([ref = Ref<ScrollView>(scroll), delta] {
                    if (auto* s = ref.get()) s->OnDrag(delta);
                });
            }
            dragFrom_ = event.at;
            break;
        }
        case Event::Kind::Up: {
            GameObject* held = pressed_.get();
            // Cleared before any way out below, so a release never leaves a widget held.
            pressed_.reset();
            if (!held) break;
            if (ScrollView* list = pressList_.get(); list && listDragged_) {
                listDragged_ = false;
                QueueAction([ref = Ref<ScrollView>(list), at = event.at] {
                    if (auto* s = ref.get()) s->OnEndDrag(at);
                });
                break;  // a drag of the list, no press of the row
            }
            // A press counts as a click where it is let go over the widget it began on.
            if (held == object) {
                if (auto* button = held->GetComponent<Button>())
                    QueueAction([ref = Ref<Button>(button)] {
                        if (auto* b = ref.get()) b->Click();
                    });
                if (auto* toggle = held->GetComponent<Toggle>())
                    QueueAction([ref = Ref<Toggle>(toggle)] {
                        if (auto* t = ref.get(); t && t->IsInteractable()) t->SetIsOn(!t->isOn());
                    });
            }
            // Unlike a click, the end of a drag is reported wherever the pointer was let go, to
            // match the OnBeginDrag sent on Down.
            if (auto* scroll = held->GetComponent<ScrollView>())
                QueueAction([ref = Ref<ScrollView>(scroll), at = event.at] {
                    if (auto* s = ref.get()) s->OnEndDrag(at);
                });
            break;
        }
        case Event::Kind::Wheel: {
            // The wheel scrolls the scroll view under the pointer, whatever row of it is under it.
            for (const Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
                auto* scroll = t->gameObject().GetComponent<ScrollView>();
                // A disabled scroll view is passed over, so the wheel goes to the next one further
                // out. Only the innermost usable one scrolls.
                if (!scroll || !scroll->isActiveAndEnabled()) continue;
                QueueAction([ref = Ref<ScrollView>(scroll), wheel = event.wheel] {
                    // One notch is a tenth of the scrollable range, so three notches move it by
                    // 0.3, however long the content is.
                    if (auto* s = ref.get()) s->Scroll(wheel * 0.1f);
                });
                break;
            }
            break;
        }
        default:
            break;
    }
}

// --- the keys and the gamepad ------------------------------------------------------------------------

void WidgetInput::HandleNavigation(NavKey key) {
    const int focused = CheckFocus(nodes_);
    Selectable* widget = focused >= 0 ? Focused() : nullptr;
    // Paging comes before the test for a focused widget, as it scrolls without needing one.
    if (key == NavKey::PageUp || key == NavKey::PageDown) {
        ScrollPage(nodes_, key == NavKey::PageDown ? 1 : -1);
        return;
    }
    if (key == NavKey::Next || key == NavKey::Previous) {
        // Ends the typing first, so that the field's final text and EndEdit are queued before the
        // focus moves on.
        if (editing_) StopEditing();
        CycleFocus(nodes_, key == NavKey::Previous);
        return;
    }
    if (!widget) {
        MoveFocus(nodes_, Direction::Down);  // where the screen's focus starts
        return;
    }
    if (key == NavKey::Submit) {
        GameObject& o = widget->gameObject();
        if (auto* button = o.GetComponent<Button>())
            QueueAction([ref = Ref<Button>(button)] {
                if (auto* b = ref.get()) b->Click();
            });
        if (auto* toggle = o.GetComponent<Toggle>())
            QueueAction([ref = Ref<Toggle>(toggle)] {
                if (auto* t = ref.get(); t && t->IsInteractable()) t->SetIsOn(!t->isOn());
            });
        if (auto* field = o.GetComponent<InputField>()) StartEditing(*field);
        return;
    }
    // Left and right move a focused slider; everything else moves the focus.
    if (auto* slider = widget->gameObject().GetComponent<Slider>();
        slider && (key == NavKey::Left || key == NavKey::Right)) {
        const float range = slider->maxValue - slider->minValue;
        // Ten presses cross a continuous slider from end to end: a range of 0 to 5 moves by 0.5. A
        // step past either end is left for SetValue to deal with.
        const float step = slider->wholeNumbers ? 1.0f : range / 10.0f;
        const float value = slider->value() + (key == NavKey::Left ? -step : step);
        QueueAction([ref = Ref<Slider>(slider), value] {
            if (auto* s = ref.get(); s && s->IsInteractable()) s->SetValue(value);
        });
        return;
    }
    // And a focused chooser's buttons step it, the focus staying where it is.
    if (Chooser* chooser = Chooser::Of(widget->gameObject());
        chooser && (key == NavKey::Left || key == NavKey::Right)) {
        QueueAction([ref = Ref<Chooser>(chooser), by = key == NavKey::Left ? -1 : 1] {
            if (auto* c = ref.get()) c->Step(by);
        });
        return;
    }
    const Direction direction = key == NavKey::Up     ? Direction::Up
                                : key == NavKey::Down ? Direction::Down
                                : key == NavKey::Left ? Direction::Left
                                                      : Direction::Right;
    // Where the focus has nowhere to go, up and down scroll the list on show.
    if (!MoveFocus(nodes_, direction)) ScrollStep(nodes_, direction);
}

// --- typing ------------------------------------------------------------------------------------------

void WidgetInput::Changed() {
    // Counts up when typing starts and whenever the caret or the text changes, so a changed count
    // tells that the caret shown is out of date.
    ++caretMoves_;
}

void WidgetInput::StartEditing(InputField& field) {
    // A second press in the field being edited keeps the text and caret as they are, rather than
    // starting afresh from the field.
    if (editing_.get() == &field) return;
    // Must come before editing_ and edit_ are overwritten, since StopEditing hands their contents
    // to the old field. Its EndEdit is thereby also queued ahead of the new field's isFocused.
    if (editing_) StopEditing();
    editing_ = &field;
    edit_ = TextEdit(field.text(), field.characterLimit, field.contentType != ContentType::EmailAddress);
    Changed();
    SetFocus(&field);
    QueueAction([ref = Ref<InputField>(&field)] {
        if (auto* f = ref.get()) f->isFocused = true;
    });
}

void WidgetInput::StopEditing() {
    InputField* field = editing_.get();
    // What was typed through the system's entry up to now is the field's, however the typing ends.
    if (entry_ && field) TakeEntry(*field, true);
    editing_.reset();
    if (entry_) entry_->Hide();
    if (!field) return;
    // Moves the text into the action and leaves edit_ blank for the next field; the action needs
    // its own copy, as another field may be in edit_ by the time it runs.
    QueueAction([ref = Ref<InputField>(field), text = std::exchange(edit_, {}).text()] {
        InputField* f = ref.get();
        if (!f) return;
        // The text is set only if it differs, so the value-changed handlers are not called for
        // nothing. EndEdit follows even for a field that was disabled meanwhile.
        if (f->IsInteractable() && text != f->text()) f->SetText(text);
        f->EndEdit();
    });
}

void WidgetInput::HandleTyping(const Event& event) {
    InputField* field = editing_.get();
    if (!field) return;
    if (event.kind == Event::Kind::Back) {
        StopEditing();
        return;
    }
    if (entry_) return;  // the system's entry has the typing; keys that reach the window are not it
    // Kept to tell an edit from a mere caret move: Left changes the caret only, so it counts as a
    // move but queues no SetText.
    const std::string before = edit_.text();
    bool moved = false;
    if (event.kind == Event::Kind::Type) {
        moved = edit_.Insert(event.text);
    } else {
        switch (event.edit) {
            case EditKey::Backspace:
                moved = edit_.Backspace();
                break;
            case EditKey::Delete:
                moved = edit_.Delete();
                break;
            case EditKey::Left:
                moved = edit_.Left();
                break;
            case EditKey::Right:
                moved = edit_.Right();
                break;
            case EditKey::Home:
                moved = edit_.Home();
                break;
            case EditKey::End:
                moved = edit_.End();
                break;
        }
    }
    if (moved) Changed();
    if (edit_.text() != before)
        QueueAction([ref = Ref<InputField>(field), text = edit_.text()] {
            if (auto* f = ref.get(); f && f->IsInteractable()) f->SetText(text);
        });
}

// The system's entry takes the typing: what it holds becomes the field's text, and its caret the
// caret shown. Unless the typing is ending anyway, how the player ended it is carried out.
void WidgetInput::TakeEntry(InputField& field, bool ending) {
    TextEntry::Typed typed = entry_->Take(field);
    if (typed.text && *typed.text != edit_.text()) {
        // Without a caret from the entry, the present one is kept as the position asked for.
        edit_.Replace(*typed.text, typed.caret.value_or(edit_.caret()));
        Changed();
        QueueAction([ref = Ref<InputField>(&field), text = edit_.text()] {
            if (auto* f = ref.get(); f && f->IsInteractable()) f->SetText(text);
        });
    } else if (typed.caret) {
        const int before = edit_.caret();
        edit_.SetCaret(*typed.caret);
        // Compared after the call, so that an entry reporting the same caret every frame does not
        // count as movement.
        if (edit_.caret() != before) Changed();
    }
    // Also stops a loop: both ways of ending below lead to StopEditing, which calls this method
    // again with ending set, and that call must not end the typing once more.
    if (ending || !typed.end) return;
    if (*typed.end == TextEntry::End::Next || *typed.end == TextEntry::End::Previous) {
        showFocus_ = true;
        // Handled like the key itself: it stops the editing and then moves the focus to the
        // neighbouring widget.
        HandleNavigation(*typed.end == TextEntry::End::Next ? NavKey::Next : NavKey::Previous);
    } else {
        StopEditing();
    }
}

}  // namespace engine::ui
