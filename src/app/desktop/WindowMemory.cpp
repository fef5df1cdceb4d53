/*
 * Carries the window's corner and size from run to run in the settings: one function reads them
 * before the window opens, the other sets the callback that writes them back.
 */
#include "app/desktop/WindowMemory.h"

#include "backend/desktop/DesktopSession.h"
#include "backend/gl/Window.h"
#include "core/SettingsKeys.h"
#include "engine/Settings.h"

namespace desktop {

namespace settings = icefloe::settings;

void RecallWindowPlace(engine::SettingsStore& store, WindowOptions& options) {
    settings::LimitWindowRanges(store);
    // Both sides must be given: 1280 by 0 counts as no size and is reset to 0 by 0.
    if (options.width > 0 && options.height > 0) return;
    options.width = options.height = 0;
    options.remembered = {};
    auto has = [&store](const settings::IntKey& key) { return store.HasKey(key.name); };
    auto get = [&store](const settings::IntKey& key) { return store.GetInt(key.name, key.fallback); };
    // A pair counts only when whole: an x stored without a y leaves the corner unset.
    if (has(settings::WindowX) && has(settings::WindowY))
        options.remembered.corner = RememberedPlace::Point{get(settings::WindowX), get(settings::WindowY)};
    if (has(settings::WindowWidth) && has(settings::WindowHeight))
        options.remembered.size =
            RememberedPlace::Size{get(settings::WindowWidth), get(settings::WindowHeight)};
}

void RememberWindowPlace(DesktopSession& session) {
    session.onPlaced = [](const WindowArea& place) {
        bool changed = false;
        for (const auto& [key, value] :
             {std::pair{settings::WindowX, place.x}, std::pair{settings::WindowY, place.y},
              std::pair{settings::WindowWidth, place.width},
              std::pair{settings::WindowHeight, place.height}}) {
            // A key not yet stored is written even if it already reads as this value, since the
            // recall asks HasKey.
            if (key.Has() && key.Get() == value) continue;
            key.Set(value);
            changed = true;
        }
        if (changed) engine::Settings::Save();
    };
}

}  // namespace desktop
