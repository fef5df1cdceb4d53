/*
 * Draws the game's canvases and 3D labels through Dear ImGui and turns pointer and keyboard input
 * into changes to the widgets. ProcessEvent gathers the pointer's state. Prepare begins an ImGui
 * frame, Collect flattens the canvases into nodes_ in drawing order, Interact lays an invisible
 * ImGui window over the nodes that take input, and Paint draws into the background list. Finish
 * ends the frame and hashes its draw data, and Submit sends that data to OpenGL, so they are
 * called in that order. Changes to widgets wait in actions_ until RunActions, so that nodes_ is
 * not walked while they happen.
 */
#include "backend/desktop/UiPainter.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <stdexcept>

#include "backend/desktop/Window.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/UI.h"

namespace desktop {

using engine::Color;
using engine::GameObject;
using engine::Rect;
using engine::Vector2;

// Maps canvas units to window pixels (origin bottom-left): p' = scale * p + offset on each axis.
struct UiPainter::Placement {
    // With sx 2 and tx 10, canvas x 5 lands on pixel 20.
    float sx = 1, sy = 1, tx = 0, ty = 0;
    Rect clip;
    bool clipped = false;
    bool raycasts = true;  // no CanvasGroup above switches raycasts off
    Vector2 Apply(Vector2 p) const { return {sx * p.x + tx, sy * p.y + ty}; }
};

// One RectTransform met in this frame's walk, already in pixels. `object` is a plain pointer, so a
// node is good for the frame it was collected in. Interact fills in the last three flags and Paint
// reads them, which is why Interact has to go over the nodes first.
struct UiPainter::Node {
    GameObject* object = nullptr;
    Rect rect;            // pixels, origin bottom-left
    float textScale = 1;  // canvas units to pixels for font sizes
    Rect clip;
    bool clipped = false;
    bool raycasts = true;
    bool hovered = false;  // the pointer is over it this frame
    bool held = false;     // pressed and not yet released
    bool editing = false;  // a text field being typed into
};

namespace {

// Windows with these flags show no background, title or border and cannot be moved by the player,
// so they serve purely as areas that take the pointer, put in place anew each frame.
constexpr ImGuiWindowFlags kHitAreaFlags =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoBringToFrontOnFocus |
    ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse;

const Color kAccent{0.32f, 0.72f, 1.0f, 1};

// The opacity comes from `alpha` alone; c.a is ignored, so callers pass the alpha they want.
ImU32 ToU32(const Color& c, float alpha) {
    const Color s = c.saturated();
    return ImGui::ColorConvertFloat4ToU32(ImVec4(s.r, s.g, s.b, std::clamp(alpha, 0.0f, 1.0f)));
}

// Changes the brightness and leaves the alpha as it was, apart from the clamping.
Color Scaled(const Color& c, float f) {
    return Color{c.r * f, c.g * f, c.b * f, c.a}.saturated();
}

// t 0 gives `a` and t 1 gives `b`; alpha is mixed too.
Color Mixed(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Rectangles that do not meet give a width or height of 0, never a negative one: x from 0 to 10
// against x from 20 to 30 gives x 20 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

struct FieldLimit {
    int characters;
};

// Cuts what is typed or pasted at the field's character limit.
int LimitCallback(ImGuiInputTextCallbackData* data) {
    const auto* limit = static_cast<const FieldLimit*>(data->UserData);
    // A limit of zero or less means no limit.
    if (data->EventFlag != ImGuiInputTextFlags_CallbackEdit || !limit || limit->characters <= 0) return 0;
    size_t count = 0;
    for (int i = 0; i < data->BufTextLen; ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the limit
        // is in characters and the cut never splits one. With limit 3, "añob" counts a, ñ (two
        // bytes) and o, then cuts from byte 4, the b.
        if ((static_cast<unsigned char>(data->Buf[i]) & 0xC0) == 0x80) continue;
        if (count == static_cast<size_t>(limit->characters)) {
            data->DeleteChars(i, data->BufTextLen - i);
            break;
        }
        ++count;
    }
    return 0;
}

std::string Lower(const std::string& s) {
    std::string out = s;
    // tolower is undefined for negative values, which a plain char holding a UTF-8 byte can be,
    // hence the cast to unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// The context has to exist before the style is set and before either backend starts, since both
// work on the current context. Paddings, borders and spacing are zeroed so that a hit area is
// exactly as big as its widget.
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
        // The destructor does not run when a constructor throws, so the context is destroyed here.
        ImGui::DestroyContext();
        throw std::runtime_error("The widgets cannot be drawn on this OpenGL");
    }
    // The backend would keep the fonts as four bytes a texel; the game's own atlas takes their place.
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    // This has to follow the creation of the device objects, which uploads the font texture
    // dropped here. Since those objects now exist, the backend's NewFrame does not create them,
    // and that texture, again.
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    // Starts without the bold face. PaintText sets wantBold_ when it meets a bold text, and the
    // next Prepare asks whether a rebuild is due.
    fonts_.Build(window.drawableHeight(), false);
}

UiPainter::~UiPainter() {
    // The backends go before the context because shutting them down still uses it.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void UiPainter::ProcessEvent(const SDL_Event& event) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    switch (event.type) {
        case SDL_MOUSEMOTION:
            // Event positions are in window units with the origin at the top left, the space ImGui
            // works in, and not in the drawable's pixels.
            pointer_ = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
            pointerInside_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            pointer_ = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            // pointerPressed_ stays set until Prepare has used it. A press and release that both
            // arrive between two frames would otherwise leave pointerDown_ false with no trace of
            // the press.
            pointerDown_ = pointerPressed_ = pointerInside_ = true;
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            pointer_ = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            pointerDown_ = false;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) pointerInside_ = false;
            if (event.window.event == SDL_WINDOWEVENT_ENTER) pointerInside_ = true;
            // The release may go to another window once the focus is lost, so the button is let go
            // here; otherwise a drag could stay stuck.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pointerDown_ = false;
            break;
        default:
            break;
    }
}

