/*
 * Registers the range 0 to 1 for both volume keys with the given store.
 */
#include "shell/SettingsKeys.h"

#include "engine/Settings.h"

namespace icefloe {

void LimitVolumeSettings(engine::SettingsStore& store) {
    store.Limit("Volume", 0.0, 1.0);
    store.Limit("Music", 0.0, 1.0);
}

}  // namespace icefloe
