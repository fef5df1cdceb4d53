// User-interface widget models. The desktop backend draws them; headless runs click and type into them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Camera;

// A list of handlers called in order; the handlers of widgets (click, value changed, end edit).
template <class... Args>
class Action {
  public:
    using Handler = std::function<void(Args...)>;
    void AddListener(Handler h) { handlers_.push_back(std::move(h)); }
    void RemoveAllListeners() { handlers_.clear(); }
    size_t listenerCount() const { return handlers_.size(); }
    void Invoke(Args... args) const {
        // A handler may add handlers; those run from the next call on.
        const auto snapshot = handlers_;
        for (const auto& h : snapshot) h(args...);
    }

  private:
    std::vector<Handler> handlers_;
};

// Placement of a widget inside its parent widget (or the canvas), in canvas units. The canvas holds
// the 1920 x 1080 reference and as much more as the screen's shape gives; on a small screen it may be
// smaller (compact, see CanvasScaleFor).
class RectTransform : public Component {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    struct Placement {
        Vector2 anchorMin{0.5f, 0.5f};
        Vector2 anchorMax{0.5f, 0.5f};
        Vector2 pivot{0.5f, 0.5f};
        Vector2 anchoredPosition;
        Vector2 sizeDelta{100, 100};
    };
    // Where the widget goes instead while the canvas is compact (CanvasIsCompact); none: the same
    // place. Of a layout group's children only the size counts there (the group writes the rest); the
    // object it fits to them keeps the one placement.
    std::optional<Placement> compact;

    // The rectangle in canvas units, origin bottom-left, before any scaling. The object's local
    // position (x, y) moves it too, so that code and animations can move widgets (a carousel's strip);
    // the transform's scale is the renderer's to apply, about the pivot.
    Rect CanvasRect() const;
    // The rectangle in screen pixels, origin bottom-left.
    Rect ScreenRect() const;

    // Helpers for builders.
    RectTransform& Anchor(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
        return *this;
    }
    RectTransform& At(Vector2 position, Vector2 size) {
        anchoredPosition = position;
        sizeDelta = size;
        return *this;
    }
    RectTransform& Stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
        return *this;
    }
};

// The canvas is laid out for a 1920 x 1080 screen. On any other screen the whole of that reference
// fits: the scale to pixels is the smaller of width / 1920 and height / 1080, and the canvas is as many
// units wider or taller as the screen's shape leaves (a portrait window gets a tall canvas).
//
// A small screen (less than 500 units of the window's own size tall: CSS pixels on the web, a phone
// held sideways) would shrink the controls under a fingertip that way. There a canvas unit is at
// least 0.44 window units instead, so that the game's controls, at least 100 units across, stay 44
// across (and its texts, at least 28 units high, 12): the canvas is then smaller than the reference
// (compact), and the screens take their compact placements. It never gets smaller than 1400 x 720
// units, what the compact placements are made for: on a still smaller screen everything shrinks
// rather than leave it.
inline constexpr float CanvasReferenceWidth = 1920.0f;
inline constexpr float CanvasReferenceHeight = 1080.0f;
inline constexpr float CompactCanvasWidth = 1400.0f;
inline constexpr float CompactCanvasHeight = 720.0f;
inline constexpr float SmallScreenHeight = 500.0f;  // window units
inline constexpr float FingerWidth = 44.0f;         // window units: the least a finger can press
inline constexpr float FingerUnits = 100.0f;        // canvas units: the least a control is across
// Canvas units to pixels on the current screen.
float CanvasScale();
// Canvas units to pixels on a screen of this size, `density` pixels per window unit.
float CanvasScaleFor(float width, float height, float density = 1.0f);
// Whether the current canvas is smaller than the reference (a small screen).
bool CanvasIsCompact();

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
  public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    int sortingOrder = 0;
    void SetWorldCamera(Camera* camera);
};

// Multiplies the opacity of everything below it.
class CanvasGroup : public Component {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Base of widgets with a colour.
class Graphic : public Component {
  public:
    Color color = Color::white();
    bool raycastTarget = true;
    void SetColor(const Color& c) { color = c; }
    // The product of the CanvasGroup alphas above this widget.
    float EffectiveAlpha() const;
};

enum class TextAlignment { Left, Center, Right };
// What a text longer than its box does: wraps onto more lines, or keeps to one line and ends in "...".
enum class TextOverflow { Wrap, Ellipsis };

class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }  // a text never takes a press from what lies under it
    const std::string& text() const { return text_; }
    // Traced (with --trace-ui) when the value changes.
    void SetText(std::string value);
    float fontSize = 36.0f;
    // The size on a compact canvas; 0: fontSize there too.
    float compactFontSize = 0.0f;
    // The size the text is drawn at on the current canvas.
    float ShownFontSize() const;
    TextAlignment alignment = TextAlignment::Center;
    TextOverflow overflow = TextOverflow::Wrap;
    bool bold = false;
    // A rim drawn round every glyph, so that the text reads over anything (the world behind the HUD);
    // width in canvas units, 0 for none.
    Color outlineColor = Color{0, 0, 0, 0.85f};
    float outlineWidth = 0.0f;

  private:
    std::string text_;
};

