// Draws the widget models of engine/UI.h with Dear ImGui's draw lists, where the engine lays them out
// (engine/UiLayout.h), and hands what the player does with the mouse, a touch screen, the keys and a
// gamepad to the engine's widget input (engine/UiInput.h), which carries it out: arrow keys, Tab,
// Enter, a gamepad's d-pad, stick and A button move a visible focus between the buttons of a menu
// screen and press them. The painter draws what that input says: the focus, the widget held down,
// the field being typed into and its caret.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/gl/FontAtlas.h"
#include "backend/gl/FrameCounter.h"
#include "backend/gl/FrameRecord.h"
#include "backend/gl/PictureBaker.h"
#include "backend/gl/SceneView.h"
#include "backend/gl/SystemTextEntry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/UiInput.h"
#include "engine/UiLayout.h"

union SDL_Event;
struct ImDrawList;

namespace engine {
class Engine;
class GameObject;
class InputField;
class ScrollView;
class Text;
}  // namespace engine

namespace desktop {

class Window;

class UiPainter {
  public:
    // Starts Dear ImGui on the window (its OpenGL context must be current).
    explicit UiPainter(Window& window);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // Every window event goes through here first.
    void ProcessEvent(const SDL_Event& event);
    // Lays out the widgets of the loaded scenes and the 3D texts for this frame and takes the
    // player's hands on them. Returns the colour of an opaque panel that covers the whole window,
    // if there is one: then nothing below it needs drawing, the window is cleared to that colour.
    std::optional<engine::Color> Prepare(engine::Engine& engine, const SceneView& view);
    // Ends the frame's layout; returns a fingerprint of what is to be drawn (the same fingerprint:
    // the same pixels).
    uint64_t Finish();
    // Draws what was laid out, over whatever is in the window.
    void Submit();
    // Carries out what the player did to widgets in the last frame drawn.
    void RunActions() { input_.RunActions(); }
    // Queues something to be done between frames, like a widget action.
    void QueueAction(std::function<void()> action) { input_.QueueAction(std::move(action)); }

    // True if a press at this pixel (origin bottom-left) lands on a widget (last frame's layout).
    bool CapturesPoint(engine::Vector2 pixel) const { return input_.CapturesPoint(pixel); }
    // The text field that a press at this pixel would start typing into (last frame's layout), if any.
    engine::InputField* FieldAt(engine::Vector2 pixel) const { return input_.FieldAt(pixel); }
    // From now on the fields are typed into through the system's own entry (none: the keys).
    void SetSystemTextEntry(SystemTextEntry* entry);
    // The field being typed into as the system's entry sees it (its place this frame).
    SystemTextEntry::Field DescribeField(const engine::InputField& field) const;
    // True while the widgets want the keys (a text field is being typed into).
    bool WantsKeyboard() const { return input_.wantsKeyboard(); }
    // True while the keys and the gamepad move the focus between widgets (a menu screen is up): the
    // arrow keys, W A S D and the gamepad's stick and A button are then no tilt and no jump.
    bool Navigating() const { return input_.navigating(); }

    // Keeps a record of every frame drawn from now on (tests).
    void SetRecording(bool on) { recording_ = on; }
    bool recording() const { return recording_; }
    const FrameRecord& record() const { return record_; }
    // Draws frames without their texts, to show what lies behind them (tests).
    void SetTextsHidden(bool hidden) { textsHidden_ = hidden; }

    FontAtlas& fonts() { return fonts_; }
    // The pictures drawn once into textures (tests: their count, and drawing them shape by shape
    // every frame instead, as a reference).
    PictureBaker& pictures() { return pictures_; }

    // A short message over everything else the frame draws, for `seconds` of real time ("Screenshot
    // saved"): no widget of the game's, it takes no presses. A `failure` reads as something that went
    // wrong. A new one takes the place of the one on show.
    void ShowNotice(std::string text, bool failure = false, double seconds = 2.5);
    // Leaves the notice out of the frames drawn while set (a picture of what the game shows).
    void SetNoticeHidden(bool hidden) { noticeHidden_ = hidden; }
    // The notice on show, empty when there is none.
    const std::string& notice() const { return notice_.text; }
    // Draws the notice laid out by Prepare, over whatever is in the window (after Submit and
    // whatever the renderer draws over the widgets).
    void SubmitNotice();
    // The frame counter in the window's bottom-right corner (which no HUD element uses), over
    // everything; the figures come from CountFrame.
    void SetFrameCounter(bool on);
    bool frameCounter() const { return frameCounterShown_; }
    void CountFrame(double seconds, double workSeconds) { frameCounter_.Count(seconds, workSeconds); }

  private:
    class EntryOfWidgets;

    const std::vector<engine::ui::Node>& nodes() const { return input_.nodes(); }
    engine::Vector2 ToPixel(int x, int y) const;
    static uint64_t FieldId(const engine::InputField& field);
    void Paint(size_t index, ImDrawList& list, bool withImage);
    void PaintFace(size_t index, ImDrawList& list, DrawnWidget& drawn);
    void PaintSlider(size_t index, ImDrawList& list, DrawnWidget& drawn);
    void PaintToggle(size_t index, ImDrawList& list);
    // `caret`: code points before a caret to draw (-1 at the end of the text), or none; `field`: the
    // field whose text it is, if so.
    void PaintText(ImDrawList& list, const engine::Text& text, const engine::ui::Node& node,
                   const engine::Color& ink, DrawnWidget& drawn, std::optional<int> caret = std::nullopt,
                   const engine::InputField* field = nullptr);
    std::optional<int> CaretAt(const engine::InputField& field, engine::Vector2 pixel) const;
    void PaintText3D(ImDrawList& list, const SceneView& view);
    void PaintFrameCounter(ImDrawList& list);
    void Record(DrawnWidget drawn);
    void PaintNotice(ImDrawList& list);

    Window& window_;
    FontAtlas fonts_;
    PictureBaker pictures_;
    engine::ui::WidgetInput input_;
    std::vector<int> drawnAt_;  // record index of each node drawn this frame, or -1
    SystemTextEntry* systemEntry_ = nullptr;
    std::unique_ptr<EntryOfWidgets> entryOfWidgets_;
    // Where the caret may stand in each line of a field's text as last drawn (Dear ImGui's units).
    struct CaretStops {
        const engine::InputField* field = nullptr;
        float top = 0, height = 0;
        struct Stop {
            float x;
            int index;  // code points before it
        };
        std::vector<Stop> stops;
    };
    std::vector<CaretStops> caretStops_;
    uint64_t caretMoves_ = 0;
    double caretSince_ = 0;  // when the caret last moved: it shows steadily for a moment, then blinks
    bool stickArmed_ = true;
    bool wantBold_ = false;
    bool recording_ = false;
    bool textsHidden_ = false;
    bool frameCounterShown_ = false;
    FrameCounter frameCounter_;
    FrameRecord record_;
    struct Notice {
        std::string text;
        bool failure = false;
        std::chrono::steady_clock::time_point until;
    };
    Notice notice_;
    bool noticeHidden_ = false;
};

}  // namespace desktop
