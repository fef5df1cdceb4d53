/*
 * Lays out the graphics page as a column of choosers and toggles and hands them to a GraphicsMenu,
 * which runs them. Each control gets two places, one for the reference canvas and one for a
 * compact one. Rows are dealt out by a counter in the order the controls are made, so an option
 * that is not offered leaves no gap.
 */
#include "content/GraphicsScreen.h"

#include <string>
#include <vector>

#include "content/Ui.h"
#include "engine/Chooser.h"
#include "engine/Display.h"
#include "shell/GraphicsMenu.h"

namespace content {

using engine::GameObject;
using ui::Place;
namespace palette = ui::palette;

namespace {

// A row's middle: on the reference canvas and on a compact one (its band under the title).
constexpr float kRows[] = {220, 100, -20, -140, -260};
// Must stay as long as kRows, since one index reads both. Rows are 110 apart for controls 100
// high, against 120 and 90 on the reference canvas.
constexpr float kCompactRows[] = {170, 60, -50, -160, -270};

// A chooser: "<" and ">" at the ends of a control's face, the value between them.
engine::Chooser& MakeChooser(GameObject& parent, const std::string& name, const Place& place,
                             const Place& compact) {
    GameObject& face = ui::MakePanel(parent, name, place, palette::Control);
    ui::Compact(face, compact);
    auto& chooser = face.AddComponent<engine::Chooser>();
    // `side` is the horizontal anchor, 0 for the left end and 1 for the right. The buttons are
    // squares as high as the face.
    auto arrow = [&face](const std::string& arrowName, const char* label, float side, float size,
                         float compactSize) {
        auto& b = ui::MakeButton(face, arrowName, label, {{side, 0.5f}, {0, 0}, {size, size}}, nullptr);
        ui::Compact(b.gameObject(), {{side, 0.5f}, {0, 0}, {compactSize, compactSize}});
        return &b;
    };
    chooser.previous = arrow(name + "Prev", "<", 0, place.size.y, compact.size.y);
    chooser.next = arrow(name + "Next", ">", 1, place.size.y, compact.size.y);
    // Kept free between each arrow and the value: a face of 700 x 90 leaves 700 - 2 * (90 + 10) =
    // 500 for the text, a compact one of 660 x 100 leaves 440.
    const float gap = 10;
    auto& value = ui::MakeText(
        face, name + "Value", "",
        {{0.5f, 0.5f}, {0, 0}, {place.size.x - 2 * (place.size.y + gap), place.size.y}}, place.size.y * 0.5f);
    ui::Compact(value, {{0.5f, 0.5f}, {0, 0}, {compact.size.x - 2 * (compact.size.y + gap), compact.size.y}},
                compact.size.y * 0.44f);
    chooser.valueText = &value;
    // Comes after both arrows and the value text are set, as they are what it has to connect.
    chooser.Wire();
    return chooser;
}

}  // namespace

void BuildGraphicsPage(GameObject& screen) {
    auto& menu = screen.AddComponent<icefloe::GraphicsMenu>();
    int row = 0;
    // Takes the next free row. With every option offered the frame counter is fifth, at -260;
    // without full screen and vertical sync it is third, at -20. A sixth control would need
    // another entry in both tables.
    auto next = [&row] {
        const int r = row++;
        return std::pair{kRows[r], kCompactRows[r]};
    };
    auto chooser = [&](const char* name, const char* caption) {
        const auto [y, compactY] = next();
        auto& text = ui::MakeText(screen, std::string(name) + "Label", caption,
                                  {{0.5f, 0.5f}, {-370, y}, {420, 80}}, 48);
        ui::Compact(text, {{0.5f, 0.5f}, {-380, compactY}, {400, 90}}, 44);
        return &MakeChooser(screen, name, {{0.5f, 0.5f}, {270, y}, {700, 90}},
                            {{0.5f, 0.5f}, {250, compactY}, {660, 100}});
    };
    auto toggle = [&](const char* name, const char* label) {
        const auto [y, compactY] = next();
        auto& t = ui::MakeToggle(screen, name, label, {{0.5f, 0.5f}, {270, y}, {700, 90}});
        ui::Compact(t.gameObject(), {{0.5f, 0.5f}, {250, compactY}, {660, 100}});
        return &t;
    };
    menu.QualityChooser = chooser(graphics::Quality, "Quality");
    menu.QualityChooser->gameObject().AddComponent<engine::MainAction>();
    menu.RenderScaleChooser = chooser(graphics::RenderScale, "Render scale");
    // When not offered, the menu's toggle pointer is not set here and no row is used up.
    if (engine::Display::offersFullScreen())
        menu.FullScreenToggle = toggle(graphics::FullScreen, "Full screen");
    if (engine::Display::offersVSync()) menu.VSyncToggle = toggle(graphics::VSync, "Vertical sync");
    menu.FrameCounterToggle = toggle(graphics::FrameCounter, "Frame counter");
    // Last, once the menu has the controls this page offers.
    menu.Wire();
}

}  // namespace content
