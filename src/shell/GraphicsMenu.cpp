/*
 * Keeps the graphics controls and the settings in force in step, in both directions. Wire fills
 * the choosers and attaches listeners that pass changes to GraphicsSettings; Show, run on enabling
 * and in each Update, copies the current values back. It uses the setters without notification, so
 * that showing a value is not taken for a player's change.
 */
#include "shell/GraphicsMenu.h"

#include <iterator>
#include <string>

#include "engine/Display.h"
#include "engine/Rendering.h"
#include "shell/GraphicsSettings.h"

namespace icefloe {

using engine::Display;

void GraphicsMenu::Wire() {
    if (auto* c = QualityChooser.get()) {
        c->options = {"Automatic"};
        for (const auto& preset : engine::QualitySettings::presets()) c->options.push_back(preset.name);
        // "Automatic" takes entry 0, so presets sit one place later: entry 0 sends -1 (automatic),
        // entry 3 sends preset 2.
        c->onValueChanged.AddListener([](int i) { GraphicsSettings::SetQuality(i - 1); });
    }
    if (auto* c = RenderScaleChooser.get()) {
        c->options = {"Automatic"};
        for (int scale : Display::renderScales) c->options.push_back(std::to_string(scale) + " %");
        // Entry 0 sends 0 for automatic; entry 2 sends renderScales[1].
        c->onValueChanged.AddListener(
            [](int i) { GraphicsSettings::SetRenderScale(i == 0 ? 0 : Display::renderScales[i - 1]); });
    }
    if (auto* t = FullScreenToggle.get())
        t->onValueChanged.AddListener([](bool on) { GraphicsSettings::SetFullScreen(on); });
    if (auto* t = VSyncToggle.get())
        t->onValueChanged.AddListener([](bool on) { GraphicsSettings::SetVSync(on); });
    if (auto* t = FrameCounterToggle.get())
        t->onValueChanged.AddListener([](bool on) { GraphicsSettings::SetFrameCounter(on); });
    Show();
}

void GraphicsMenu::OnEnable() {
    Show();
}

void GraphicsMenu::Update() {
    Show();
}

void GraphicsMenu::Show() {
    const engine::DisplayOptions& o = Display::options();
    if (auto* t = FullScreenToggle.get(); t && t->isOn() != o.fullScreen)
        t->SetIsOnWithoutNotify(o.fullScreen);
    if (auto* t = VSyncToggle.get(); t && t->isOn() != o.vSync) t->SetIsOnWithoutNotify(o.vSync);
    if (auto* t = FrameCounterToggle.get(); t && t->isOn() != o.frameCounter)
        t->SetIsOnWithoutNotify(o.frameCounter);
    if (auto* c = QualityChooser.get()) c->SetIndexWithoutNotify(GraphicsSettings::Quality() + 1);
    if (auto* c = RenderScaleChooser.get()) {
        // Stays on "Automatic" unless a listed scale matches; a match at i = 1 selects entry 2.
        int index = 0;
        for (size_t i = 0; i < std::size(Display::renderScales); ++i)
            if (Display::renderScales[i] == o.renderScale) index = static_cast<int>(i) + 1;
        c->SetIndexWithoutNotify(index);
    }
}

}  // namespace icefloe
