/*
 * Paints the widgets, the labels in the 3D scene, the notice and the frame counter into Dear
 * ImGui's draw lists, and hands window events to the widgets' input. A frame starts in Prepare,
 * which readies the fonts, updates the input and paints the nodes in order; Finish closes the
 * lists and hashes them, and only then can Submit draw the background list and SubmitNotice the
 * foreground one. Widget rectangles are drawable pixels from the bottom left, while ImGui works in
 * window units from the top left. While recording is on, the painting also fills record_, and
 * drawnAt_ leads from a node to its entry there.
 */
#include "backend/gl/UiPainter.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "backend/gl/TextShaper.h"
#include "backend/gl/Window.h"
#include "backend/gl/WindowSurface.h"
#include "engine/Chooser.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Pictures.h"
#include "engine/Rendering.h"
#include "engine/UI.h"

namespace desktop {

using engine::Color;
using engine::GameObject;
using engine::Rect;
using engine::Vector2;
using engine::ui::Node;

namespace {

// Every look of the widgets in one place. Lengths are in canvas units (the 1920 x 1080 reference)
// unless they say they are shares of a widget's shorter side.
struct Theme {
    Color accent{0.32f, 0.72f, 1.0f, 1};
    Color focus{1.0f, 0.8f, 0.25f, 1};  // warm, so that it reads on the blues of the menus
    float focusWidth = 5;
    float focusGap = 5;
    // PaintFace caps the result at maxRounding: a control 100 units on its short side gets 22, one
    // of 200 would get 44 and is held at 26.
    float controlRounding = 0.22f;  // share of the short side
    float panelRounding = 0.1f;     // share of the short side
    float maxRounding = 26;
    Color shadow{0, 0, 0.05f, 1};
    float shadowDrop = 0.05f;  // share of the short side
    float shadowMinDrop = 3;
    float shadowAlpha = 0.35f;
    float borderAlpha = 0.25f;
    float borderWidth = 2;
    // The gain multiplies and the lift is added after it, so a channel of 0.5 becomes 0.6 under
    // the pointer and a black one still brightens a little.
    float hoverGain = 1.12f, hoverLift = 0.04f;
    float pressGain = 0.78f;
    Color disabledGrey{0.45f, 0.45f, 0.48f, 1};
    float disabledMix = 0.6f;
    float disabledAlpha = 0.7f;
    float sliderInset = 0.3f;  // of the slider's height, above and below the track
    float knob = 0.55f;        // the knob's radius, of the slider's height
    float knobRim = 0.9f;
    Color knobHeld{0.85f, 0.93f, 1, 1};
    float toggleBox = 0.5f;    // of the toggle's height
    float toggleInset = 0.3f;  // of the toggle's height, from its left edge
    float toggleOffAlpha = 0.15f;
    float fieldEditWidth = 3;
    Color text3DShadow{0, 0, 0, 0.5f};
    float text3DShadowOffset = 0.06f;  // of the text's size
};
const Theme kTheme;

// The colour's own alpha is not used: a caller that wants it multiplies it into `alpha` first.
ImU32 ToU32(const Color& c, float alpha) {
    const Color s = c.saturated();
    return ImGui::ColorConvertFloat4ToU32(ImVec4(s.r, s.g, s.b, std::clamp(alpha, 0.0f, 1.0f)));
}

Color Scaled(const Color& c, float f) {
    return Color{c.r * f, c.g * f, c.b * f, c.a}.saturated();
}

// Multiplies alpha as well, so a half transparent tint on a half transparent shape leaves a
// quarter.
Color Times(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A rectangle in ImGui's coordinates (window units, origin top-left).
struct Box {
    ImVec2 min, max;
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    ImVec2 centre() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
};

// Window units per drawable pixel (more than one pixel a unit on a high-density screen).
ImVec2 UnitsPerPixel(const Window& window) {
    const Vector2 f = SurfaceOf(window).UnitsPerPixel();
    return {f.x, f.y};
}

// Drawable pixels (origin bottom-left) to ImGui's box.
Box ToBox(const Window& window, const Rect& r) {
    const ImVec2 f = UnitsPerPixel(window);
    // With 1080 pixels of height, a rectangle at y 100 that is 50 high has its top edge 930 pixels
    // from the top; at half a unit per pixel that is 465.
    const float top = static_cast<float>(window.drawableHeight()) - (r.y + r.height);
    return {{r.x * f.x, top * f.y}, {(r.x + r.width) * f.x, (top + r.height) * f.y}};
}

// Where a slider's bar is drawn (pixels): along the middle of the area a finger presses.
Rect BarOf(const Node& node, const engine::Slider& slider) {
    // The result is in pixels. A bar height of zero, or one that does not fit, means the whole
    // rectangle; a bar 20 thick in a rectangle 80 high starts 30 above its bottom edge. PaintFace
    // and PaintSlider both use this, so that the face and the knob agree.
    const float thick = slider.barHeight * node.textScale;
    if (slider.barHeight <= 0 || thick >= node.rect.height) return node.rect;
    return {node.rect.x, node.rect.y + (node.rect.height - thick) * 0.5f, node.rect.width, thick};
}

// Dear ImGui's smoothed edges want the corners of a filled shape clockwise on the screen.
void Clockwise(ImVec2* points, size_t count) {
    // Twice the signed area of the shape. With y pointing down, a positive sum means clockwise on
    // the screen: (0,0), (1,0), (1,1) gives 1 and stays as it is, and a negative sum reverses the
    // points.
    float area = 0;
    for (size_t i = 0; i < count; ++i) {
        const ImVec2 a = points[i], b = points[(i + 1) % count];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0) std::reverse(points, points + count);
}

void DrawPicture(ImDrawList& list, const engine::Picture& picture, Box box, const Color& tint, float alpha) {
    // Fits the picture into the box without stretching it: an aspect of 1 in a box of 200 by 100
    // gives 100 by 100 in the middle, with 50 free on each side. A picture without an aspect fills
    // the box.
    if (picture.aspect > 0 && box.width() > 0 && box.height() > 0) {
        const float w = std::min(box.width(), box.height() * picture.aspect);
        const float h = w / picture.aspect;
        const ImVec2 c = box.centre();
        box = {{c.x - w * 0.5f, c.y - h * 0.5f}, {c.x + w * 0.5f, c.y + h * 0.5f}};
    }
    // Line widths and radii are shares of the fitted height, so they grow with the picture.
    const float unit = box.height();
    auto at = [&](Vector2 p) {
        // Picture points run from 0 to 1 with y upwards, so y is counted from the bottom edge of
        // the box.
        return ImVec2(box.min.x + p.x * box.width(), box.max.y - p.y * box.height());
    };
    std::vector<ImVec2> points;
    for (const engine::PictureShape& shape : picture.shapes) {
        // A shape that is not tinted keeps its own colour but still fades with the tint's alpha.
        const Color c = shape.tinted
                            ? Times(shape.color, tint)
                            : Color{shape.color.r, shape.color.g, shape.color.b, shape.color.a * tint.a};
        const ImU32 col = ToU32(c, c.a * alpha);
        points.clear();
        for (const Vector2& p : shape.points) points.push_back(at(p));
        const float width = shape.lineWidth * unit;
        using Kind = engine::PictureShape::Kind;
        switch (shape.kind) {
            case Kind::Polygon:
                if (points.size() < 3) break;
                // A line width makes the shape an outline; without one it is filled. Circles and
                // boxes follow the same rule.
                if (width > 0) {
                    list.AddPolyline(points.data(), static_cast<int>(points.size()), col, ImDrawFlags_Closed,
                                     width);
                } else {
                    Clockwise(points.data(), points.size());
                    list.AddConvexPolyFilled(points.data(), static_cast<int>(points.size()), col);
                }
                break;
            case Kind::Triangles: {
                // Without smoothing, so that the seams between the triangles do not show; a shape made
                // of triangles smooths its outline with a line of its own.
                const ImDrawListFlags flags = list.Flags;
                // The list is shared with everything painted after this picture, so the flags are
                // put back once the triangles are in.
                list.Flags &= ~ImDrawListFlags_AntiAliasedFill;
                // Every three points are one triangle; one or two left over at the end are not
                // drawn.
                for (size_t i = 0; i + 2 < points.size(); i += 3) {
                    Clockwise(points.data() + i, 3);
                    list.AddTriangleFilled(points[i], points[i + 1], points[i + 2], col);
                }
                list.Flags = flags;
                break;
            }
            case Kind::Circle:
                if (points.empty()) break;
                if (width > 0)
                    list.AddCircle(points[0], shape.radius * unit, col, 0, width);
                else
                    list.AddCircleFilled(points[0], shape.radius * unit, col, 0);
                break;
            case Kind::Box: {
                if (points.size() < 2) break;
                // The two corners may come in any order, and turning y over swaps top and bottom,
                // so the smaller and larger values are sorted out for ImGui.
                const ImVec2 a(std::min(points[0].x, points[1].x), std::min(points[0].y, points[1].y));
                const ImVec2 b(std::max(points[0].x, points[1].x), std::max(points[0].y, points[1].y));
                if (width > 0)
                    list.AddRect(a, b, col, shape.radius * unit, 0, width);
                else
                    list.AddRectFilled(a, b, col, shape.radius * unit);
                break;
            }
            case Kind::Gradient: {
                if (points.size() < 2) break;
                const ImVec2 a(std::min(points[0].x, points[1].x), std::min(points[0].y, points[1].y));
                const ImVec2 b(std::max(points[0].x, points[1].x), std::max(points[0].y, points[1].y));
                const Color t = shape.tinted ? Times(shape.top, tint) : shape.top;
                const ImU32 upper = ToU32(t, t.a * alpha);
                // ImGui takes the corners clockwise from the top left, so the shape's `top` colour
                // goes on the upper two and its `color` on the lower two.
                list.AddRectFilledMultiColor(a, b, upper, upper, col, col);
                break;
            }
            case Kind::Line:
                // A line is at least one window unit wide, also where lineWidth is zero; here zero
                // does not mean filled.
                if (points.size() >= 2)
                    list.AddPolyline(points.data(), static_cast<int>(points.size()), col,
                                     shape.closed ? ImDrawFlags_Closed : 0, std::max(1.0f, width));
                break;
        }
    }
}

}  // namespace

// The system's entry as the widgets see it: the field it types into, known by its id.
class UiPainter::EntryOfWidgets final : public engine::ui::TextEntry {
  public:
    explicit EntryOfWidgets(SystemTextEntry& entry) : entry_(entry) {}
    Typed Take(const engine::InputField& field) override {
        // The widgets name a field by reference and the system's entry by id, so the answer is
        // copied over member by member between two types that are alike but separate.
        SystemTextEntry::Typed typed = entry_.Take(FieldId(field));
        Typed t;
        t.text = std::move(typed.text);
        t.caret = typed.caret;
        if (typed.end) t.end = static_cast<End>(*typed.end);
        return t;
    }
    void Hide() override { entry_.Hide(); }