void UiPainter::QueueAction(std::function<void()> action) {
    actions_.push_back(std::move(action));
}

void UiPainter::RunActions() {
    std::vector<std::function<void()>> actions;
    // The list is swapped out first: an action may queue another one, which would otherwise grow
    // the vector being walked. Such an action waits for the next call.
    actions.swap(actions_);
    for (auto& action : actions) action();
}

bool UiPainter::CapturesPoint(Vector2 pixel) const {
    // `pixel` is in drawable pixels with the origin at the bottom left, like the rectangles
    // Interact stored. They date from the last Prepare and are already cut to what scroll views
    // show.
    return std::any_of(capture_.begin(), capture_.end(), [&](const Rect& r) { return r.Contains(pixel); });
}

bool UiPainter::WantsKeyboard() const {
    // The answer was stored at the end of the last Prepare, so it does not change between frames.
    return wantsKeyboard_;
}

// --- collecting the widgets --------------------------------------------------------------------

void UiPainter::CollectCanvas(GameObject& root) {
    Placement placement;
    // Both axes take their scale from the height, so shapes are not stretched. A wider window
    // shows more canvas units across instead of larger widgets.
    placement.sx = placement.sy =
        static_cast<float>(window_.drawableHeight()) / engine::CanvasReferenceHeight;
    Collect(root, placement, 0);
}

void UiPainter::Collect(GameObject& object, const Placement& parent, int depth) {
    // An inactive object or one about to be destroyed takes its whole subtree with it. The depth
    // limit bounds the recursion: what lies more than 64 levels below the canvas is left out.
    if (!object.activeInHierarchy() || object.destroyQueued() || depth > 64) return;
    // A copy, so that changes made for this object reach its children but not its siblings. Once
    // raycasts is off, nothing further down turns it on again.
    Placement self = parent;
    if (auto* group = object.GetComponent<engine::CanvasGroup>(); group && !group->blocksRaycasts)
        self.raycasts = false;
    const auto* rt = object.GetComponent<engine::RectTransform>();
    // An object without a RectTransform makes no node and hands its parent's placement on to its
    // children.
    if (rt) {
        const Rect r = rt->CanvasRect();
        // A scroll view's content is moved to show the part the view is scrolled to.
        Vector2 shift;
        if (const engine::Transform* up = object.transform().parent()) {
            const auto* view = up->gameObject().GetComponent<engine::ScrollView>();
            const auto* viewRt = up->gameObject().GetComponent<engine::RectTransform>();
            if (view && viewRt && view->content.get() == &object) {
                const Rect v = viewRt->CanvasRect();
                if (view->vertical) {
                    // normalizedPosition.y 1 shows the top and 0 the bottom. With a view 100 high
                    // and content 300 high the overflow is 200: at 1 the top edges meet, and at 0
                    // the content stands 200 higher, so the bottom edges meet. Content shorter
                    // than the view has no overflow and hangs from the top.
                    const float overflow = std::max(0.0f, r.height - v.height);
                    shift.y =
                        (v.y + v.height + (1.0f - view->normalizedPosition.y) * overflow) - (r.y + r.height);
                }
                if (view->horizontal) {
                    // Sideways, 0 lines up the left edges and 1 moves the content left by the
                    // whole overflow, so the right edges meet.
                    const float overflow = std::max(0.0f, r.width - v.width);
                    shift.x = (v.x - view->normalizedPosition.x * overflow) - r.x;
                }
            }
        }
        // The transform's scale (animated pop-ins, a growing countdown) scales the widget about its
        // pivot, and everything below it with it.
        const engine::Vector3 s = object.transform().localScale();
        const Vector2 pivot{r.x + shift.x + rt->pivot.x * r.width, r.y + shift.y + rt->pivot.y * r.height};
        // The offset keeps the pivot still while the rest scales away from it. With no scroll
        // shift, a parent scale of 1, a pivot at 50 and s.x 2, tx is 50 - 100 = -50: x 50 stays at
        // 50 while x 60 goes to 70.
        self.tx = parent.sx * (shift.x + pivot.x - pivot.x * s.x) + parent.tx;
        self.ty = parent.sy * (shift.y + pivot.y - pivot.y * s.y) + parent.ty;
        self.sx = parent.sx * s.x;
        self.sy = parent.sy * s.y;
        // A negative scale swaps the corners, so the smaller coordinate and the absolute size are
        // taken to keep the rectangle's width and height from going negative.
        const Vector2 a = self.Apply({r.x, r.y}), b = self.Apply({r.x + r.width, r.y + r.height});
        Node node;
        node.object = &object;
        node.rect = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
        node.textScale = std::abs(self.sy);
        // The node gets the clip from above it, not its own: a scroll view's background is drawn
        // whole, and the clip set below applies to what is inside it.
        node.clip = parent.clip;
        node.clipped = parent.clipped;
        node.raycasts = self.raycasts;
        nodes_.push_back(node);
        if (object.GetComponent<engine::ScrollView>()) {
            // A scroll view within another shows at most what both let through.
            self.clip = parent.clipped ? Intersect(parent.clip, node.rect) : node.rect;
            self.clipped = true;
        }
    }
    // Children are added after their parent and siblings in order, so nodes_ runs from back to
    // front. Paint and the search for a covering panel rely on this.
    for (engine::Transform* child : object.transform().children())
        Collect(child->gameObject(), self, depth + 1);
}

// --- the player's hands on the widgets -----------------------------------------------------------

