#include "shell/GraphicsSettings.h"

#include "core/SettingsKeys.h"
#include "engine/Display.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "shell/QualityAdaption.h"

namespace icefloe {

using engine::Display;
using engine::DisplayOption;
using engine::DisplayOptions;

void GraphicsSettings::Restore() {
    if (!Display::held(DisplayOption::FullScreen) && Display::offersFullScreen())
        Display::SetFullScreen(settings::FullScreen.Get() == 1);
    if (!Display::held(DisplayOption::VSync) && Display::offersVSync())
        Display::SetVSync(settings::VSync.Get() != 0);
    if (!Display::held(DisplayOption::FrameCounter))
        Display::SetFrameCounter(settings::FrameCounter.Get() == 1);
    if (!Display::held(DisplayOption::RenderScale)) {
        const int scale = settings::RenderScale.Get();
        Display::SetRenderScale(scale);
        if (scale != 0 && Display::options().renderScale == 0)
            engine::Log::Warning("RenderScale " + std::to_string(scale) +
                                 " is not a render scale the game offers: automatic");
    }
    // A preset held from the command line wins for its run.
    if (!engine::QualitySettings::pinned()) {
        const int preset = settings::GraphicsQuality.Get();
        if (preset >= 0) engine::QualitySettings::Pin(preset);
    }
    // From now on every change is stored, whoever made it; only the one that changed, so that what
    // the command line holds for this run is never written for the next.
    Display::OnChanged([last = Display::options()](const DisplayOptions& now) mutable {
        if (now.fullScreen != last.fullScreen) settings::FullScreen.Set(now.fullScreen ? 1 : 0);
        if (now.vSync != last.vSync) settings::VSync.Set(now.vSync ? 1 : 0);
        if (now.frameCounter != last.frameCounter) settings::FrameCounter.Set(now.frameCounter ? 1 : 0);
        if (now.renderScale != last.renderScale) settings::RenderScale.Set(now.renderScale);
        last = now;
    });
}

int GraphicsSettings::Quality() {
    return engine::QualitySettings::pinned() ? engine::QualitySettings::GetQualityLevel() : -1;
}

void GraphicsSettings::SetQuality(int preset) {
    const int last = static_cast<int>(engine::QualitySettings::presets().size()) - 1;
    if (preset > last) preset = last;
    if (preset < 0) {
        // Back to what the adaption last reached here.
        engine::QualitySettings::Pin(-1);
        QualityAdaption::RestorePreset();
        preset = -1;
    } else {
        engine::QualitySettings::Pin(preset);
    }
    settings::GraphicsQuality.Set(preset);
}

void GraphicsSettings::SetFullScreen(bool on) {
    Display::SetFullScreen(on);
}

void GraphicsSettings::SetVSync(bool on) {
    Display::SetVSync(on);
}

void GraphicsSettings::SetFrameCounter(bool on) {
    Display::SetFrameCounter(on);
}

void GraphicsSettings::SetRenderScale(int percent) {
    Display::SetRenderScale(percent);
}

}  // namespace icefloe