class Image : public Graphic {
  public:
    // Name of the picture the image shows (drawn by the backend); empty: a plain coloured panel.
    std::string sprite;
    // Sets the picture; traced (with --trace-ui) when it changes.
    void SetSprite(std::string name);
};

// Base of widgets the player can use.
class Selectable : public Component {
  public:
    bool interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }
    // Interactable, on an active object, and no CanvasGroup above it forbids it.
    bool IsInteractable() const;

  private:
    bool interactable_ = true;
};

class Button : public Selectable {
  public:
    Action<> onClick;
    // A control of the one watching a replay (pause, speed, leave): it works while the replay plays,
    // when every other press from outside the game is set aside.
    bool forWatcher = false;
    // Fires the click handlers as a tap would; nothing if the button cannot be used.
    void Click();
};

class Slider : public Selectable {
  public:
    // How thick the bar is drawn along the middle of the slider, in canvas units; 0: as thick as the
    // slider. The rest of its height is there for the finger.
    float barHeight = 0.0f;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Action<float> onValueChanged;
    float value() const { return value_; }
    // Clamps to the range and calls the handlers if the value changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;

  private:
    float Clamp(float v) const;
    float value_ = 0.0f;
};

class Toggle : public Selectable {
  public:
    Action<bool> onValueChanged;
    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }

  private:
    bool isOn_ = false;
};

enum class ContentType { Standard, EmailAddress, Password };

class InputField : public Selectable {
  public:
    // The text display inside the field (what the player sees).
    Ref<Text> textComponent;
    Ref<Text> placeholder;
    // Most characters (Unicode code points) the field holds; 0 for no limit. Longer input is cut.
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    Action<const std::string&> onValueChanged;
    Action<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Sets the field's text (cut at the limit, invalid UTF-8 replaced, control characters and bidi
    // overrides and isolates dropped), updates the display and calls the value-changed handlers.
    void SetText(const std::string& value);
    // The player has finished editing (the field lost focus).
    void EndEdit();
    bool isFocused = false;

  private:
    void Apply(const std::string& value);
    std::string text_;
};

// A scrolling container: `content` (a child, usually taller than the view) is moved inside the view's
// rectangle, which clips it. Scrolling moves the content once, when it happens; whatever else moves
// the content (a carousel) is left alone.
class ScrollView : public Component {
  public:
    Ref<GameObject> content;
    bool horizontal = false;
    bool vertical = true;
    // 0 (bottom or left) to 1 (top or right).
    Vector2 normalizedPosition{0, 1};
    virtual void OnBeginDrag(Vector2 /*screenPosition*/);
    // A drag of the content by this many pixels.
    virtual void OnDrag(Vector2 screenDelta);
    virtual void OnEndDrag(Vector2 /*screenPosition*/);
    // A turn of the mouse wheel: `delta` of the scrollable range (positive: towards the top or right).
    virtual void Scroll(float delta);
    // Moves the content to show this part of it.
    void SetNormalizedPosition(Vector2 position);
    // Moves the content by this many canvas units (y up, x right), as far as it goes; returns how far
    // it moved.
    Vector2 MoveContent(Vector2 units);
    // How far the content reaches beyond the view, in canvas units (0: it fits).
    Vector2 Overflow() const;

  private:
    void PlaceContent();
};

// Names a screen's main action (Play, Resume, Save): the keys' and the gamepad's focus starts there,
// not at the screen's first widget (a back button in its corner). On a container, the first widget
// inside it.
class MainAction : public Component {};

// Places the children of its object below each other (or side by side), in child order.
class LayoutGroup : public Component {
  public:
    bool verticalLayout = true;
    float spacing = 10.0f;
    float padding = 10.0f;
    // The children take the whole width (of a vertical layout; the height of a horizontal one), less
    // the padding, instead of keeping their own.
    bool expandChildren = false;
    // Grows (or shrinks) the object along the layout to hold all its children, keeping the top (or left)
    // edge where it is: what a scroll view's content needs.
    bool fitContent = false;
    void LateUpdate() override;
    void Arrange();
};

// Text placed in the 3D world.
class Text3D : public Component {
  public:
    const std::string& text() const { return text_; }
    void SetText(std::string value);
    Color color = Color::white();
    float characterSize = 1.0f;

  private:
    std::string text_;
};

// An on-screen joystick: a touch that begins inside its rectangle drags the stick; its input vector
// has a length of at most 1 and is (0, 0) while it is not touched.
class Joystick : public Component {
  public:
    // The knob, moved with the input (up to 0.6 of the stick's radius from the middle); may be empty.
    Ref<RectTransform> handle;
    float Horizontal() const { return input_.x; }
    float Vertical() const { return input_.y; }
    Vector2 Direction() const { return input_; }
    void Update() override;
    void OnDisable() override;

  private:
    void PlaceHandle();
    int finger_ = -1;
    Vector2 input_;
};

}  // namespace engine