void UiPainter::Interact(Node& node, size_t slot) {
    // Gives a node that takes input an ImGui window of its own size, reads the result from the
    // item in it, and queues the change. A node that returns early adds nothing to capture_ and
    // lets the pointer through to the game.
    GameObject& o = *node.object;
    auto* button = o.GetComponent<engine::Button>();
    auto* slider = o.GetComponent<engine::Slider>();
    auto* toggle = o.GetComponent<engine::Toggle>();
    auto* field = o.GetComponent<engine::InputField>();
    auto* scroll = o.GetComponent<engine::ScrollView>();
    // Enabled is enough here. A control that is enabled but not interactable still takes the
    // pointer, so a press on it does not fall through; whether it may change is asked later.
    const bool selectable =
        (button && button->isActiveAndEnabled()) || (slider && slider->isActiveAndEnabled()) ||
        (toggle && toggle->isActiveAndEnabled()) || (field && field->isActiveAndEnabled());
    if (!node.raycasts || (!selectable && !(scroll && scroll->isActiveAndEnabled()))) return;
    if (const auto* graphic = o.GetComponent<engine::Graphic>(); graphic && !graphic->raycastTarget) return;
    // The part scrolled out of view is cut off, so it cannot be pressed. What is left must be at
    // least a pixel each way.
    const Rect area = node.clipped ? Intersect(node.rect, node.clip) : node.rect;
    if (area.width < 1 || area.height < 1) return;
    // Prepare sees from the growth of this list that a window was opened and then moves on to the
    // next slot.
    capture_.push_back(area);

    // From drawable pixels to window units: a window 800 wide with a drawable 1600 wide gives 0.5.
    // The max avoids dividing by zero when the drawable has no size.
    const float fx =
        static_cast<float>(window_.width()) / static_cast<float>(std::max(1, window_.drawableWidth()));
    const float fy =
        static_cast<float>(window_.height()) / static_cast<float>(std::max(1, window_.drawableHeight()));
    // Turns the vertical axis over: in a drawable 1000 high, an area at y 100 with height 50 has
    // its top edge 850 below the upper border.
    const float top = static_cast<float>(window_.drawableHeight()) - (area.y + area.height);
    const ImVec2 pos(area.x * fx, top * fy), size(area.width * fx, area.height * fy);
    ImGui::SetNextWindowPos(pos, ImGuiCond_Always);
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    char name[32];
    // ImGui builds an item's ID from the window's name, the pushed pointer and the label. A widget
    // whose slot changes between frames therefore gets a new ID and loses a press or typing in
    // progress.
    std::snprintf(name, sizeof name, "##hit%zu", slot);
    ImGui::Begin(name, nullptr, kHitAreaFlags);
    ImGui::PushID(node.object);
    ImGui::SetCursorScreenPos(pos);

    if (field && field->isActiveAndEnabled()) {
        // Typed text lives here, one buffer a field, because the field itself does not change
        // until the queued action runs.
        std::string& buffer = editBuffers_[field];
        const engine::Text* display = field->textComponent.get();
        const float pixels = (display ? display->fontSize : node.rect.height * 0.4f) * node.textScale;
        ImFont* font = fonts_.Pick(pixels, display && display->bold, field->text());
        // Computes the ID that InputText will use below, to learn before drawing whether the field
        // is being typed into. The label and the pushed ID must stay the same in both places.
        const bool active = ImGui::GetActiveID() == ImGui::GetID("##field");
        // While idle the buffer follows the field. While active it is left alone, or keys typed
        // since the last action ran would be overwritten.
        if (!active) buffer = field->text();
        if (font) ImGui::PushFont(font);
        // Scales the baked font to the wanted size. A font baked at 48 and wanted at 36 pixels
        // with fy 0.5 gets 36 * 0.5 / 48 = 0.375.
        if (font) ImGui::SetWindowFontScale(pixels * fy / font->FontSize);
        // Has to be read after the font and its scale are set, since it returns the size now in
        // effect.
        const float lineHeight = ImGui::GetFontSize();
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                            ImVec2(size.y * 0.2f, std::max(0.0f, (size.y - lineHeight) * 0.5f)));
        ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, IM_COL32(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_FrameBgActive, IM_COL32(0, 0, 0, 0));
        const Color ink = display ? display->color : Color{0.05f, 0.05f, 0.1f, 1};
        // While not typed into, the field's own text widget shows the text (centred, as laid out).
        ImGui::PushStyleColor(ImGuiCol_Text, active ? ToU32(ink, 1) : IM_COL32(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_TextSelectedBg, ToU32(kAccent, 0.45f));
        ImGui::SetNextItemWidth(size.x);
        ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackEdit;
        if (field->contentType == engine::ContentType::Password) flags |= ImGuiInputTextFlags_Password;
        if (field->contentType == engine::ContentType::EmailAddress)
            flags |= ImGuiInputTextFlags_CharsNoBlank;
        // A field that is not interactable can still be focused and selected in, but not changed.
        if (!field->IsInteractable()) flags |= ImGuiInputTextFlags_ReadOnly;
        // The callback runs inside InputText, so a local that lasts until the end of this branch
        // is enough.
        FieldLimit limit{field->characterLimit};
        const bool edited = ImGui::InputText("##field", &buffer, flags, LimitCallback, &limit);
        // These questions concern the last item submitted, so they have to come right after
        // InputText.
        const bool activated = ImGui::IsItemActivated(), deactivated = ImGui::IsItemDeactivated();
        node.editing = ImGui::IsItemActive();
        node.hovered = ImGui::IsItemHovered();
        // The count must match the five colours pushed above.
        ImGui::PopStyleColor(5);
        ImGui::PopStyleVar();
        if (font) ImGui::PopFont();
        // The actions run later, when the field may be gone. Each therefore holds a Ref and tests
        // it instead of keeping the plain pointer.
        engine::Ref<engine::InputField> ref(field);
        if (activated)
            QueueAction([ref] {
                if (auto* f = ref.get()) f->isFocused = true;
            });
        // The text is copied into the action, because the buffer may change again before the
        // action runs.
        if (edited && buffer != field->text())
            QueueAction([ref, text = buffer] {
                if (auto* f = ref.get(); f && f->IsInteractable()) f->SetText(text);
            });
        // Queued after the new text, and actions run in the order they were queued, so EndEdit
        // finds the last edit already in place.
        if (deactivated)
            QueueAction([ref] {
                if (auto* f = ref.get()) f->EndEdit();
            });
    } else {
        // A press counts as a click where it is let go over the widget it began on.
        const bool click = ImGui::InvisibleButton("##hit", size);
        node.hovered = ImGui::IsItemHovered();
        node.held = ImGui::IsItemActive();
        const bool activated = ImGui::IsItemActivated();
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        if (button && click) {
            engine::Ref<engine::Button> ref(button);
            QueueAction([ref] {
                if (auto* b = ref.get()) b->Click();
            });
        }
        if (toggle && click) {
            engine::Ref<engine::Toggle> ref(toggle);
            QueueAction([ref] {
                // The state is read when the action runs and not when the click is seen, so it
                // flips whatever value the toggle has by then.
                if (auto* t = ref.get(); t && t->IsInteractable()) t->SetIsOn(!t->isOn());
            });
        }
        if (slider && node.held && size.x > 0) {
            // The value follows the pointer across the whole width and stays at an end when the
            // pointer leaves. With a range from 10 to 20, a pointer 30 into a width of 120 gives t
            // 0.25 and the value 12.5.
            const float t = std::clamp((mouse.x - pos.x) / size.x, 0.0f, 1.0f);
            const float value = slider->minValue + (slider->maxValue - slider->minValue) * t;
            // Holding the knob still queues nothing.
            if (value != slider->value()) {
                engine::Ref<engine::Slider> ref(slider);
                QueueAction([ref, value] {
                    if (auto* s = ref.get(); s && s->IsInteractable()) s->SetValue(value);
                });
            }
        }
        // Where a control sits on the same object as a scroll view, the control takes the press
        // and the view does not scroll.
        if (scroll && !selectable) {
            engine::Ref<engine::ScrollView> ref(scroll);
            const ImGuiIO& io = ImGui::GetIO();
            // Back from window units to drawable pixels with the origin at the bottom: with fy 0.5
            // and a drawable 1000 high, a mouse y of 100 becomes 1000 - 200 = 800.
            const Vector2 at{mouse.x / fx, static_cast<float>(window_.drawableHeight()) - mouse.y / fy};
            if (activated)
                QueueAction([ref, at] {
                    if (auto* s = ref.get()) s->OnBeginDrag(at);
                });
            if (node.held && (io.MouseDelta.x != 0 || io.MouseDelta.y != 0)) {
                // The vertical part changes sign as well: 5 units down the window at fy 0.5 is -10
                // pixels.
                const Vector2 delta{io.MouseDelta.x / fx, -io.MouseDelta.y / fy};
                QueueAction([ref, delta] {
                    if (auto* s = ref.get()) s->OnDrag(delta);
                });
            }
            if (ImGui::IsItemDeactivated())
                QueueAction([ref, at] {
                    if (auto* s = ref.get()) s->OnEndDrag(at);
                });
            if (node.hovered && (io.MouseWheel != 0 || io.MouseWheelH != 0)) {
                // A view that scrolls vertically listens to the vertical wheel, even if it also
                // scrolls sideways; otherwise the sideways wheel is used with its sign turned. A
                // step of 1 hands 0.1 to Scroll.
                const float wheel = scroll->vertical ? io.MouseWheel : -io.MouseWheelH;
                QueueAction([ref, wheel] {
                    if (auto* s = ref.get()) s->Scroll(wheel * 0.1f);
                });
            }
        }
    }
    // ImGui needs every PushID and Begin matched, so there must be no return between Begin and
    // here.
    ImGui::PopID();
    ImGui::End();
}