  private:
    SystemTextEntry& entry_;
};
// EntryOfWidgets::Take turns one End into the other by its number, so both enums must list the
// same values in the same order. This compares their last ones.
static_assert(static_cast<int>(SystemTextEntry::End::Previous) ==
              static_cast<int>(engine::ui::TextEntry::End::Previous));

UiPainter::UiPainter(Window& window) : window_(window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the widgets' places come from the scenes, never from a file
    io.LogFilename = nullptr;
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowPadding = ImVec2(0, 0);
    style.WindowMinSize = ImVec2(1, 1);
    style.WindowBorderSize = 0;
    style.WindowRounding = 0;
    style.FrameBorderSize = 0;
    style.ItemSpacing = ImVec2(0, 0);
    if (!ImGui_ImplSDL2_InitForOpenGL(window.handle(), window.glContext()) ||
#ifdef __EMSCRIPTEN__
        !ImGui_ImplOpenGL3_Init("#version 300 es")) {  // WebGL 2
#else
        !ImGui_ImplOpenGL3_Init("#version 330 core")) {
#endif
        ImGui::DestroyContext();
        throw std::runtime_error("The widgets cannot be drawn on this OpenGL");
    }
    // The backend would keep the fonts as four bytes a texel; the game's own atlas takes their place.
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    // The device objects are made now because the backend's first NewFrame would otherwise make
    // them, and its font texture with them, after the game's atlas had taken over.
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    // A first set without bold at the drawable height; Prepare builds again when the canvas needs
    // another size or a bold text has been asked for.
    fonts_.Build(window.drawableHeight(), false);
    input_.SetCaretPlacer(
        [this](const engine::InputField& field, Vector2 pixel) { return CaretAt(field, pixel); });
}

// The letter boundary nearest a press, on the line of the field's text nearest it (last frame's).
std::optional<int> UiPainter::CaretAt(const engine::InputField& field, Vector2 pixel) const {
    // The press arrives in drawable pixels from the bottom left, while the stops were stored in
    // ImGui's units from the top left.
    const ImVec2 f = UnitsPerPixel(window_);
    const ImVec2 at(pixel.x * f.x, (static_cast<float>(window_.drawableHeight()) - pixel.y) * f.y);
    const CaretStops* nearest = nullptr;
    float nearestY = FLT_MAX;
    for (const CaretStops& line : caretStops_) {
        // The stored field pointer is only compared here, not followed.
        if (line.field != &field || line.stops.empty()) continue;
        const float middle = line.top + line.height * 0.5f;
        // The distance is measured to the middle of a line, so a press above the first or below
        // the last line still finds that line.
        if (std::abs(at.y - middle) < nearestY) {
            nearestY = std::abs(at.y - middle);
            nearest = &line;
        }
    }
    // No stops exist for a field that was not painted, or whose text was reordered or cut short;
    // the input then gets no place from here.
    if (!nearest) return std::nullopt;
    // With stops at 10, 18 and 26, a press at 21 is 3 from the second and 5 from the third, so the
    // caret goes before the letter with index 1.
    const auto closest = std::min_element(
        nearest->stops.begin(), nearest->stops.end(),
        [&](const auto& a, const auto& b) { return std::abs(a.x - at.x) < std::abs(b.x - at.x); });
    return closest->index;
}

UiPainter::~UiPainter() {
    // The reverse of the constructor: both backends keep their data in the ImGui context, so it is
    // destroyed last.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

// --- events --------------------------------------------------------------------------------------

namespace {
using engine::ui::NavKey;

// The arrows, Tab, Enter and the page keys have a meaning in every state; nullopt means that the
// key does nothing to the focus.
std::optional<NavKey> NavKeyOf(SDL_Keycode key, Uint16 mod, bool navigating) {
    switch (key) {
        case SDLK_UP:
            return NavKey::Up;
        case SDLK_DOWN:
            return NavKey::Down;
        case SDLK_LEFT:
            return NavKey::Left;
        case SDLK_RIGHT:
            return NavKey::Right;
        case SDLK_TAB:
            return (mod & KMOD_SHIFT) ? NavKey::Previous : NavKey::Next;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return NavKey::Submit;
        case SDLK_PAGEUP:
            return NavKey::PageUp;
        case SDLK_PAGEDOWN:
            return NavKey::PageDown;
        default:
            break;
    }
    // Letters and space steer and jump in a level; they move the focus only on a menu screen.
    if (!navigating) return std::nullopt;
    if (key == SDLK_w) return NavKey::Up;
    if (key == SDLK_s) return NavKey::Down;
    if (key == SDLK_a) return NavKey::Left;
    if (key == SDLK_d) return NavKey::Right;
    if (key == SDLK_SPACE) return NavKey::Submit;
    return std::nullopt;
}

// Left and right are in NavKeyOf as well; ProcessEvent asks this table only while a field is
// edited and the other one only when none is. Up and down are missing here, so they do nothing
// while typing.
std::optional<engine::ui::EditKey> EditKeyOf(SDL_Keycode key) {
    using engine::ui::EditKey;
    switch (key) {
        case SDLK_BACKSPACE:
            return EditKey::Backspace;
        case SDLK_DELETE:
            return EditKey::Delete;
        case SDLK_LEFT:
            return EditKey::Left;
        case SDLK_RIGHT:
            return EditKey::Right;
        case SDLK_HOME:
            return EditKey::Home;
        case SDLK_END:
            return EditKey::End;
        default:
            return std::nullopt;
    }
}
}  // namespace

void UiPainter::SetSystemTextEntry(SystemTextEntry* entry) {
    // The painter owns the adapter but not `entry`, which must outlive its use here. The input
    // holds a bare pointer to the adapter, so it is told at each change; null takes the system's
    // entry away.
    systemEntry_ = entry;
    entryOfWidgets_ = entry ? std::make_unique<EntryOfWidgets>(*entry) : nullptr;
    input_.SetTextEntry(entryOfWidgets_.get());
}

Vector2 UiPainter::ToPixel(int x, int y) const {
    return SurfaceOf(window_).ToPixel({static_cast<float>(x), static_cast<float>(y)});
}

void UiPainter::ProcessEvent(const SDL_Event& event) {
    // Read once before the event is handled, since handling it can end the editing.
    const bool editing = input_.editing() != nullptr;
    switch (event.type) {
        case SDL_MOUSEMOTION:
            // SDL also reports fingers as mouse events, marked with SDL_TOUCH_MOUSEID. Mouse and
            // finger share pointer 0, and the flag tells the widgets which one it was.
            input_.PointerMove(0, ToPixel(event.motion.x, event.motion.y),
                               event.motion.which == SDL_TOUCH_MOUSEID);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.button != SDL_BUTTON_LEFT) break;
            const Vector2 at = ToPixel(event.button.x, event.button.y);
            const bool touch = event.button.which == SDL_TOUCH_MOUSEID;
            if (event.type == SDL_MOUSEBUTTONDOWN)
                input_.PointerDown(0, at, touch);
            else
                input_.PointerUp(0, at, touch);
            break;
        }
        case SDL_MOUSEWHEEL:
            input_.Wheel(static_cast<float>(event.wheel.y));
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) input_.PointerInside(false);
            if (event.window.event == SDL_WINDOWEVENT_ENTER) input_.PointerInside(true);
            // The release may go to another window once the focus is lost, so a press still going
            // on is given up here.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input_.PointerCancel();
            break;
        case SDL_TEXTINPUT:
            // Without a field being edited, typed text is dropped here; letters that move the
            // focus come through SDL_KEYDOWN.
            if (editing) input_.Type(event.text.text);
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = event.key.keysym.sym;
            const Uint16 mod = event.key.keysym.mod;
            // Tested before the line that drops every key held with Ctrl, Alt or the GUI key, or a
            // paste would not get through.
            if (editing && (mod & (KMOD_CTRL | KMOD_GUI)) && key == SDLK_v) {
                // A paste goes in as if typed, as much of it as the field holds.
                if (char* pasted = SDL_GetClipboardText()) {
                    input_.Type(pasted);
                    // SDL hands over a copy of the clipboard that the caller has to free.
                    SDL_free(pasted);
                }
                break;
            }
            // Shift is not in this list, so Shift+Tab still goes backwards.
            if ((mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) break;
            if (editing) {
                // Tab and Enter finish the field and go on to the next widget; the field keeps the rest.
                if (key == SDLK_TAB || key == SDLK_RETURN || key == SDLK_KP_ENTER)
                    input_.Navigate((mod & KMOD_SHIFT) && key == SDLK_TAB ? NavKey::Previous : NavKey::Next);
                else if (key == SDLK_ESCAPE || key == SDLK_AC_BACK)
                    input_.Back();
                else if (const auto edit = EditKeyOf(key))
                    input_.Edit(*edit);
                // Leaves the case whether or not the key meant something to the field, so that it
                // does not also move the focus as a navigation key.
                break;
            }
            if (const auto nav = NavKeyOf(key, mod, input_.navigating())) input_.Navigate(*nav);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN: {
            // Outside a menu screen the pad steers the game, and while a field is edited it would
            // move the focus away from the typing.
            if (editing || !input_.navigating()) break;
            switch (event.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                    input_.Navigate(NavKey::Up);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                    input_.Navigate(NavKey::Down);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    input_.Navigate(NavKey::Left);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    input_.Navigate(NavKey::Right);
                    break;
                case SDL_CONTROLLER_BUTTON_A:
                    input_.Navigate(NavKey::Submit);
                    break;
                // The shoulder buttons turn a list's pages.
                case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
                    input_.Navigate(NavKey::PageUp);
                    break;
                case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
                    input_.Navigate(NavKey::PageDown);
                    break;
                default:
                    break;
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            if (editing || !input_.navigating()) break;
            if (event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX &&
                event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)
                break;
            // Brings SDL's 16-bit axis value to about -1 to 1; the lowest value ends up slightly
            // below -1, which makes no difference to the two thresholds.
            const float v = static_cast<float>(event.caxis.value) / 32767.0f;
            // One step for each push of the stick; it steps again once it has come back near the middle.
            if (std::abs(v) < 0.3f) {
                stickArmed_ = true;
            } else if (std::abs(v) > 0.6f && stickArmed_) {
                // Pushing one axis to 0.7 steps once. Easing to 0.5 and pushing to 0.7 again does
                // nothing, as the value has to fall below 0.3 before the next step.
                stickArmed_ = false;
                const bool x = event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
                // SDL counts the vertical axis downwards, so a negative value is up.
                input_.Navigate(x ? (v < 0 ? NavKey::Left : NavKey::Right)
                                  : (v < 0 ? NavKey::Up : NavKey::Down));
            }
            break;
        }
        default:
            break;
    }
    // The cases above leave the switch with break and not return, so ImGui's backend sees every
    // event too. Its idea of the mouse position is overwritten in Prepare.
    ImGui_ImplSDL2_ProcessEvent(&event);
}

SystemTextEntry::Field UiPainter::DescribeField(const engine::InputField& field) const {
    SystemTextEntry::Field f;
    f.id = FieldId(field);
    f.text = field.text();
    f.characterLimit = field.characterLimit;
    f.type = field.contentType;
    const int index = input_.NodeOf(&field.gameObject());
    // A field that is not among the nodes has no place on the screen; its id, text, limit and type
    // are still passed on, with the position left at zero.
    if (index < 0) return f;
    const Node& node = nodes()[static_cast<size_t>(index)];
    // Only the part left by clipping, so that the system's entry does not lie over what surrounds
    // a scrolled list.
    const Box box = ToBox(window_, node.Visible());
    f.x = box.min.x;
    f.y = box.min.y;
    f.width = box.width();
    f.height = box.height();
    const engine::Text* display = field.textComponent.get();
    // Without a text component the size is 0.4 of the field's height. Dividing by textScale first
    // cancels the multiplication after it: a field 60 pixels high gives 24 pixels, then turned
    // into window units.
    f.fontSize = (display ? display->fontSize : node.rect.height * 0.4f / node.textScale) * node.textScale *
                 UnitsPerPixel(window_).y;
    if (display) f.alignment = display->alignment;
    // Measured from the visible left edge to the text's own left edge, and held at zero where
    // clipping has moved the visible edge past it.
    if (const int at = display ? input_.NodeOf(&display->gameObject()) : -1; at >= 0)
        f.inset = std::max(0.0f, ToBox(window_, nodes()[static_cast<size_t>(at)].rect).min.x - box.min.x);
    return f;
}

uint64_t UiPainter::FieldId(const engine::InputField& field) {
    // The address serves as the id, so it tells fields apart only while they live; a later field
    // may be given the same one.
    return reinterpret_cast<uintptr_t>(&field);
}

// --- drawing -------------------------------------------------------------------------------------

void UiPainter::Record(DrawnWidget drawn) {
    // Callers need not ask whether recording is on. The order number equals the entry's index in
    // the list, which is why it is set just before the push.
    if (!recording_) return;
    drawn.order = static_cast<int>(record_.widgets.size());
    record_.widgets.push_back(std::move(drawn));
}

// Works in stages: shape the text, pick a font, break it into lines, draw rim and ink, note the
// caret stops, draw the caret, and last describe it all in `drawn`. `drawn.text` is filled only
// while recording and when some ink was drawn; Paint takes an empty one as the sign that there is
// nothing to record.
void UiPainter::PaintText(ImDrawList& list, const engine::Text& text, const Node& node, const Color& ink,
                          DrawnWidget& drawn, std::optional<int> caret, const engine::InputField* field) {
    // `s` refers either to this string or to the widget's own, so it has to live as long as `s`.
    // That it is empty also serves further down as the sign that the letters stand in typed order.
    std::string shaped;
    const std::string& s =
        FontAtlas::Shapes(text.text()) ? (shaped = fonts_.Shape(text.text(), text.bold)) : text.text();
    // An empty text still goes on when it has a caret, so that an empty field shows where typing
    // starts.
    if (s.empty() && !caret) return;
    const ImVec2 f = UnitsPerPixel(window_);
    const float fx = f.x, fy = f.y;
    const float pixels = text.ShownFontSize() * node.textScale;
    if (pixels < 1) return;
    // Noted before a font is picked: this frame makes do with what Pick finds, and the next
    // Prepare builds the bold fonts.
    if (text.bold) wantBold_ = true;
    ImFont* font = fonts_.Pick(pixels, text.bold, s);
    if (!font) return;
    const float size = pixels * fy;
    // CalcWordWrapPositionA wants a factor on the font's own size, where CalcTextSizeA and AddText
    // take the size itself.
    const float scale = size / font->FontSize;
    const Box box = ToBox(window_, node.rect);
    // At least one text size wide, so that a box narrower than that still breaks into usable
    // lines.
    const float wrap = std::max(box.width(), size);
    // Lay the text out in lines no wider than its box, then centre the block in the box's height.
    struct Line {
        const char* begin;
        const char* end;
        float width;
    };
    // The lines point into `s` or into `shortened`, so neither string may change once its lines
    // are in here.
    std::vector<Line> lines;
    const char* p = s.c_str();
    const char* end = p + s.size();
    std::string shortened;  // a one-line text cut to its box, with "..." at its end
    if (text.overflow == engine::TextOverflow::Ellipsis) {
        // An ellipsis text shows one line only, so it is cut when a second one follows, even if
        // the first would fit.
        const char* lineEnd = std::find(p, end, '\n');
        if (lineEnd != end || font->CalcTextSizeA(size, FLT_MAX, 0, p, lineEnd).x > box.width()) {
            const char* dots = "\xE2\x80\xA6";
            const float dotsWidth = font->CalcTextSizeA(size, FLT_MAX, 0, dots).x;
            const char* cut = lineEnd;
            // The room for the dots is counted in each try, and at `p` the loop gives up, leaving
            // the dots alone.
            while (cut > p && font->CalcTextSizeA(size, FLT_MAX, 0, p, cut).x + dotsWidth > box.width()) {
                do --cut;  // back by one whole character
                while (cut > p && (static_cast<unsigned char>(*cut) & 0xC0) == 0x80);
            }
            shortened.assign(p, cut);
            while (!shortened.empty() && shortened.back() == ' ') shortened.pop_back();
            shortened += dots;
            // The end of a reordered text is not the end of what was typed, so the cut just made
            // would take the wrong letters. The typed text is shortened and shaped anew instead.
            if (!shaped.empty())
                shortened = ShortenForDrawing(
                    text.text(), box.width(),
                    [&](std::string_view t) {
                        return font->CalcTextSizeA(size, FLT_MAX, 0, t.data(), t.data() + t.size()).x;
                    },
                    [&](std::string_view t) { return fonts_.Shape(t, text.bold); });
        } else {
            shortened.assign(p, lineEnd);
        }
        // Comes after the last change to `shortened`, since growing the string could move the
        // letters these pointers name.
        lines.push_back(
            {shortened.c_str(), shortened.c_str() + shortened.size(),
             font->CalcTextSizeA(size, FLT_MAX, 0, shortened.c_str(), shortened.c_str() + shortened.size())
                 .x});
        // Puts `p` beyond the end, so the wrapping loop below does not run and the text keeps its
        // single line.
        p = end + 1;
    }
    // With `<=` an empty text and a break at the very end each still give an empty line, which the
    // caret needs to stand on.
    while (p <= end) {
        const char* paragraphEnd = std::find(p, end, '\n');
        const char* q = p;
        do {
            const char* cut =
                q < paragraphEnd ? font->CalcWordWrapPositionA(scale, q, paragraphEnd, wrap) : paragraphEnd;
            if (cut == q && q < paragraphEnd) ++cut;  // a single glyph wider than the box
            // Dear ImGui breaks a word that does not fit on a line of its own in its middle.
            if (cut < paragraphEnd && *cut != ' ' && cut > q && cut[-1] != ' ' && cut[-1] != '-')
                drawn.brokenWord = true;
            // Spaces at the end of a line are left out of its width, or centred and right-aligned
            // lines would sit too far left.
            const char* lineEnd = cut;
            while (lineEnd > q && (lineEnd[-1] == ' ' || lineEnd[-1] == '\r')) --lineEnd;
            lines.push_back({q, lineEnd, font->CalcTextSizeA(size, FLT_MAX, 0, q, lineEnd).x});
            q = cut;
            while (q < paragraphEnd && *q == ' ') ++q;
        } while (q < paragraphEnd);
        p = paragraphEnd + 1;
    }
    const float lineHeight = size;
    // Three lines of 20 in a box of 100 start 20 below its top. A block taller than its box gives
    // a negative offset and sticks out equally at both ends.
    const float first = box.min.y + (box.height() - lineHeight * static_cast<float>(lines.size())) * 0.5f;
    const ImU32 col = ToU32(ink, ink.a);
    const float rim = text.outlineWidth * node.textScale * fy;
    // The rim fades together with the ink.
    const ImU32 rimCol = ToU32(text.outlineColor, text.outlineColor.a * ink.a);
    float inkLeft = FLT_MAX, inkRight = -FLT_MAX;
    // The rims of all lines are drawn before any ink, so the rim of one line cannot cover the
    // letters of the line above. A rim of half a unit or less is left out, and the loop starts at
    // the ink.
    for (int pass = rim > 0.5f ? 0 : 1; pass < 2; ++pass) {
        float y = first;
        for (const Line& line : lines) {
            float x = box.min.x;
            if (text.alignment == engine::TextAlignment::Center) x += (box.width() - line.width) * 0.5f;
            if (text.alignment == engine::TextAlignment::Right) x += box.width() - line.width;
            const ImVec2 at(std::round(x), std::round(y));
            if (pass == 0) {
                // The rim: the glyphs drawn round the text's place in eight directions.
                for (int k = 0; k < 8; ++k) {
                    const float a = static_cast<float>(k) * IM_PI / 4;
                    list.AddText(font, size, ImVec2(at.x + rim * std::cos(a), at.y + rim * std::sin(a)),
                                 rimCol, line.begin, line.end);
                }
            } else {
                list.AddText(font, size, at, col, line.begin, line.end);
                // Empty lines have no ink and would otherwise widen the recorded bounds to their
                // starting point.
                if (line.width > 0) {
                    inkLeft = std::min(inkLeft, at.x);
                    inkRight = std::max(inkRight, at.x + line.width);
                }
            }
            y += lineHeight;
        }
    }
    // Where each letter of a field's text begins and ends, for a press that places the caret; not in a
    // text reordered for drawing or cut short, whose letters are not where they were typed.
    const bool oneLine = text.overflow == engine::TextOverflow::Ellipsis;
    if (field && shaped.empty() && (!oneLine || shortened == s)) {
        int index = 0;
        const char* counted = oneLine ? shortened.c_str() : s.c_str();
        for (size_t row = 0; row < lines.size(); ++row) {
            const Line& line = lines[row];
            // Spaces and breaks that the wrapping dropped between two lines still count as code
            // points. For "ab cd" broken at the space, the first line has the stops 0, 1 and 2 and
            // the second begins at 3.
            for (; counted < line.begin; ++counted)
                if ((static_cast<unsigned char>(*counted) & 0xC0) != 0x80) ++index;
            CaretStops stops{field, first + lineHeight * static_cast<float>(row), lineHeight, {}};
            float x = box.min.x;
            if (text.alignment == engine::TextAlignment::Center) x += (box.width() - line.width) * 0.5f;
            if (text.alignment == engine::TextAlignment::Right) x += box.width() - line.width;
            for (const char* at = line.begin;; ++at) {
                // A stop goes before each character, with continuation bytes passed over, and one
                // more at the end of the line.
                if (at == line.end || (static_cast<unsigned char>(*at) & 0xC0) != 0x80) {
                    stops.stops.push_back(
                        {x + font->CalcTextSizeA(size, FLT_MAX, 0, line.begin, at).x, index});
                    if (at == line.end) break;
                    ++index;
                }
            }
            counted = line.end;
            caretStops_.push_back(std::move(stops));
        }
    }
    // The caret blinks, but stands still for a moment after each move so that it is seen where it went.
    const double sinceMove = ImGui::GetTime() - caretSince_;
    // The first half second is solid, and the blinking then begins with its lit half: after a move
    // the caret is seen for one second, gone from 1.0 to 1.5, and back until 2.0.
    if (caret && !lines.empty() && (sinceMove < 0.5 || std::fmod(sinceMove - 0.5, 1.0) < 0.5)) {
        // Its place: `caret` code points into the text shown (never into the "..." of a cut one).
        const bool cut = !shortened.empty() && shortened.size() >= 3 && s.size() > 0 &&
                         shortened.compare(shortened.size() - 3, 3, "\xE2\x80\xA6") == 0;
        const char* begin = shortened.empty() ? s.c_str() : shortened.c_str();
        // The three bytes of the dots are taken off the end, so the caret stops at the last letter
        // that was typed.
        const char* last =
            shortened.empty() ? s.c_str() + s.size() : shortened.c_str() + shortened.size() - (cut ? 3 : 0);
        const char* at = begin;
        // A negative caret does not reach zero by counting down, so the loop runs to the end of
        // the text; the line after it states the same end outright.
        for (int n = *caret; at < last && n != 0; --n) {
            ++at;
            while (at < last && (static_cast<unsigned char>(*at) & 0xC0) == 0x80) ++at;
        }
        if (*caret < 0) at = last;
        // Takes the last line that starts at or before the caret. In spaces dropped by the
        // wrapping that is the upper line, and the width below is then measured no further than
        // its end.
        size_t row = 0;
        while (row + 1 < lines.size() && lines[row + 1].begin <= at) ++row;
        const Line& line = lines[row];
        float x = box.min.x;
        if (text.alignment == engine::TextAlignment::Center) x += (box.width() - line.width) * 0.5f;
        if (text.alignment == engine::TextAlignment::Right) x += box.width() - line.width;
        x += font->CalcTextSizeA(size, FLT_MAX, 0, line.begin, std::min(at, line.end)).x;
        const float y = first + lineHeight * static_cast<float>(row);
        // At least one and a half drawable pixels wide, so that it stays visible with small text.
        const float width = std::max(1.5f * fx, size * 0.07f);
        list.AddRectFilled(ImVec2(std::round(x), y + size * 0.1f),
                           ImVec2(std::round(x) + width, y + size * 0.95f), col);
    }
    // The bounds start out reversed, so this fails when no line had any width, and `drawn` keeps
    // its empty text.
    if (recording_ && inkRight > inkLeft) {
        const float h = lineHeight * static_cast<float>(lines.size());
        // Back from ImGui's units to drawable pixels, now counted from the top left, with the rim
        // added on all sides.
        drawn.ink = {(inkLeft - rim) / fx, (std::round(first) - rim) / fy,
                     (inkRight - inkLeft + 2 * rim) / fx, (h + 2 * rim) / fy};
        // The text as typed, unless it was cut short (then as drawn).
        drawn.text = shortened.empty() || shortened == s ? text.text() : shortened;
        drawn.missingGlyphs = FontAtlas::Missing(*font, shortened.empty() ? s : shortened);
        drawn.fontPixels = pixels;
        drawn.outline = text.outlineColor;
        drawn.outlinePixels = rim / fy;
    }
}

// Draws the Image of a node in the look of its state. Colour, alpha and sprite are noted in
// `drawn` before the invisible case returns, so a faded-out face can still be recorded with its
// alpha.
void UiPainter::PaintFace(size_t index, ImDrawList& list, DrawnWidget& drawn) {
    const Theme& style = kTheme;
    const Node& node = nodes()[index];
    GameObject& o = *node.object;
    const auto* image = o.GetComponent<engine::Image>();
    if (!image || !image->enabled()) return;
    const float fy = UnitsPerPixel(window_).y;
    const auto* slider = o.GetComponent<engine::Slider>();
    // A slider's face is only its bar, which can be thinner than the area that takes the presses.
    const Box box = ToBox(window_, slider ? BarOf(node, *slider) : node.rect);
    const float unit = engine::CanvasScale() * fy;  // one canvas unit in ImGui's units
    const float shortSide = std::min(box.width(), box.height());
    const auto* button = o.GetComponent<engine::Button>();
    // A scroll view may count as a control, but it is drawn as a panel: smaller corners and no
    // light rim.
    const bool control = engine::ui::IsControl(o) && !o.GetComponent<engine::ScrollView>();
    const bool fullScreen = box.width() >= static_cast<float>(window_.width()) * 0.95f &&
                            box.height() >= static_cast<float>(window_.height()) * 0.95f;
    // A face over at least 95 percent of the window both ways gets square corners, so that the
    // scene does not show through at the corners of the screen.
    const float rounding = fullScreen
                               ? 0.0f
                               : std::min(shortSide * (control ? style.controlRounding : style.panelRounding),
                                          style.maxRounding * unit);
    const float alpha = std::clamp(image->EffectiveAlpha(), 0.0f, 1.0f);
    Color c = image->color.saturated();
    const bool usable = button && button->IsInteractable();
    // The pointer must still be over the button it pressed; sliding off it takes the pressed look
    // away while the finger is down.
    const bool held = usable && input_.pressed() == &o && input_.hovered() == &o && input_.pointerDown();
    if (button && !usable) {
        // Moves the colour 60 percent of the way to grey. The grey is given the widget's own
        // alpha, so the mix does not change how transparent it is.
        c = Color::Lerp(c, Color{style.disabledGrey.r, style.disabledGrey.g, style.disabledGrey.b, c.a},
                        style.disabledMix);
    } else if (held) {
        c = Scaled(c, style.pressGain);
    } else if (usable && input_.hovered() == &o) {
        c = Color{c.r * style.hoverGain + style.hoverLift, c.g * style.hoverGain + style.hoverLift,
                  c.b * style.hoverGain + style.hoverLift, c.a}
                .saturated();
    }
    const float shown = button && !usable ? alpha * style.disabledAlpha : alpha;
    drawn.color = c;
    drawn.alpha = shown;
    drawn.sprite = image->sprite;
    // Below about half a step of an 8-bit alpha nothing would be seen.
    if (shown <= 0.002f) return;
    if (!image->sprite.empty()) {
        // A sprite name without a picture falls through to the plain face below, and the record
        // shows it by hasPicture being false.
        const engine::Picture* picture = engine::Pictures::Find(image->sprite);
        drawn.hasPicture = picture != nullptr;
        drawn.kind = DrawnWidget::Kind::Picture;
        if (picture) {
            // The tint is opaque because `shown` already carries the whole alpha, which would
            // otherwise be applied twice.
            const Color tint{c.r, c.g, c.b, 1};
            // The callback paints the shapes into the list it is given, which need not be the one
            // passed in here. It refers to locals of this call, so it must not be kept after Draw
            // returns.
            pictures_.Draw(list, *picture, box.min, box.max, ImGui::GetIO().DisplayFramebufferScale,
                           ToU32(tint, shown),
                           [&](ImDrawList& into) { DrawPicture(into, *picture, box, tint, shown); });
            return;
        }
    }
    if (button) {
        // A shadow under buttons makes them read as something to press.
        const float drop = std::max(style.shadowMinDrop * unit, shortSide * style.shadowDrop);
        // Drawn before the face, which then covers all of it but the strip that sticks out below.
        list.AddRectFilled(ImVec2(box.min.x, box.min.y + drop), ImVec2(box.max.x, box.max.y + drop),
                           ToU32(style.shadow, shown * style.shadowAlpha), rounding);
    }
    list.AddRectFilled(box.min, box.max, ToU32(c, shown), rounding);
    if (control)
        list.AddRect(box.min, box.max, ToU32(Color::white(), shown * style.borderAlpha), rounding, 0,
                     style.borderWidth * unit);
}

// Draws on top of the bar that PaintFace has painted: the filled part up to the value, and for a
// usable slider the knob.
void UiPainter::PaintSlider(size_t index, ImDrawList& list, DrawnWidget& drawn) {
    const Theme& style = kTheme;
    const Node& node = nodes()[index];
    const auto* slider = node.object->GetComponent<engine::Slider>();
    const auto* image = node.object->GetComponent<engine::Image>();
    const float alpha = image ? std::clamp(image->EffectiveAlpha(), 0.0f, 1.0f) : 1.0f;
    const Box box = ToBox(window_, BarOf(node, *slider));
    const float t = std::clamp(slider->normalizedValue(), 0.0f, 1.0f);
    const float x = box.min.x + box.width() * t;
    const float inset = box.height() * style.sliderInset;
    const float rounding = std::min(box.height(), box.width()) * style.controlRounding;
    // In a bar 20 high the inset is 6: the fill starts 3 from the left and reaches at least to 6,
    // so a short stub remains at the lowest value.
    list.AddRectFilled(ImVec2(box.min.x + inset * 0.5f, box.min.y + inset),
                       ImVec2(std::max(x, box.min.x + inset), box.max.y - inset), ToU32(style.accent, alpha),
                       rounding);
    if (!slider->IsInteractable()) return;  // a progress bar has no knob
    // Unlike a button, the slider need not be under the pointer, since a drag may leave the bar
    // while it still holds the knob.
    const bool held = input_.pressed() == node.object && input_.pointerDown();
    // However thin the bar, the knob is a fingertip across (window units are ImGui's).
    const float knob = std::max(box.height() * style.knob, engine::FingerWidth * 0.5f);
    // The dark disc is the full size and the bright one 0.9 of it, which leaves a dark ring that
    // sets the knob off from the bar.
    list.AddCircleFilled(ImVec2(x, box.centre().y), knob, ToU32(style.shadow, alpha * 0.3f), 32);
    list.AddCircleFilled(ImVec2(x, box.centre().y), knob * style.knobRim,
                         ToU32(held ? style.knobHeld : Color::white(), alpha), 32);
    if (recording_) {
        const ImVec2 f = UnitsPerPixel(window_);
        // The square round the knob, in drawable pixels from the top left like the other recorded
        // rectangles.
        drawn.knob = {(x - knob) / f.x, (box.centre().y - knob) / f.y, 2 * knob / f.x, 2 * knob / f.y};
    }
}

void UiPainter::PaintToggle(size_t index, ImDrawList& list) {
    const Theme& style = kTheme;
    const Node& node = nodes()[index];
    const auto* toggle = node.object->GetComponent<engine::Toggle>();
    const auto* image = node.object->GetComponent<engine::Image>();
    const float alpha = image ? std::clamp(image->EffectiveAlpha(), 0.0f, 1.0f) : 1.0f;
    const Box box = ToBox(window_, node.rect);
    // In a toggle 60 high the box is 30 on each side and begins 18 from the left edge, centred in
    // the height.
    const float side = box.height() * style.toggleBox;
    const ImVec2 a(box.min.x + box.height() * style.toggleInset, box.centre().y - side * 0.5f),
        b(a.x + side, a.y + side);
    const bool on = toggle->isOn();
    list.AddRectFilled(a, b,
                       ToU32(on ? style.accent : Color::white(), alpha * (on ? 1.0f : style.toggleOffAlpha)),
                       side * 0.2f);
    list.AddRect(a, b, ToU32(Color::white(), alpha), side * 0.2f, 0, std::max(1.5f, side * 0.08f));
    if (on) {
        // The corners of the tick are shares of the box, from its left side down to the low point
        // and up to the right, so it scales with the box.
        const ImVec2 tick[] = {ImVec2(a.x + side * 0.2f, a.y + side * 0.52f),
                               ImVec2(a.x + side * 0.42f, a.y + side * 0.75f),
                               ImVec2(a.x + side * 0.8f, a.y + side * 0.27f)};
        list.AddPolyline(tick, 3, ToU32(Color::white(), alpha), 0, std::max(2.0f, side * 0.13f));
    }
}

// Paints one node: clip, face, the control's own parts, the rim of editing or focus, and then its
// text. `withImage` is false for a face that Prepare hands back as a plain colour instead.
void UiPainter::Paint(size_t index, ImDrawList& list, bool withImage) {
    const Node& node = nodes()[index];
    GameObject& o = *node.object;
    const float fy = UnitsPerPixel(window_).y;
    if (node.clipped) {
        const Box clip = ToBox(window_, node.clip);
        // The clip is cut with the one already in force, and must be taken off again on both ways
        // out of this method.
        list.PushClipRect(clip.min, clip.max, true);
    }
    const Rect visible = node.Visible();
    using Kind = DrawnWidget::Kind;
    DrawnWidget drawn;
    // Names, paths and reachability are gathered only while recording. Otherwise `drawn.object`
    // stays empty, and the code below reads that as nothing to record.
    if (recording_) {
        drawn.object = o.name();
        drawn.path = o.path();
        drawn.rect = {visible.x, static_cast<float>(window_.drawableHeight()) - (visible.y + visible.height),
                      visible.width, visible.height};
        // Marked as clipped only where something is really cut off, not wherever a clip applies.
        drawn.clipped = node.clipped && !(visible == node.rect);
        drawn.scale = node.textScale / engine::CanvasScale();
        drawn.takesPresses = engine::ui::TakesPresses(node);
        const auto* selectable = o.GetComponent<engine::Selectable>();
        drawn.usable = selectable && selectable->IsInteractable();
        drawn.reachable = engine::ui::IsControl(o) && engine::ui::IsReachable(nodes(), o);
        drawn.focused = input_.showsFocus() && selectable && engine::ui::Focused() == selectable;
        // The nearest widget below it with a visible face: the box its contents must keep inside.
        for (const engine::Transform* up = o.transform().parent(); up && drawn.panel < 0; up = up->parent()) {
            // Climbs until an ancestor with a recorded, visible face is found. drawnAt_ holds -1
            // for a node without an entry, which includes those not painted yet, and the search
            // then goes on upwards.
            const int at = input_.NodeOf(&up->gameObject());
            const int entry = at >= 0 ? drawnAt_[static_cast<size_t>(at)] : -1;
            if (entry < 0) continue;
            const DrawnWidget& below = record_.widgets[static_cast<size_t>(entry)];
            if (below.kind != Kind::Text && below.kind != Kind::ScrollView && below.kind != Kind::Row &&
                below.alpha >= 0.02f)
                drawn.panel = entry;
        }
    }
    // The order of the tests matters: a button or a field usually has an Image as well, so the
    // controls are asked for before a plain panel.
    drawn.kind = o.GetComponent<engine::Button>()       ? Kind::Button
                 : o.GetComponent<engine::Slider>()     ? Kind::Slider
                 : o.GetComponent<engine::Toggle>()     ? Kind::Toggle
                 : o.GetComponent<engine::InputField>() ? Kind::Field
                 : o.GetComponent<engine::ScrollView>() ? Kind::ScrollView
                 : o.GetComponent<engine::Image>()      ? Kind::Panel
                 : o.GetComponent<engine::Selectable>() ? Kind::Row
                                                        : Kind::Text;
    // The face goes first, because the slider's fill and knob and the toggle's box are drawn over
    // it.
    if (withImage) PaintFace(index, list, drawn);
    if (o.GetComponent<engine::Slider>()) PaintSlider(index, list, drawn);
    if (o.GetComponent<engine::Toggle>()) PaintToggle(index, list);
    const bool editing = input_.editing() && &input_.editing()->gameObject() == &o;
    if (auto* field = o.GetComponent<engine::InputField>(); field && editing) {
        const float unit = engine::CanvasScale() * fy;
        const Box box = ToBox(window_, node.rect);
        list.AddRect(box.min, box.max, ToU32(kTheme.accent, 1),
                     std::min(box.height() * 0.22f, kTheme.maxRounding * unit), 0,
                     kTheme.fieldEditWidth * unit);
    }
    // The rim of the focus, outside the widget, over everything drawn so far.
    if (drawn.focused ||
        (input_.showsFocus() && engine::ui::Focused() && &engine::ui::Focused()->gameObject() == &o)) {
        // drawn.focused is set only while recording, so the second half of the condition is what
        // shows the rim in ordinary frames.
        const Theme& style = kTheme;
        const float unit = engine::CanvasScale() * fy;
        const float gap = style.focusGap * unit;
        Box box = ToBox(window_, node.rect);
        // Grown by the gap on all sides, so that the rim keeps clear of the widget's own edge.
        box = {{box.min.x - gap, box.min.y - gap}, {box.max.x + gap, box.max.y + gap}};
        const float rounding =
            std::min(std::min(box.width(), box.height()) * style.controlRounding, style.maxRounding * unit);
        list.AddRect(box.min, box.max, ToU32(style.focus, 1), rounding, 0, style.focusWidth * unit);
    }

    if (auto* text = o.GetComponent<engine::Text>(); text && text->enabled() && !textsHidden_) {
        // A text field hides its hint once something is typed or while it is typed into; its own text
        // shows with the painter's caret while it is typed into.
        bool show = true;
        std::optional<int> caret;
        const engine::InputField* typedInto = nullptr;
        if (const engine::Transform* up = o.transform().parent()) {
            if (const auto* owner = up->gameObject().GetComponent<engine::InputField>()) {
                const bool ownerEditing = input_.editing() == owner;
                if (owner->placeholder.get() == text) show = !ownerEditing && owner->text().empty();
                if (owner->textComponent.get() == text) {
                    // Set for a field that is not being edited too, so that its caret stops exist
                    // when a press on it starts the typing.
                    typedInto = owner;
                    if (ownerEditing) caret = input_.edit().caret();
                }
            }
        }
        Color ink = text->color.saturated();
        ink.a = std::clamp(text->EffectiveAlpha(), 0.0f, 1.0f);
        if (show && ink.a > 0.002f) {
            // The text begins as a copy of the node's entry and so shares its name, path and
            // rectangle, but it is described apart from the face because its colour, alpha and
            // kind differ.
            DrawnWidget words = drawn;
            words.kind = Kind::Text;
            words.color = ink;
            words.alpha = ink.a;
            words.sprite.clear();
            words.takesPresses = false;
            PaintText(list, *text, node, ink, words, caret, typedInto);
            if (!drawn.object.empty() && !words.text.empty()) {
                if (drawn.kind != Kind::Text) {
                    // A control's own text: recorded after its face.
                    Record(drawn);
                    // Points at the face just recorded, so that children painted later find it as
                    // their panel.
                    drawnAt_[index] = static_cast<int>(record_.widgets.size()) - 1;
                    // Without an ancestor's face, the control's own face is the box its text
                    // should keep inside.
                    if (words.panel < 0) words.panel = drawnAt_[index];
                }
                Record(std::move(words));
                if (drawnAt_[index] < 0) drawnAt_[index] = static_cast<int>(record_.widgets.size()) - 1;
                // The early way out needs its own PopClipRect, or the clip would stay on for the
                // widgets after this one.
                if (node.clipped) list.PopClipRect();
                return;
            }
        }
    }
    // Reached by nodes whose text was not recorded. A node that is nothing but a text leaves no
    // entry when it shows nothing.
    if (drawn.kind != Kind::Text && !drawn.object.empty()) {
        Record(std::move(drawn));
        drawnAt_[index] = static_cast<int>(record_.widgets.size()) - 1;
    }
    if (node.clipped) list.PopClipRect();
}

void UiPainter::PaintText3D(ImDrawList& list, const SceneView& view) {
    if (!view.valid) return;
    const Theme& style = kTheme;
    const float fx = UnitsPerPixel(window_).x, fy = UnitsPerPixel(window_).y;
    // The focal length in pixels: for a height of 1080 and a view of 60 degrees it is 540 / tan
    // 30, about 935. A label of size 1 at distance 10 is then about 94 pixels high.
    const float focal = static_cast<float>(view.height) * 0.5f /
                        std::tan(std::clamp(view.fieldOfView, 1.0f, 179.0f) * engine::mathf::Deg2Rad * 0.5f);
    for (engine::Text3D* label : engine::FindObjectsOfType<engine::Text3D>()) {
        if (!label->isActiveAndEnabled() || label->text().empty()) continue;
        const engine::Vector3 at = label->transform().position();
        // The depth along the camera's axis, not the straight distance, so a label keeps its size
        // when it moves sideways across the picture.
        const float distance = engine::Vector3::Dot(at - view.cameraPosition, view.cameraForward);
        Vector2 pixel;
        // Labels behind the camera or right at it are skipped, which also keeps the division by
        // the distance below from blowing up.
        if (distance <= 0.01f || !view.Project(at, pixel)) continue;
        // A line of text is `characterSize` world units high.
        const float pixels = std::clamp(label->characterSize * focal / distance, 4.0f, 400.0f);
        std::string shaped;
        const std::string& shown =
            FontAtlas::Shapes(label->text()) ? (shaped = fonts_.Shape(label->text(), false)) : label->text();
        ImFont* font = fonts_.Pick(pixels, false, shown);
        if (!font) continue;
        const float size = pixels * fy;
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, shown.c_str());
        // The label is centred on its projected point, whose y counts from the bottom and is
        // turned over here.
        const ImVec2 pos(pixel.x * fx - extent.x * 0.5f,
                         (static_cast<float>(view.height) - pixel.y) * fy - extent.y * 0.5f);
        const Color c = label->color.saturated();
        if (!textsHidden_) {
            // A dark rim round the glyphs: the label floats over ice, sea and sky alike.
            const float rim = std::max(1.5f, size * style.text3DShadowOffset);
            for (int k = 0; k < 8; ++k) {
                const float a = static_cast<float>(k) * IM_PI / 4;
                list.AddText(font, size, ImVec2(pos.x + rim * std::cos(a), pos.y + rim * std::sin(a)),
                             ToU32(style.text3DShadow, c.a), shown.c_str());
            }
            list.AddText(font, size, pos, ToU32(c, c.a), shown.c_str());
        }
        // Stands outside the test for hidden texts, so the record lists the labels even when they
        // are not drawn.
        if (recording_) {
            DrawnWidget drawn;
            drawn.object = label->gameObject().name();
            drawn.path = label->gameObject().path();
            drawn.kind = DrawnWidget::Kind::Label3D;
            drawn.text = label->text();
            drawn.missingGlyphs = FontAtlas::Missing(*font, shown);
            drawn.color = c;
            drawn.alpha = c.a;
            drawn.rect = drawn.ink = {pos.x / fx, pos.y / fy, extent.x / fx, extent.y / fy};
            drawn.fontPixels = pixels;
            drawn.outline = style.text3DShadow;
            drawn.outlinePixels = std::max(1.5f, size * style.text3DShadowOffset) / fy;
            Record(std::move(drawn));
        }
    }
}

void UiPainter::SetFrameCounter(bool on) {
    // Starts afresh only when the counter goes from hidden to shown, so that repeated calls with
    // true do not wipe what it has measured.
    if (on && !frameCounterShown_) frameCounter_.Reset();
    frameCounterShown_ = on;
}

namespace {
// The frame counter's text, in window units: as large on every screen as a small text a player still
// reads; its plate is padded by 0.3 of it, as far from the window's corner.
constexpr float kCounterUnits = 15.0f;
}  // namespace

void UiPainter::PaintFrameCounter(ImDrawList& list) {
    constexpr float kUnits = kCounterUnits;
    const std::string& text = frameCounter_.text();
    const ImVec2 f = UnitsPerPixel(window_);
    // Pick wants drawable pixels while the size is fixed in window units, so a dense screen gets a
    // finer font at the same apparent size.
    ImFont* font = fonts_.Pick(kUnits / f.y, false, text);
    if (!font) return;
    const ImVec2 extent = font->CalcTextSizeA(kUnits, FLT_MAX, 0, text.c_str());
    const float pad = kUnits * 0.3f, margin = kUnits * 0.3f;
    const float right = static_cast<float>(window_.width()) - margin;
    const float bottom = static_cast<float>(window_.height()) - margin;
    // Built inwards from the corner, because the text's width is known only after measuring: in a
    // window 800 wide a text of 60 gets a plate from 727 to 796.
    const ImVec2 plateMin(std::round(right - extent.x - 2 * pad), std::round(bottom - extent.y - 2 * pad));
    const ImVec2 plateMax(std::round(right), std::round(bottom));
    list.AddRectFilled(plateMin, plateMax, ToU32(engine::Color{0.01f, 0.04f, 0.09f, 1}, 0.88f), pad);
    const ImVec2 at(plateMin.x + pad, plateMin.y + pad);
    list.AddText(font, kUnits, at, ToU32(engine::Color::white(), 1), text.c_str());
    // In the record, drawable pixels from the top-left.
    auto pixels = [&](ImVec2 a, ImVec2 b) {
        return Rect{a.x / f.x, a.y / f.y, (b.x - a.x) / f.x, (b.y - a.y) / f.y};
    };
    record_.counter.text = text;
    record_.counter.rect = pixels(plateMin, plateMax);
    record_.counter.ink = pixels(at, ImVec2(at.x + extent.x, at.y + extent.y));
    record_.counter.fontPixels = kUnits / f.y;
}

// Has to run before Finish and the two Submit calls. It returns a colour when one widget covers
// the whole window; the face of the first node is then not painted, and the caller can use the
// colour in its place.
std::optional<engine::Color> UiPainter::Prepare(engine::Engine&, const SceneView& view) {
    // Fonts are rasterised for the size the canvas is drawn at.
    const int fontHeight = static_cast<int>(
        std::lround(engine::CanvasScaleFor(static_cast<float>(window_.drawableWidth()),
                                           static_cast<float>(window_.drawableHeight()), window_.density()) *
                    engine::CanvasReferenceHeight));
    // Done before the ImGui frame begins, since the atlas must not change between NewFrame and
    // Render. wantBold_ was set while painting an earlier frame.
    if (fonts_.NeedsBuild(fontHeight, wantBold_)) fonts_.Build(fontHeight, wantBold_);
    // The backends prepare the size and time that ImGui::NewFrame reads, so they come before it.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // Drawn at the window's drawing buffer, which on the web may have fewer pixels a unit than SDL
    // takes the screen to have (a capped canvas).
    if (window_.width() > 0 && window_.height() > 0)
        io.DisplayFramebufferScale =
            ImVec2(static_cast<float>(window_.drawableWidth()) / static_cast<float>(window_.width()),
                   static_cast<float>(window_.drawableHeight()) / static_cast<float>(window_.height()));
    // The widgets take the pointer themselves; Dear ImGui only draws.
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    ImGui::NewFrame();

    // The painting below reads the nodes, the focus and the edited field after this call, so the
    // picture shows what the player has just done.
    const std::optional<engine::Color> cover = input_.Update(SurfaceOf(window_));
    // A changed count restarts the clock of the blinking, so the caret is lit right after it has
    // moved.
    if (input_.caretMoves() != caretMoves_) {
        caretMoves_ = input_.caretMoves();
        caretSince_ = ImGui::GetTime();
    }
    // Emptied only after the input's update, so that a press handled there can still be matched
    // with the lines of the last frame.
    caretStops_.clear();
    if (engine::InputField* field = input_.editing(); field && systemEntry_) {
        SystemTextEntry::Field described = DescribeField(*field);
        // While typing, the current text is the one in the edit state, so it replaces the one
        // DescribeField took from the field.
        described.text = input_.edit().text();
        systemEntry_->Show(described);
    }

    record_.widgets.clear();
    record_.width = window_.drawableWidth();
    record_.height = window_.drawableHeight();
    record_.windowWidth = window_.width();
    record_.windowHeight = window_.height();
    record_.covered = cover.has_value();
    // One place per node, with -1 for not recorded; Paint fills them in as it goes along.
    drawnAt_.assign(nodes().size(), -1);
    // The widgets go on the background list, the notice and the counter on the foreground one.
    // Lists later tells the two groups apart by exactly this.
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    pictures_.NextFrame();
    // Behind a widget that covers the window no label could be seen.
    if (!cover) PaintText3D(list, view);
    // Nodes are painted in list order, later ones over earlier ones. Under a cover the first node
    // still goes through Paint for its text and its record, only without its face.
    for (size_t i = 0; i < nodes().size(); ++i) Paint(i, list, !(cover && i == 0));
    PaintNotice(*ImGui::GetForegroundDrawList());
    // Cleared in every frame, so that a hidden counter leaves nothing old in the record.
    record_.counter = {};
    if (frameCounterShown_) PaintFrameCounter(*ImGui::GetForegroundDrawList());
    return cover;
}

// Render closes the lists, and the hash covers what they would draw, so that a caller can compare
// two frames without drawing them.
uint64_t UiPainter::Finish() {
    ImGui::Render();
    const ImDrawData* data = ImGui::GetDrawData();
    uint64_t hash = 1469598103934665603ull;
    // Eight bytes at a time: the widgets' corners are hashed every frame, a still menu's too.
    auto mix = [&hash](const void* bytes, size_t size) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            uint64_t word;
            // Copied and not read through a cast pointer, as the bytes need not lie at an address
            // fit for a 64-bit read.
            std::memcpy(&word, p + i, sizeof word);
            hash = (hash ^ word) * 1099511628211ull;
            // Multiplying carries changes only towards the higher bits; the shift brings them back
            // down, so that they reach the whole hash.
            hash ^= hash >> 29;
        }
        // The rest that does not fill a word: of 60 bytes, seven words go through the loop above
        // and four bytes through this one.
        for (; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    };
    // The size is hashed too, so a resized window counts as a change even when the shapes stay the
    // same.
    mix(&data->DisplaySize, sizeof data->DisplaySize);
    for (int i = 0; i < data->CmdListsCount; ++i) {
        const ImDrawList* list = data->CmdLists[i];
        mix(list->VtxBuffer.Data, static_cast<size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
        mix(list->IdxBuffer.Data, static_cast<size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
        // The members are taken one by one, so that padding bytes and members irrelevant to the
        // picture do not disturb the result.
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            mix(&cmd.ClipRect, sizeof cmd.ClipRect);
            mix(&cmd.TextureId, sizeof cmd.TextureId);
            mix(&cmd.VtxOffset, sizeof cmd.VtxOffset);
            mix(&cmd.IdxOffset, sizeof cmd.IdxOffset);
            mix(&cmd.ElemCount, sizeof cmd.ElemCount);
        }
    }
    return hash;
}

namespace {
// The frame's draw lists with the notice's (ImGui's foreground list) left out, or that alone.
ImDrawData Lists(bool notice, std::vector<ImDrawList*>& lists) {
    // A shallow copy: the lists stay ImGui's own, and only the array of pointers is replaced. It
    // then points into `lists`, so the caller's vector must live and stay unchanged until the
    // drawing is done.
    ImDrawData data = *ImGui::GetDrawData();
    const ImDrawList* foreground = ImGui::GetForegroundDrawList();
    lists.clear();
    // Keeps a list exactly when being the foreground one equals what was asked for, so the two
    // calls split the frame without overlap. The frame counter is on the foreground list and goes
    // with the notice.
    for (int i = 0; i < data.CmdListsCount; ++i)
        if ((data.CmdLists[i] == foreground) == notice) lists.push_back(data.CmdLists[i]);
    data.CmdLists = lists.data();
    data.CmdListsCount = static_cast<int>(lists.size());
    return data;
}
}  // namespace

// Needs Finish first, because the draw data exists only after ImGui::Render. It does not change
// that data, so SubmitNotice can follow.
void UiPainter::Submit() {
    std::vector<ImDrawList*> lists;
    ImDrawData data = Lists(false, lists);
    ImGui_ImplOpenGL3_RenderDrawData(&data);
}

// --- the notice ------------------------------------------------------------------------------------

namespace {
// The look of the game's hint panels, white text on a dark panel (a dark red one for a failure),
// with a light rim.
constexpr float kNoticeText = 42;       // canvas units
// Takes over where the canvas is small: at a scale of 0.25 and a density of 1, the 42 units would
// be 10.5 pixels, so 16 are used.
constexpr float kNoticeLeastText = 16;  // window units
// Its bottom edge, as a share of the window's height from the top: along the bottom, where a level
// shows the least of what matters (the HUD and the titles are along the top).
constexpr float kNoticeBottom = 0.975f;
constexpr double kNoticeFade = 0.4;  // seconds of fading out at its end
constexpr Color kNoticePanel{0.05f, 0.09f, 0.16f, 0.9f};
constexpr Color kNoticeFailurePanel{0.45f, 0.07f, 0.07f, 0.92f};
constexpr Color kNoticeFailureRim{1.0f, 0.55f, 0.45f, 1};
}  // namespace

void UiPainter::ShowNotice(std::string text, bool failure, double seconds) {
    using namespace std::chrono;
    // A new notice replaces the one showing at once. Its time runs from this call and not from its
    // first painting, on a clock that setting the computer's time does not move.
    notice_ = {std::move(text), failure,
               steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(seconds))};
}

