// Draws the widget models of engine/UI.h with Dear ImGui at their places, in their canvases'
// order, and lets the player use them: a press on a button, slider, toggle, input field or scroll
// view goes to that widget (and is no game touch); everything else on the screen stays the game's.
//
// What the player does to a widget is carried out between frames (RunActions), the way scripted
// clicks are in headless runs, so that no handler changes the scene while it is drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "backend/desktop/FontAtlas.h"
#include "backend/desktop/SceneView.h"
#include "engine/Math.h"

union SDL_Event;
struct ImDrawList;
struct ImFont;

namespace engine {
class Engine;
class GameObject;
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
    void RunActions();
    // Queues something to be done between frames, like a widget action.
    void QueueAction(std::function<void()> action);

    // True if a press at this pixel (origin bottom-left) lands on a widget the player can use.
    bool CapturesPoint(engine::Vector2 pixel) const;
    // True while the widgets want the keys (a text field is being edited).
    bool WantsKeyboard() const;

    FontAtlas& fonts() { return fonts_; }

  private:
    struct Node;
    struct Placement;
    void CollectCanvas(engine::GameObject& root);
    void Collect(engine::GameObject& object, const Placement& parent, int depth);
    void Interact(Node& node, size_t slot);
    void Paint(const Node& node, ImDrawList& list, bool withImage);
    bool Covers(const Node& node) const;
    void PaintText(ImDrawList& list, const engine::Text& text, const Node& node, const engine::Color& tint);
    void PaintText3D(ImDrawList& list, engine::Engine& engine, const SceneView& view);

    Window& window_;
    FontAtlas fonts_;
    std::vector<Node> nodes_;
    std::vector<engine::Rect> capture_;  // pixel rectangles of the usable widgets last drawn
    std::vector<std::function<void()>> actions_;
    std::unordered_map<const void*, std::string> editBuffers_;
    bool wantBold_ = false;
    bool wantsKeyboard_ = false;
    // The pointer as the events tell it, so that a click shorter than a frame is not lost.
    engine::Vector2 pointer_{-1e6f, -1e6f};
    bool pointerDown_ = false;
    bool pointerPressed_ = false;
    bool pointerInside_ = false;
};

}  // namespace desktop