// --- drawing -------------------------------------------------------------------------------------

namespace {

// A rectangle in window units with the origin at the top left and y growing downwards, as ImGui
// draws.
struct Box {
    ImVec2 min, max;
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    ImVec2 centre() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
};

void Star(ImDrawList& list, ImVec2 c, float r, ImU32 col) {
    ImVec2 points[10];
    for (int i = 0; i < 10; ++i) {
        // Begins straight up, as y grows downwards, and goes round in steps of 36 degrees. Even
        // points lie on the outer radius and odd ones at 0.45 of it.
        const float a = -IM_PI / 2 + static_cast<float>(i) * IM_PI / 5;
        const float rr = i % 2 == 0 ? r : r * 0.45f;
        points[i] = ImVec2(c.x + rr * std::cos(a), c.y + rr * std::sin(a));
    }
    // Five triangles round a pentagon: the star is not convex.
    for (int i = 0; i < 10; i += 2)
        list.AddTriangleFilled(points[i], points[(i + 1) % 10], points[(i + 9) % 10], col);
    ImVec2 inner[5];
    // The odd points are the inner corners; filling them closes the middle that the five tips
    // leave open.
    for (int i = 0; i < 5; ++i) inner[i] = points[i * 2 + 1];
    list.AddConvexPolyFilled(inner, 5, col);
}

void Heart(ImDrawList& list, ImVec2 c, float r, ImU32 col) {
    // Two circles overlap at the top, and a triangle runs from their outer sides to the tip. For r
    // 10 the lobes have radius 5.2 and centres 4.68 to either side, and the tip lies 9.5 below the
    // centre.
    const float lobe = r * 0.52f;
    list.AddCircleFilled(ImVec2(c.x - lobe * 0.9f, c.y - r * 0.2f), lobe, col);
    list.AddCircleFilled(ImVec2(c.x + lobe * 0.9f, c.y - r * 0.2f), lobe, col);
    list.AddTriangleFilled(ImVec2(c.x - r * 0.93f, c.y - r * 0.02f), ImVec2(c.x + r * 0.93f, c.y - r * 0.02f),
                           ImVec2(c.x, c.y + r * 0.95f), col);
}

void Padlock(ImDrawList& list, const Box& b, ImU32 col) {
    const float w = std::min(b.width(), b.height()) * 0.8f;
    const ImVec2 c = b.centre();
    list.AddRectFilled(ImVec2(c.x - w * 0.45f, c.y - w * 0.05f), ImVec2(c.x + w * 0.45f, c.y + w * 0.5f), col,
                       w * 0.08f);
    // With y downwards, the angles from pi to 2 pi run over the top, which makes the shackle a
    // half ring standing on the body.
    list.PathArcTo(ImVec2(c.x, c.y - w * 0.05f), w * 0.28f, IM_PI, 2 * IM_PI, 16);
    list.PathStroke(col, 0, w * 0.12f);
}

}  // namespace

