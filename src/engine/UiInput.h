// The player's hands on the widgets: presses and drags of a mouse or a finger, the keys' and the
// gamepad's focus, the back key and the typing into text fields. A backend hands on what the player
// did (in drawn pixels, origin bottom-left, in the order it happened); each frame Update lays the
// widgets out and carries it out on them, and a painter asks what to show (the focus, the caret, the
// widget held down, the field being typed into).
//
// A press goes to the one widget drawn on top where it lands (a panel takes the presses that land on
// it); a press on no widget is the game's. What the player does to a widget is carried out between
// frames (RunActions), the way scripted clicks are in headless runs, so that no handler changes the
// scene while it is drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/TextEdit.h"
#include "engine/UiLayout.h"

namespace engine {
class GameObject;
class InputField;
class ScrollView;
}  // namespace engine

namespace engine::ui {

// What the keys and a gamepad ask of the focus.
enum class NavKey { Up, Down, Left, Right, Next, Previous, Submit, PageUp, PageDown };
// The keys that edit the text of the field being typed into.
enum class EditKey { Backspace, Delete, Left, Right, Home, End };

// A text entry of the system's own (a phone's keyboard) that takes the typing in the widgets' place.
class TextEntry {
  public:
    enum class End {
        Left,      // the entry lost the keys (a tap elsewhere, escape, the keyboard closed)
        Done,      // Enter, or the keyboard's own "done"
        Next,      // Tab: on to the next widget
        Previous,  // Shift+Tab
    };
    // What the player did to a field since the last Take.
    struct Typed {
        std::optional<std::string> text;  // the whole text, when it changed
        std::optional<int> caret;         // code points before the caret, when it moved (-1: the end)
        std::optional<End> end;
    };
    virtual ~TextEntry() = default;
    virtual Typed Take(const InputField& field) = 0;
    // The typing has ended; the entry gives up the keys.
    virtual void Hide() = 0;
};

class WidgetInput {
  public:
    // How far (window units) a press on a list's row moves before it drags the list instead.
    static constexpr float kListDragUnits = 8.0f;

    // --- what the player did, as it happens ------------------------------------------------------
    // A press of the mouse's button or of a finger (`touch`), with an id of its own; while one is held
    // the others are set aside.
    void PointerDown(int id, Vector2 pixel, bool touch = false);
    void PointerMove(int id, Vector2 pixel, bool touch = false);
    void PointerUp(int id, Vector2 pixel, bool touch = false);
    // The held press goes, over nothing (the window lost the keys).
    void PointerCancel();
    // The mouse left the window (or came back): nothing is under it meanwhile.
    void PointerInside(bool inside);
    // A turn of the mouse wheel, in notches (positive: away from the player), where the pointer is.
    void Wheel(float notches);
    // A key or button that moves or uses the focus. Only Next, Previous and Submit count while no
    // screen of widgets is up (see navigating), where the rest steer the game.
    void Navigate(NavKey key);
    // Text typed on the keys, into the field being typed into.
    void Type(std::string_view text);
    void Edit(EditKey key);
    // The back key: it ends the typing into a field; true if it did (then it is no back for the game).
    bool Back();
    // From now on the fields are typed into through the system's own entry (none: the keys).
    void SetTextEntry(TextEntry* entry) { entry_ = entry; }
    // Where a press at a pixel puts the caret in a field, in code points (none: at the end of its
    // text); only the painter knows where it drew the letters.
    using CaretPlacer = std::function<std::optional<int>(const InputField&, Vector2 pixel)>;
    void SetCaretPlacer(CaretPlacer placer) { placeCaret_ = std::move(placer); }

    // --- each frame --------------------------------------------------------------------------------
    // Lays out the widgets of the loaded scenes on `surface` and carries out what the player did since
    // the last call. Returns the colour of an opaque panel that covers the whole surface, if there is
    // one: whatever lies under it is hidden, neither drawn nor pressed, and left out of nodes().
    std::optional<Color> Update(const Surface& surface);
    // Carries out what the player did to widgets in the last frame.
    void RunActions();
    // Queues something to be done between frames, like a widget action.
    void QueueAction(std::function<void()> action);

    // --- what the widgets show -----------------------------------------------------------------------
    const std::vector<Node>& nodes() const { return nodes_; }
    std::vector<Node>& nodes() { return nodes_; }
    int NodeOf(const GameObject* object) const;
    // The widget a press began on, until it is let go.
    GameObject* pressed() const { return pressed_.get(); }
    bool pointerDown() const { return pointerDown_; }
    // Where the mouse is: only while it is in the window and over a widget.
    GameObject* hovered() const { return hovered_.get(); }
    // The player is on the keys or the gamepad: the focus shows.
    bool showsFocus() const { return showFocus_; }
    // The field being typed into, and its text and caret as typed so far.
    InputField* editing() const { return editing_.get(); }
    const TextEdit& edit() const { return edit_; }
    // Grows each time the caret moves or the text changes under it: it shows steadily for a moment.
    uint64_t caretMoves() const { return caretMoves_; }
    // True while the widgets want the keys (a text field is being typed into).
    bool wantsKeyboard() const { return editing_.alive(); }
    // True while the keys and the gamepad move the focus between widgets (a screen with widgets the
    // keys can reach is up): the arrow keys, W A S D and the gamepad's stick are then no tilt.
    bool navigating() const { return navigating_; }
    // True if a press at this pixel lands on a widget (last frame's layout).
    bool CapturesPoint(Vector2 pixel) const;
    // The text field a press at this pixel would start typing into (last frame's layout), if any.
    InputField* FieldAt(Vector2 pixel) const;

  private:
    struct Event {
        enum class Kind { Down, Move, Up, Wheel, Nav, Type, Edit, Back } kind;
        Vector2 at;
        float wheel = 0;
        NavKey nav = NavKey::Submit;
        EditKey edit = EditKey::Backspace;
        std::string text;
    };
    bool Covers(const Node& node) const;
    int Target(int hit) const;
    void HandlePointer(const Event& event);
    void HandleNavigation(NavKey key);
    void HandleTyping(const Event& event);
    void StartEditing(InputField& field);
    void StopEditing();
    void TakeEntry(InputField& field, bool ending);
    void Changed();

    Surface surface_;
    std::vector<Node> nodes_;
    std::vector<Event> events_;
    std::vector<std::function<void()>> actions_;
    // Rectangles that take presses, last frame, topmost last; with the text field a press there types into.
    struct Press {
        Rect rect;
        Ref<InputField> field;
    };
    std::vector<Press> presses_;
    Ref<GameObject> pressed_;
    Ref<GameObject> hovered_;
    Ref<InputField> editing_;
    TextEdit edit_;
    TextEntry* entry_ = nullptr;
    CaretPlacer placeCaret_;
    uint64_t caretMoves_ = 0;
    int pointerId_ = -1;  // the press held down, or -1
    Vector2 pointer_{-1e6f, -1e6f};
    Vector2 dragFrom_;
    Vector2 pressFrom_;
    Ref<ScrollView> pressList_;  // the list a press on one of its rows began in
    bool listDragged_ = false;   // that press has become a drag of the list
    bool pointerDown_ = false;
    bool pointerInside_ = false;
    bool showFocus_ = false;
    bool navigating_ = false;
};

}  // namespace engine::ui
