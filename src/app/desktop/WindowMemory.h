// The desktop window's size and place from one run to the next, kept in the settings (the Window...
// keys of core/SettingsKeys.h).
#pragma once

namespace engine {
class SettingsStore;
}

namespace desktop {

class DesktopSession;
struct WindowOptions;

// The window of this run opens where `store` says the player left it, where that still fits the
// displays (see PlaceWindow), or else fits the display; a size `options` already has (the command
// line's) is kept as it is.
void RecallWindowPlace(engine::SettingsStore& store, WindowOptions& options);

// From now on every move and resize of the window by the player, once it has settled, is kept in the
// running game's settings, saved at once.
void RememberWindowPlace(DesktopSession& session);

}  // namespace desktop