// Wraps the text to the box, centres the block of lines vertically and places each line by the
// alignment. `tint` is the colour used, so the caller has to put the effective alpha in it.
void UiPainter::PaintText(ImDrawList& list, const engine::Text& text, const Node& node, const Color& tint) {
    const std::string& s = text.text();
    if (s.empty()) return;
    const float fy =
        static_cast<float>(window_.height()) / static_cast<float>(std::max(1, window_.drawableHeight()));
    const float fx =
        static_cast<float>(window_.width()) / static_cast<float>(std::max(1, window_.drawableWidth()));
    const float pixels = text.fontSize * node.textScale;
    // Text shrunk below a pixel, as at the start of a pop-in, is left out, which also keeps a size
    // of zero from reaching the layout.
    if (pixels < 1) return;
    // Has no effect on the font picked now; the next Prepare passes it on when it decides about
    // building the fonts.
    if (text.bold) wantBold_ = true;
    ImFont* font = fonts_.Pick(pixels, text.bold, s);
    if (!font) return;
    const float size = pixels * fy;
    // The wrapping call wants a factor relative to the baked size, while measuring and drawing
    // want the size itself.
    const float scale = size / font->FontSize;
    const float top = static_cast<float>(window_.drawableHeight()) - (node.rect.y + node.rect.height);
    const Box box{{node.rect.x * fx, top * fy},
                  {(node.rect.x + node.rect.width) * fx, (top + node.rect.height) * fy}};
    // At least one text height, so a box with almost no width still leaves room to wrap in.
    const float wrap = std::max(box.width(), size);
    // Lay the text out in lines no wider than its box, then centre the block in the box's height.
    struct Line {
        const char* begin;
        const char* end;
        float width;
    };
    std::vector<Line> lines;
    const char* p = s.c_str();
    const char* end = p + s.size();
    // `<=` and not `<`, so that an empty last paragraph still gets its line: "a\n" gives two
    // lines. After the last paragraph p is end + 1, which ends the loop.
    while (p <= end) {
        const char* paragraphEnd = std::find(p, end, '\n');
        const char* q = p;
        do {
            const char* cut =
                q < paragraphEnd ? font->CalcWordWrapPositionA(scale, q, paragraphEnd, wrap) : paragraphEnd;
            if (cut == q && q < paragraphEnd) ++cut;  // a single glyph wider than the box
            const char* lineEnd = cut;
            while (lineEnd > q && (lineEnd[-1] == ' ' || lineEnd[-1] == '\r')) --lineEnd;
            // Measured without the trailing blanks trimmed above, which would otherwise push
            // centred and right-aligned lines to the left.
            lines.push_back({q, lineEnd, font->CalcTextSizeA(size, FLT_MAX, 0, q, lineEnd).x});
            // Blanks at the break belong to neither line, so the next one begins with its first
            // word.
            q = cut;
            while (q < paragraphEnd && *q == ' ') ++q;
        } while (q < paragraphEnd);
        p = paragraphEnd + 1;
    }
    const float lineHeight = size;
    // Three lines of 20 in a box 100 high begin 20 below its top. A block taller than the box gets
    // a negative offset and sticks out equally above and below.
    float y = box.min.y + (box.height() - lineHeight * static_cast<float>(lines.size())) * 0.5f;
    const ImU32 col = ToU32(tint, tint.a);
    for (const Line& line : lines) {
        float x = box.min.x;
        if (text.alignment == engine::TextAlignment::Center) x += (box.width() - line.width) * 0.5f;
        if (text.alignment == engine::TextAlignment::Right) x += box.width() - line.width;
        // Positions are rounded to whole units to keep the glyphs from blurring between pixels.
        list.AddText(font, size, ImVec2(std::round(x), std::round(y)), col, line.begin, line.end);
        y += lineHeight;
    }
}