void UiPainter::PaintNotice(ImDrawList& list) {
    using namespace std::chrono;
    if (notice_.text.empty()) return;
    const double left = duration<double>(notice_.until - steady_clock::now()).count();
    if (left <= 0) {
        // Clearing an expired notice makes later frames leave at the first test.
        notice_ = {};
        return;
    }
    // Tested after the time, so a hidden notice still runs out and does not turn up late when it
    // is shown again.
    if (noticeHidden_ || window_.width() <= 0 || window_.height() <= 0) return;
    // Full until 0.4 seconds are left, then falling evenly: with 0.1 seconds to go it is a
    // quarter.
    const float alpha = static_cast<float>(std::min(1.0, left / kNoticeFade));
    const ImVec2 f = UnitsPerPixel(window_);
    const float scale =
        engine::CanvasScaleFor(static_cast<float>(window_.drawableWidth()),
                               static_cast<float>(window_.drawableHeight()), window_.density());
    const float pixels = std::max(kNoticeText * scale, kNoticeLeastText * window_.density());
    ImFont* font = fonts_.Pick(pixels, false, notice_.text);
    if (!font) return;
    const float size = pixels * f.y;
    const char* text = notice_.text.c_str();
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text);
    const float width = static_cast<float>(window_.width()), height = static_cast<float>(window_.height());
    const float padX = size * 0.9f, padY = size * 0.35f;
    const float boxWidth = std::min(extent.x + 2 * padX, width), boxHeight = extent.y + 2 * padY;
    // Above the frame counter where that shows (its plate in the corner: a line of text, padded), so
    // that the two never cover each other whatever the notice's width.
    float bottom = height * kNoticeBottom;
    // The counter's strip is 2.6 times 15, so 39 units. In a window 1000 high the share gives 975
    // and the strip 961, so the notice moves up to 961; at 2000 the share's 1950 is already above
    // the strip.
    if (frameCounterShown_) bottom = std::min(bottom, height - kCounterUnits * 2.6f);
    const Box box{{(width - boxWidth) * 0.5f, bottom - boxHeight}, {(width + boxWidth) * 0.5f, bottom}};
    const Color panel = notice_.failure ? kNoticeFailurePanel : kNoticePanel;
    list.AddRectFilled(box.min, box.max, ToU32(panel, panel.a * alpha), boxHeight * 0.3f);
    // A light rim, so that it stands out on a dark panel of the game's too.
    const Color rim = notice_.failure ? kNoticeFailureRim : kTheme.accent;
    list.AddRect(box.min, box.max, ToU32(rim, alpha), boxHeight * 0.3f, 0, std::max(1.5f, size * 0.08f));
    // Rounded to whole window units, as PaintText does with its lines.
    const ImVec2 at(std::round((width - extent.x) * 0.5f), std::round(box.min.y + padY));
    if (!textsHidden_) list.AddText(font, size, at, ToU32(Color::white(), alpha), text);
    if (!recording_) return;
    DrawnWidget face;
    // The notice belongs to no object of the scene, so its entries get fixed names.
    face.object = face.path = "Notice";
    face.kind = DrawnWidget::Kind::Panel;
    face.rect = {box.min.x / f.x, box.min.y / f.y, boxWidth / f.x, boxHeight / f.y};
    face.color = panel;
    face.alpha = panel.a * alpha;
    // Read before Record adds the face, so it is the index the face is about to get, and the words
    // can name it as their panel.
    const int faceIndex = static_cast<int>(record_.widgets.size());
    Record(face);
    DrawnWidget words;
    words.object = "NoticeText";
    words.path = "Notice/NoticeText";
    words.kind = DrawnWidget::Kind::Text;
    words.rect = face.rect;
    words.color = Color::white();
    words.alpha = alpha;
    // Recorded even while the texts are hidden and only the panel is drawn.
    words.text = notice_.text;
    words.ink = {at.x / f.x, at.y / f.y, extent.x / f.x, extent.y / f.y};
    words.fontPixels = pixels;
    words.panel = faceIndex;
    Record(words);
}

// Kept apart from Submit, so that the foreground list can be drawn at another moment than the
// widgets. Like Submit, it needs Finish to have run in this frame.
void UiPainter::SubmitNotice() {
    std::vector<ImDrawList*> lists;
    ImDrawData data = Lists(true, lists);
    // ImGui leaves an empty list out of its draw data, so without a notice or a counter there is
    // nothing to draw.
    if (data.CmdListsCount > 0) ImGui_ImplOpenGL3_RenderDrawData(&data);
}

}  // namespace desktop