// Draws one node from back to front: its image with the parts of a slider or toggle, then its
// text, then a joystick. `withImage` is false for the panel whose colour Prepare returns, since
// drawing it again would be wasted.
void UiPainter::Paint(const Node& node, ImDrawList& list, bool withImage) {
    GameObject& o = *node.object;
    const float fy =
        static_cast<float>(window_.height()) / static_cast<float>(std::max(1, window_.drawableHeight()));
    const float fx =
        static_cast<float>(window_.width()) / static_cast<float>(std::max(1, window_.drawableWidth()));
    const float top = static_cast<float>(window_.drawableHeight()) - (node.rect.y + node.rect.height);
    const Box box{{node.rect.x * fx, top * fy},
                  {(node.rect.x + node.rect.width) * fx, (top + node.rect.height) * fy}};
    if (node.clipped) {
        const float clipTop = static_cast<float>(window_.drawableHeight()) - (node.clip.y + node.clip.height);
        // The final `true` intersects this with the clip already in force. It is popped at the
        // very end under the same condition, so a return added in between would leave the clip on
        // for later nodes.
        list.PushClipRect(ImVec2(node.clip.x * fx, clipTop * fy),
                          ImVec2((node.clip.x + node.clip.width) * fx, (clipTop + node.clip.height) * fy),
                          true);
    }
    auto* image = o.GetComponent<engine::Image>();
    auto* button = o.GetComponent<engine::Button>();
    auto* slider = o.GetComponent<engine::Slider>();
    auto* toggle = o.GetComponent<engine::Toggle>();
    auto* field = o.GetComponent<engine::InputField>();
    const float shortSide = std::min(box.width(), box.height());
    const bool control = button || slider || toggle || field;
    const float displayW = static_cast<float>(window_.width()),
                displayH = static_cast<float>(window_.height());
    // A panel that nearly fills the window gets square corners, as round ones would let what is
    // behind show through.
    const bool fullScreen = box.width() >= displayW * 0.95f && box.height() >= displayH * 0.95f;
    // A control with a short side of 50 gets corners of 11, any other image 5. The cap is 18 in a
    // window 720 high with fy 1 and grows with the window.
    const float rounding =
        fullScreen ? 0.0f
                   : std::min(control ? shortSide * 0.22f : shortSide * 0.1f, 18.0f * fy * displayH / 720.0f);

    // The track, knob and tick are drawn inside this block too, so a slider or toggle without an
    // enabled image shows none of them.
    if (image && image->enabled() && withImage) {
        const float alpha = std::clamp(image->EffectiveAlpha(), 0.0f, 1.0f);
        Color c = image->color;
        const bool usable = button && button->IsInteractable();
        // The states exclude one another in this order: a button that cannot be used is greyed and
        // faded, a held one is darkened even though the pointer is also over it, and a hovered one
        // is lightened.
        if (button && !usable) {
            c = Mixed(c.saturated(), Color{0.45f, 0.45f, 0.48f, c.a}, 0.6f);
        } else if (usable && node.held) {
            c = Scaled(c, 0.78f);
        } else if (usable && node.hovered) {
            c = Color{c.r * 1.12f + 0.04f, c.g * 1.12f + 0.04f, c.b * 1.12f + 0.04f, c.a}.saturated();
        }
        const float shownAlpha = button && !usable ? alpha * 0.7f : alpha;
        // Shapes are chosen by a piece of the sprite's name in any case, and the first match wins:
        // a name with both "star" and "circle" draws a star. Any other name, or none, gives a
        // rounded rectangle.
        const std::string sprite = Lower(image->sprite);
        const ImU32 col = ToU32(c, shownAlpha);
        // An image that can hardly be seen is skipped, but the slider and toggle parts below are
        // drawn apart from this test.
        if (shownAlpha > 0.002f) {
            if (sprite.find("star") != std::string::npos) {
                Star(list, box.centre(), shortSide * 0.5f, col);
            } else if (sprite.find("heart") != std::string::npos) {
                Heart(list, box.centre(), shortSide * 0.5f, col);
            } else if (sprite.find("lock") != std::string::npos) {
                Padlock(list, box, col);
            } else if (sprite.find("circle") != std::string::npos ||
                       sprite.find("knob") != std::string::npos || sprite.find("dot") != std::string::npos) {
                list.AddCircleFilled(box.centre(), shortSide * 0.5f, col, 48);
            } else {
                if (button) {
                    // A shadow under buttons makes them read as something to press.
                    const float drop = std::max(2.0f, shortSide * 0.05f);
                    list.AddRectFilled(ImVec2(box.min.x, box.min.y + drop),
                                       ImVec2(box.max.x, box.max.y + drop),
                                       ToU32(Color{0, 0, 0.05f, 1}, shownAlpha * 0.35f), rounding);
                }
                list.AddRectFilled(box.min, box.max, col, rounding);
                if (control)
                    list.AddRect(box.min, box.max, ToU32(Color::white(), shownAlpha * 0.25f), rounding, 0,
                                 1.5f);
            }
        }
        if (field && node.editing) list.AddRect(box.min, box.max, ToU32(kAccent, alpha), rounding, 0, 2.5f);
        if (slider) {
            // The filled part reaches the knob but never ends left of the inset. In a box 200 wide
            // and 20 high the inset is 6, so at value 0 the fill still runs from 3 to 6 and is not
            // turned inside out.
            const float t = std::clamp(slider->normalizedValue(), 0.0f, 1.0f);
            const float x = box.min.x + box.width() * t;
            const float inset = box.height() * 0.3f;
            list.AddRectFilled(ImVec2(box.min.x + inset * 0.5f, box.min.y + inset),
                               ImVec2(std::max(x, box.min.x + inset), box.max.y - inset),
                               ToU32(kAccent, alpha), rounding);
            const float knob = box.height() * 0.55f;
            list.AddCircleFilled(ImVec2(x, box.centre().y), knob, ToU32(Color{0, 0, 0.05f, 1}, alpha * 0.3f),
                                 32);
            list.AddCircleFilled(ImVec2(x, box.centre().y), knob * 0.9f,
                                 ToU32(node.held ? Color{0.85f, 0.93f, 1, 1} : Color::white(), alpha), 32);
        }
        if (toggle) {
            // The tick box is half as high as the widget and centred vertically: at height 40 it
            // has a side of 20 and begins 12 in from the left.
            const float side = box.height() * 0.5f;
            const ImVec2 a(box.min.x + box.height() * 0.3f, box.centre().y - side * 0.5f),
                b(a.x + side, a.y + side);
            list.AddRectFilled(
                a, b,
                ToU32(toggle->isOn() ? kAccent : Color{1, 1, 1, 1}, alpha * (toggle->isOn() ? 1.0f : 0.15f)),
                side * 0.2f);
            list.AddRect(a, b, ToU32(Color::white(), alpha), side * 0.2f, 0, std::max(1.5f, side * 0.08f));
            if (toggle->isOn()) {
                const ImVec2 tick[] = {ImVec2(a.x + side * 0.2f, a.y + side * 0.52f),
                                       ImVec2(a.x + side * 0.42f, a.y + side * 0.75f),
                                       ImVec2(a.x + side * 0.8f, a.y + side * 0.27f)};
                list.AddPolyline(tick, 3, ToU32(Color::white(), alpha), 0, std::max(2.0f, side * 0.13f));
            }
        }
    }

    if (auto* text = o.GetComponent<engine::Text>(); text && text->enabled()) {
        // A text field hides its hint once something is typed, and its own text while being typed into.
        bool show = true;
        if (const engine::Transform* up = o.transform().parent()) {
            if (const auto* owner = up->gameObject().GetComponent<engine::InputField>()) {
                const Node* ownerNode = nullptr;
                // The owner's editing flag sits in its node and was set by Interact, which Prepare
                // runs over all nodes before the first Paint.
                for (const Node& n : nodes_)
                    if (n.object == &up->gameObject()) ownerNode = &n;
                const bool editing = ownerNode && ownerNode->editing;
                if (owner->placeholder.get() == text) show = !editing && owner->text().empty();
                // While the player types, InputText draws the text itself; showing this one as
                // well would double it.
                if (owner->textComponent.get() == text) show = !editing;
            }
        }
        if (show) {
            Color c = text->color.saturated();
            // EffectiveAlpha takes the place of the colour's own alpha instead of being multiplied
            // with it.
            c.a = std::clamp(text->EffectiveAlpha(), 0.0f, 1.0f);
            if (c.a > 0.002f) PaintText(list, *text, node, c);
        }
    }

    if (auto* stick = o.GetComponent<engine::Joystick>(); stick && stick->enabled()) {
        const ImVec2 c = box.centre();
        const float r = shortSide * 0.5f;
        list.AddCircleFilled(c, r, ToU32(Color{1, 1, 1, 1}, 0.12f), 48);
        list.AddCircle(c, r, ToU32(Color::white(), 0.5f), 48, std::max(2.0f, r * 0.04f));
        const Vector2 d = stick->Direction();
        // A Direction with positive y moves the knob up the screen, so y is subtracted. At length
        // 1 the knob's centre stands at 0.6 of the radius, and with its own 0.4 it just touches
        // the rim.
        const ImVec2 knob(c.x + d.x * r * 0.6f, c.y - d.y * r * 0.6f);
        list.AddCircleFilled(knob, r * 0.4f, ToU32(Color{0.9f, 0.96f, 1, 1}, 0.85f), 32);
    }
    if (node.clipped) list.PopClipRect();
}

void UiPainter::PaintText3D(ImDrawList& list, engine::Engine&, const SceneView& view) {
    if (!view.valid) return;
    const float fx =
        static_cast<float>(window_.width()) / static_cast<float>(std::max(1, window_.drawableWidth()));
    const float fy =
        static_cast<float>(window_.height()) / static_cast<float>(std::max(1, window_.drawableHeight()));
    // Pixels that one world unit covers at distance 1. For a view 1080 high and a field of 60
    // degrees it is 540 / tan(30°), about 935. The clamp keeps the tangent away from 0 and 180
    // degrees.
    const float focal = static_cast<float>(view.height) * 0.5f /
                        std::tan(std::clamp(view.fieldOfView, 1.0f, 179.0f) * engine::mathf::Deg2Rad * 0.5f);
    for (engine::Text3D* label : engine::FindObjectsOfType<engine::Text3D>()) {
        if (!label->enabled() || label->text().empty()) continue;
        const engine::Vector3 at = label->transform().position();
        // Depth along the viewing direction and not the straight distance, so that the size
        // shrinks as perspective does, also towards the edges of the picture. A negative value
        // means the label is behind the camera.
        const float distance = engine::Vector3::Dot(at - view.cameraPosition, view.cameraForward);
        Vector2 pixel;
        if (distance <= 0.01f || !view.Project(at, pixel)) continue;
        // A line of text is `characterSize` world units high.
        const float pixels = std::clamp(label->characterSize * focal / distance, 4.0f, 400.0f);
        ImFont* font = fonts_.Pick(pixels, false, label->text());
        if (!font) continue;
        const float size = pixels * fy;
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, label->text().c_str());
        const ImVec2 pos(pixel.x * fx - extent.x * 0.5f,
                         (static_cast<float>(view.height) - pixel.y) * fy - extent.y * 0.5f);
        const Color c = label->color.saturated();
        // The shadow goes first, so the text lies over it, and its offset is a part of the size so
        // that it looks alike near and far.
        list.AddText(font, size, ImVec2(pos.x + size * 0.06f, pos.y + size * 0.06f),
                     ToU32(Color::black(), c.a * 0.5f), label->text().c_str());
        list.AddText(font, size, pos, ToU32(c, c.a), label->text().c_str());
    }
}

// True when nothing beneath this node can be seen. Doubt has to end in false: a wrong false costs
// some drawing, while a wrong true would leave the scene and the widgets below out of the picture.
bool UiPainter::Covers(const Node& node) const {
    const GameObject& o = *node.object;
    const auto* image = o.GetComponent<engine::Image>();
    // A named sprite may be drawn as a star or a circle, which does not fill the rectangle, and a
    // clipped node may be cut short.
    if (!image || !image->enabled() || !image->sprite.empty() || node.clipped) return false;
    if (o.GetComponent<engine::Selectable>()) return false;
    const Color c = image->color.saturated();
    if (c.a < 0.999f || image->EffectiveAlpha() < 0.999f) return false;
    // Half a pixel of tolerance at each edge allows for rounding in the layout.
    const float w = static_cast<float>(window_.drawableWidth()),
                h = static_cast<float>(window_.drawableHeight());
    return node.rect.x <= 0.5f && node.rect.y <= 0.5f && node.rect.x + node.rect.width >= w - 0.5f &&
           node.rect.y + node.rect.height >= h - 0.5f;
}

// Builds the frame in steps that depend on one another: fonts, pointer, nodes, input, then
// drawing. Returns the colour of the topmost panel that hides everything below it, for the caller
// to fill the window with, or nothing when the scene can be seen.
std::optional<engine::Color> UiPainter::Prepare(engine::Engine& engine, const SceneView& view) {
    // ImGui locks the font atlas while a frame is open, so a rebuild has to come before NewFrame.
    if (fonts_.NeedsBuild(window_.drawableHeight(), wantBold_))
        fonts_.Build(window_.drawableHeight(), wantBold_);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // The pointer comes from the events, not from polling the system, so that a click shorter than
    // a frame still lands and injected events behave like real ones.
    io.MousePos =
        pointerInside_ || pointerDown_ ? ImVec2(pointer_.x, pointer_.y) : ImVec2(-FLT_MAX, -FLT_MAX);
    // A press released before this frame still counts as down once. The next frame sees the button
    // up, so ImGui gets both halves of the click.
    io.MouseDown[0] = pointerDown_ || pointerPressed_;
    pointerPressed_ = false;
    ImGui::NewFrame();

    nodes_.clear();
    capture_.clear();
    std::vector<engine::Canvas*> canvases;
    for (engine::Canvas* canvas : engine::FindObjectsOfType<engine::Canvas>()) {
        if (!canvas->enabled()) continue;
        // A canvas inside another one is drawn as part of it.
        const engine::Transform* up = canvas->transform().parent();
        // Any canvas higher up makes this one nested, whether that one is enabled or not.
        bool nested = false;
        for (; up && !nested; up = up->parent())
            nested = up->gameObject().GetComponent<engine::Canvas>() != nullptr;
        if (!nested) canvases.push_back(canvas);
    }
    // Canvases with a higher sortingOrder are collected later and so lie on top. The stable sort
    // keeps those of equal order as they were found, so they do not swap places.
    std::stable_sort(canvases.begin(), canvases.end(), [](const engine::Canvas* a, const engine::Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    for (engine::Canvas* canvas : canvases) CollectCanvas(canvas->gameObject());

    // Slots count the hit areas opened and not the nodes, so widgets that take no input can come
    // and go without renaming the windows of the others.
    size_t slot = 0;
    for (Node& node : nodes_) {
        const size_t before = capture_.size();
        Interact(node, slot);
        if (capture_.size() != before) ++slot;
    }
    // Keep only the buffers of fields still on the screen.
    for (auto it = editBuffers_.begin(); it != editBuffers_.end();) {
        // Only the pointers are compared. The key may belong to a field that is gone, so it must
        // not be dereferenced.
        const bool shown = std::any_of(nodes_.begin(), nodes_.end(), [&](const Node& n) {
            return n.object->GetComponent<engine::InputField>() == it->first;
        });
        it = shown ? std::next(it) : editBuffers_.erase(it);
    }

    // Whatever lies under the last opaque panel that fills the window is hidden: it is not drawn.
    size_t first = 0;
    std::optional<engine::Color> cover;
    // Searched from the front backwards, so the first hit is the topmost covering panel and
    // drawing can start there.
    for (size_t i = nodes_.size(); i-- > 0;) {
        if (Covers(nodes_[i])) {
            first = i;
            cover = nodes_[i].object->GetComponent<engine::Image>()->color.saturated();
            break;
        }
    }
    // ImGui draws this list beneath its windows, so the text of a field being typed into, which
    // InputText puts in its own window, comes out over the field's image.
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    // Labels are drawn before the widgets and so lie under them; with a cover they could not be
    // seen.
    if (!cover) PaintText3D(list, engine, view);
    for (size_t i = first; i < nodes_.size(); ++i) Paint(nodes_[i], list, !(cover && i == first));
    wantsKeyboard_ = io.WantCaptureKeyboard;
    return cover;
}

// Ends the ImGui frame and returns a fingerprint of what it would draw. Equal draw data gives an
// equal value, so a caller can tell an unchanged screen from a changed one without drawing it.
uint64_t UiPainter::Finish() {
    ImGui::Render();
    const ImDrawData* data = ImGui::GetDrawData();
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](const void* bytes, size_t size) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        // Each byte is mixed in before the multiplication, so the order of the bytes counts as
        // well as their values.
        for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    };
    // Without it, a change of the window's size that left the geometry alone would go unnoticed.
    mix(&data->DisplaySize, sizeof data->DisplaySize);
    for (int i = 0; i < data->CmdListsCount; ++i) {
        const ImDrawList* list = data->CmdLists[i];
        mix(list->VtxBuffer.Data, static_cast<size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
        mix(list->IdxBuffer.Data, static_cast<size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            // The fields are mixed one by one rather than as a whole struct, so padding bytes and
            // callback pointers stay out. A texture counts by its ID: new contents under the same
            // ID do not change the result.
            mix(&cmd.ClipRect, sizeof cmd.ClipRect);
            mix(&cmd.TextureId, sizeof cmd.TextureId);
            mix(&cmd.VtxOffset, sizeof cmd.VtxOffset);
            mix(&cmd.IdxOffset, sizeof cmd.IdxOffset);
            mix(&cmd.ElemCount, sizeof cmd.ElemCount);
        }
    }
    return hash;
}

void UiPainter::Submit() {
    // The draw data comes from the Render call in Finish and lasts until the next NewFrame, so
    // this belongs after Finish and before the next Prepare.
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace desktop
